/*
 * Turns one typed line into a TypedAnswer for a point, distance or angle request. It tries Esc,
 * the default, keywords, snap overrides and then the request's own grammar in that order, and the
 * first match wins. A line that matches nothing keeps the kind Invalid.
 */
#include "interaction/TypedInput.h"

#include "interaction/KeywordSet.h"
#include "interaction/SnapModes.h"

#include <charconv>
#include <cmath>

QString DefaultLineText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double v = value.toDouble();
        // A non-finite default gives an empty line, which InterpretTypedLine answers as Empty.
        if (!std::isfinite(v))
            return QString();
        // Fixed notation: the parser reads no exponents.
        char buf[400];
        // With fixed and no precision, to_chars writes the shortest round-trip digits: 1e20
        // becomes a 21-digit integer. The 400 bytes hold the longest finite double, about 310
        // characters.
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        return QString::fromLatin1(buf, int(r.ptr - buf));
    }
    return value.toString();
}

TypedAnswer InterpretTypedLine(TypedRequest request, const QString& typed, const QVariant& defaultValue,
                               KeywordSet& keywords, const PointInputFrame& frame)
{
    TypedAnswer answer;
    // Esc is tested before the empty check, so it never takes the default.
    if (typed == QStringLiteral("<ESC>")) {
        answer.kind = TypedAnswer::Cancel;
        return answer;
    }
    QString line = typed;
    if (line.isEmpty()) {
        line = DefaultLineText(defaultValue);
        if (line.isEmpty()) {
            answer.kind = TypedAnswer::Empty;
            return answer;
        }
    }
    // Keywords are tried before snap overrides and numbers, so a keyword wins over them. An index
    // of -2 means ambiguous; other negative indexes fall through.
    if (!keywords.IsEmpty()) {
        const int index = keywords.Match(line);
        if (index >= 0) {
            answer.kind = TypedAnswer::Keyword;
            answer.keywordIndex = index;
            answer.keyword = keywords.GetKeyword(index);
            return answer;
        }
        if (index == -2) {
            answer.kind = TypedAnswer::Ambiguous;
            answer.message = keywords.GetMessage();
            return answer;
        }
    }
    if (const std::optional<int> mode = SnapOverrideMode(line)) {
        answer.kind = TypedAnswer::SnapOverride;
        answer.snapMode = *mode;
        return answer;
    }
    switch (request) {
    case TypedRequest::Point:
        if (ParsePoint(line, frame, answer.point) == kParsePoint) {
            answer.kind = TypedAnswer::Value;
            // bareNumber is true only when ParseNumber returns 1 for the same line; value then
            // holds that number.
            answer.bareNumber = ParseNumber(line, answer.value) == 1;
        }
        break;
    case TypedRequest::Distance: {
        double distance = 0.;
        if (ParseNumber(line, distance) == 1) {
            answer.kind = TypedAnswer::Value;
            answer.value = distance;
        } else {
            // When the line is not a plain number, it is read as the first of two points, with the
            // frame's axis set to 0 and its cursor cleared.
            PointInputFrame first = frame;
            first.axis = 0;
            first.cursor.reset();
            if (ParsePoint(line, first, answer.point) == kParsePoint)
                answer.kind = TypedAnswer::FirstPoint;
        }
        break;
    }
    case TypedRequest::Angle: {
        gp_Pnt p;
        if (ParseAngleInput(line, frame, p) == kParsePoint) {
            // When AngleInUcs yields no angle, the answer stays Invalid.
            if (const std::optional<double> angle = AngleInUcs(frame.ucs, frame.base, p)) {
                answer.kind = TypedAnswer::Value;
                answer.point = p;
                answer.value = *angle;
            }
        }
        break;
    }
    }
    return answer;
}
