/*
 * Typed input turns into world points here: ScanCoordinates splits the text into up to three
 * fields and notes '@' and '<', Values turns the fields into numbers, and Parse chooses between
 * absolute, relative, polar, bare-distance and bare-angle readings against a PointInputFrame.
 * ParseNumber reads a single number with the same field rules, and AngleInUcs and
 * IntersectAlongUcsNormal relate points to the UCS afterwards.
 */
#include "interaction/PointParser.h"

#include "support/Numbers.h"
#include "support/Tolerance.h"

#include <IntAna_IntConicQuad.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The factor ToRadians multiplies a value by when the angular units are degrees.
constexpr double kDegree = 0.017453292519943295;

bool IsBlank(QChar c) { return c.isSpace(); }

// One typed number as the scanner collected it: sign, digits and point only.
struct Field {
    std::string text;
    bool hasDigit = false;
    bool hasPoint = false;
};

// The value of a field; a field without digits (empty, a lone sign or point) is 0.
std::optional<double> FieldValue(const Field& f)
{
    // Makes empty fields count as 0: "," reads as two empty fields and gives the UCS origin.
    if (!f.hasDigit)
        return 0.0;
    const std::optional<double> v = ParseDouble(f.text);
    if (!v || !std::isfinite(*v))
        return std::nullopt;  // too many digits for a double
    return v;
}

// What ScanCoordinates gathered; fields holds at most three entries when scanning succeeds.
struct Scan {
    bool relative = false;
    bool polar = false;    // a '<' was read
    bool content = false;  // anything but '@' and blanks was read
    std::vector<Field> fields;
};

// The grammar shared by points and angles; false for malformed text.
bool ScanCoordinates(const QString& text, Scan& scan)
{
    // significant turns true at the first non-blank character, so '@' is accepted only before
    // everything else: "@@1" and "1@" are malformed.
    bool significant = false;
    bool comma = false;
    Field field;
    for (const QChar c : text) {
        // Blanks are dropped anywhere, even inside a number, so "1 2" reads as 12.
        if (IsBlank(c))
            continue;
        // Non-ASCII characters become '\0', which falls through to the malformed branch.
        const char ch = c.unicode() < 128 ? char(c.unicode()) : '\0';
        if (ch == '@') {
            if (significant)
                return false;
            scan.relative = true;
            significant = true;
            continue;
        }
        significant = true;
        scan.content = true;
        if (ch >= '0' && ch <= '9') {
            field.text += ch;
            field.hasDigit = true;
        } else if (ch == '.') {
            if (field.hasPoint)
                return false;
            field.hasPoint = true;
            field.text += ch;
        } else if (ch == '+' || ch == '-') {
            // Allows only one sign, and only in front of the field: "+-1" and "1-" are malformed.
            if (!field.text.empty())
                return false;  // a sign after a digit, a point or another sign
            field.text += ch;
        } else if (ch == ',' || ch == '<') {
            if (ch == ',') {
                if (scan.polar)
                    return false;
                comma = true;
            } else {
                // '<' is valid only in relative input and never after a comma, so "@1,2<3" is
                // malformed; a ',' after '<' is rejected above, so polar and Cartesian forms never
                // mix.
                if (!scan.relative || comma)
                    return false;
                scan.polar = true;
            }
            scan.fields.push_back(field);
            field = Field();
            // "1,2,3" pushes at its two commas (sizes 1 and 2) and the last field at the end,
            // while "1,2,3," reaches 3 here and fails.
            if (scan.fields.size() >= 3)
                return false;  // a fourth number would follow
        } else {
            return false;
        }
    }
    // A lone "@" leaves content false and pushes nothing, so Parse reads it as relative with all
    // values 0, which gives the base point.
    if (scan.content)
        scan.fields.push_back(field);
    return true;
}

gp_Vec InUcs(const gp_Ax3& ucs, double x, double y, double z)
{
    return gp_Vec(ucs.XDirection()) * x + gp_Vec(ucs.YDirection()) * y + gp_Vec(ucs.Direction()) * z;
}

// Fields padded with zeros to three values; false when a number cannot be held.
bool Values(const Scan& scan, double (&v)[3])
{
    // Values left out stay 0: "@5" gives base + 5 along UCS X.
    v[0] = v[1] = v[2] = 0.;
    for (size_t i = 0; i < scan.fields.size(); ++i) {
        const std::optional<double> value = FieldValue(scan.fields[i]);
        if (!value)
            return false;
        v[i] = *value;
    }
    return true;
}

// Two or more numbers, or relative input: the point they give.
gp_Pnt CoordinatePoint(const Scan& scan, const double (&v)[3], const PointInputFrame& frame)
{
    // Distance, azimuth in the UCS XY plane, then elevation: "@10<30" in degrees gives base +
    // (8.66, 5, 0) in the UCS.
    if (scan.polar) {
        const double d = v[0];
        const double a = ToRadians(v[1], frame.angularUnits);
        const double e = ToRadians(v[2], frame.angularUnits);
        return frame.base.Translated(
            InUcs(frame.ucs, d * std::cos(e) * std::cos(a), d * std::cos(e) * std::sin(a), d * std::sin(e)));
    }
    if (scan.relative)
        return frame.base.Translated(InUcs(frame.ucs, v[0], v[1], v[2]));
    return frame.ucs.Location().Translated(InUcs(frame.ucs, v[0], v[1], v[2]));
}

enum class BareMeaning { Distance, Angle };

int Parse(const QString& text, const PointInputFrame& frame, BareMeaning bare, gp_Pnt& point)
{
    Scan scan;
    if (!ScanCoordinates(text, scan))
        return kParseMalformed;
    // Empty only when nothing but blanks was typed; "@" alone still yields a point.
    if (!scan.content && !scan.relative)
        return kParseEmpty;
    double v[3];
    if (!Values(scan, v))
        return kParseMalformed;
    // Only a lone number without '@' is bare; "@5" goes on to CoordinatePoint as relative.
    if (scan.fields.size() == 1 && !scan.relative) {
        if (bare == BareMeaning::Angle) {
            const double a = ToRadians(v[0], frame.angularUnits);
            // An angle of 90 degrees gives base + 10 along UCS Y.
            point = frame.base.Translated(InUcs(frame.ucs, 10. * std::cos(a), 10. * std::sin(a), 0.));
            return kParsePoint;
        }
        // Without a cursor, or with one on the base, no direction exists (normalizing a zero
        // vector would fail), so the caller gets the bare number back.
        if (!frame.cursor || frame.cursor->Distance(frame.base) < kTolerance)
            return kParseBareNumber;
        gp_Vec along;
        switch (frame.axis) {
        case 1: along = gp_Vec(frame.ucs.XDirection()); break;
        case 2: along = gp_Vec(frame.ucs.YDirection()); break;
        case 3: along = gp_Vec(frame.ucs.Direction()); break;
        // Base (0,0,0), cursor (3,4,0) and "10" give (6,8,0); a negative number points away from
        // the cursor.
        default: along = gp_Vec(frame.base, *frame.cursor).Normalized(); break;
        }
        point = frame.base.Translated(along * v[0]);
        return kParsePoint;
    }
    point = CoordinatePoint(scan, v, frame);
    return kParsePoint;
}

}  // namespace

int ParseNumber(const QString& text, double& value)
{
    Field field;
    for (const QChar c : text) {
        if (IsBlank(c))
            continue;
        const char ch = c.unicode() < 128 ? char(c.unicode()) : '\0';
        if (ch >= '0' && ch <= '9') {
            field.hasDigit = true;
        } else if (ch == '.') {
            if (field.hasPoint)
                return -1;
            field.hasPoint = true;
        } else if (ch == '+' || ch == '-') {
            // text grows only after the checks, so a sign is accepted only as the first character.
            if (!field.text.empty())
                return -1;
        } else {
            return -1;
        }
        field.text += ch;
    }
    // Blank-only text is empty; a lone sign or point is malformed.
    if (field.text.empty())
        return 0;
    if (!field.hasDigit)
        return -1;
    const std::optional<double> v = FieldValue(field);
    if (!v)
        return -1;
    value = *v;
    return 1;
}

double ToRadians(double value, int angularUnits)
{
    return angularUnits == 0 ? value * kDegree : value;
}

int ParsePoint(const QString& text, const PointInputFrame& frame, gp_Pnt& point)
{
    return Parse(text, frame, BareMeaning::Distance, point);
}

int ParseAngleInput(const QString& text, const PointInputFrame& frame, gp_Pnt& point)
{
    return Parse(text, frame, BareMeaning::Angle, point);
}

std::optional<double> AngleInUcs(const gp_Ax3& ucs, const gp_Pnt& base, const gp_Pnt& p)
{
    if (base.Distance(p) <= 1e-9)
        return std::nullopt;
    const gp_Vec v(base, p);
    // The offset is projected onto UCS X and Y, ignoring Z: a point straight along UCS Y gives
    // pi/2.
    return std::atan2(v.Dot(gp_Vec(ucs.YDirection())), v.Dot(gp_Vec(ucs.XDirection())));
}

gp_Pnt IntersectAlongUcsNormal(const gp_Ax3& ucs, const gp_Pnt& point, const gp_Ax3& plane)
{
    IntAna_IntConicQuad hit(gp_Lin(point, ucs.Direction()), gp_Pln(plane), 1e-9);
    // Parallel lines and failed intersections leave the point unchanged; otherwise the first
    // intersection is taken.
    if (!hit.IsDone() || hit.IsParallel() || hit.NbPoints() < 1)
        return point;
    return hit.Point(1);
}
