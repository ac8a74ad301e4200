/*
 * Keeps one table of the snap modes and answers lookups on it: by bit for the marker label and the
 * failure message, and by typed keyword for one-shot overrides. The keyword tables are built on
 * first use from the mode table, with the underscore forms first and their translations after.
 * They are then shared read-only.
 */
#include "interaction/SnapModes.h"

#include "support/Translate.h"

#include <utility>

const std::vector<SnapModeInfo>& SnapModes()
{
    // A function-local static is initialised once, even when several threads call at the same
    // time. Entry order sets the order in which keywords are matched.
    static const std::vector<SnapModeInfo> modes = {
        {kSnapEndpoint, "Endpoint", "_END", "Endpoint", "endpoint not found"},
        {kSnapMidpoint, "Midpoint", "_MID", "Midpoint", "midpoint not found"},
        {kSnapCenter, "Center", "_CEN", "Center", "center not found"},
        {kSnapNode, "Node", "_NOD", "Node", "node not found"},
        {kSnapNearest, "Nearest point", "_NEA", "Nearest", "nearest point not found"},
        {kSnapIntersection, "Intersection", "_INT", "Intersection", "intersection not found"},
        {kSnapFaceIntersection, "Intersection with face", "_FINT", "Intersection", "face intersection not found"},
        {kSnapTangent, "Tangent", "_TAN", "", "tangent not found"},
        {kSnapInsertion, "Insertion", "_INS", "", "insertion not found"},
        {kSnapQuadrant, "Quadrant", "_QUA", "Quadrant", "quadrant not found"},
        {kSnapPerpendicular, "Perpendicular", "_PER", "Perpendicular", "perpendicular not found"},
    };
    return modes;
}

namespace {

// A linear search for an exact bit. Zero or a combination of bits finds nothing, so callers return
// an empty string.
const SnapModeInfo* Find(int mode)
{
    for (const SnapModeInfo& info : SnapModes())
        if (info.bit == mode)
            return &info;
    return nullptr;
}

// Keyword -> mode, "_NON" first; built once, read by every worker.
const std::vector<std::pair<QString, int>>& UnderscoreKeywords()
{
    static const std::vector<std::pair<QString, int>> table = [] {
        std::vector<std::pair<QString, int>> t{{QStringLiteral("_NON"), kSnapNone}};
        for (const SnapModeInfo& info : SnapModes())
            t.emplace_back(QString::fromLatin1(info.keyword), info.bit);
        return t;
    }();
    return table;
}

const std::vector<std::pair<QString, int>>& TranslatedKeywords()
{
    static const std::vector<std::pair<QString, int>> table = [] {
        std::vector<std::pair<QString, int>> t;
        for (const auto& [keyword, mode] : UnderscoreKeywords()) {
            // The translation source is "snap", a vertical tab, then the keyword without its
            // underscore, so "_END" becomes "snap\vEND". The result is upper-cased to compare with
            // upper-cased input.
            const QByteArray source = "snap\v" + keyword.mid(1).toLatin1();
            t.emplace_back(tr_(source.constData()).toUpper(), mode);
        }
        return t;
    }();
    return table;
}

}  // namespace

std::optional<int> SnapOverrideMode(const QString& text)
{
    const QString upper = text.toUpper();
    // Underscore forms are checked first, so a translated word equal to another mode's underscore
    // keyword never takes precedence.
    for (const auto* table : {&UnderscoreKeywords(), &TranslatedKeywords()})
        for (const auto& [keyword, mode] : *table)
            if (keyword == upper)
                return mode;
    return std::nullopt;
}

QString SnapFailureMessage(int mode)
{
    const SnapModeInfo* info = Find(mode);
    return info ? tr_(info->failure) : QString();
}

QString SnapLabel(int mode)
{
    const SnapModeInfo* info = Find(mode);
    // Tangent and insertion have empty labels. The check returns an empty string for them instead
    // of passing "" to tr_.
    return info && *info->label ? tr_(info->label) : QString();
}
