/*
 * Reads and writes the drafting settings as a "Settings" element under a "Vexlor" root, with one
 * child element per setting holding its value in a "value" attribute and the colour split over
 * red, green and blue. Reading never fails a field: each missing or unreadable value falls back to
 * a fixed default, and WhenChange fires once at the end. The Usable... getters clamp or replace
 * stored values only when they are used, so a value out of range is kept as read and is written
 * back unchanged.
 */
#include "interaction/DraftingSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "support/Numbers.h"
#include "support/XmlIO.h"

namespace {
// Used when SnapMode is missing or unreadable.
constexpr int kDefaultSnapMode = 367;
constexpr uint32_t kFallbackTrackTime = 300;
constexpr double kFallbackTransparency = 0.8;

// Each reader below converts this raw text and falls back to its default when the conversion
// fails.
std::string_view Text(const XmlIO& io, const char* tag, const char* attr = "value")
{
    return io.Node().child(tag).attribute(attr).value();
}

// A signed whole number; Null when missing, not a number or out of range.
std::optional<int> ReadInt(const XmlIO& io, const char* tag, const char* attr = "value")
{
    auto v = ParseInteger(Text(io, tag, attr));
    // The parsed value may be wider than int; for example "3000000000" is refused, and the caller
    // then uses its default.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*v);
}

// Only the exact text "1" is true; "true", "2", an empty value or a missing element all read as
// false.
bool ReadBool(const XmlIO& io, const char* tag) { return Text(io, tag) == "1"; }

// Only a whole unsigned number counts; anything else is unreadable.
std::optional<uint32_t> ReadUnsigned(const XmlIO& io, const char* tag)
{
    std::string_view t = Text(io, tag);
    // The first character must be a digit, so a sign or leading space is refused before parsing.
    if (t.empty() || t.front() < '0' || t.front() > '9')
        return std::nullopt;
    auto v = ParseInteger(t);
    // The upper bound is 4294967295; anything larger reads as unreadable and falls back to 300.
    if (!v || *v < 0 || *v > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    return uint32_t(*v);
}

void WriteValue(XmlIO& io, const char* tag, const std::string& text)
{
    XmlIO c = io.Child(tag);
    c.SetAttr("value", text);
}
}  // namespace

void DraftingSettings::Xmlize(XmlIO& io)
{
    if (io.IsLoading())
        Read(io);
    else
        Write(io);
}

void DraftingSettings::Read(XmlIO& io)
{
    AngularUnits = ReadInt(io, "AngularUnits").value_or(0);
    SnapMode = ReadInt(io, "SnapMode").value_or(kDefaultSnapMode);
    CrossSize = ReadInt(io, "CrossSize").value_or(60);
    ApertureSize = ReadInt(io, "ApertureSize").value_or(15);
    PickboxSize = ReadInt(io, "PickboxSize").value_or(15);
    PolarMode = ReadBool(io, "PolarMode");
    PolarQuadrants = ReadInt(io, "PolarQuadrants").value_or(4);
    TemporaryTrack = ReadBool(io, "TemporaryTrack");
    TemporaryTrackTime = ReadUnsigned(io, "TemporaryTrackTime").value_or(kFallbackTrackTime);
    PlaneSelector = ReadBool(io, "PlaneSelector");
    // The colour is taken only when red is readable, with missing green or blue counting as 0; for
    // example red="255" alone gives (255, 0, 0). An unreadable red gives white.
    if (auto red = ReadInt(io, "PlaneSelectorColor", "red"))
        PlaneSelectorColor = Color(*red, ReadInt(io, "PlaneSelectorColor", "green").value_or(0),
                                   ReadInt(io, "PlaneSelectorColor", "blue").value_or(0));
    else
        PlaneSelectorColor = Color::White();
    // A missing or unreadable value gives 0.8; a number outside 0 to 1 is kept here as read.
    PlaneSelectorTransparency = ParseDouble(Text(io, "PlaneSelectorTransparency")).value_or(kFallbackTransparency);
    // Fires after every field is set, so a listener sees a complete set.
    if (WhenChange)
        WhenChange();
}

void DraftingSettings::Write(XmlIO& io) const
{
    // Taking long long lets both the int fields and the uint32_t time print without overflow.
    auto integer = [](long long v) { return std::to_string(v); };
    auto boolean = [](bool v) { return std::string(v ? "1" : "0"); };
    WriteValue(io, "AngularUnits", integer(AngularUnits));
    WriteValue(io, "SnapMode", integer(SnapMode));
    WriteValue(io, "CrossSize", integer(CrossSize));
    WriteValue(io, "ApertureSize", integer(ApertureSize));
    WriteValue(io, "PickboxSize", integer(PickboxSize));
    WriteValue(io, "PolarMode", boolean(PolarMode));
    WriteValue(io, "PolarQuadrants", integer(PolarQuadrants));
    WriteValue(io, "TemporaryTrack", boolean(TemporaryTrack));
    WriteValue(io, "TemporaryTrackTime", integer(TemporaryTrackTime.Get()));
    WriteValue(io, "PlaneSelector", boolean(PlaneSelector));
    {
        // A Null colour is written as empty channels.
        const Color c = PlaneSelectorColor;
        XmlIO e = io.Child("PlaneSelectorColor");
        // Empty channels read back as an unreadable red, so a Null colour becomes white after the
        // next load.
        e.SetAttr("red", c.IsNull() ? std::string() : integer(c.GetR()));
        e.SetAttr("green", c.IsNull() ? std::string() : integer(c.GetG()));
        e.SetAttr("blue", c.IsNull() ? std::string() : integer(c.GetB()));
    }
    WriteValue(io, "PlaneSelectorTransparency", FormatDouble(PlaneSelectorTransparency));
}

bool DraftingSettings::Load(const QString& path)
{
    // Load goes through Xmlize, which calls Read on a loading XmlIO; Store is const and so calls
    // Write directly.
    return LoadFromXmlFile(path, "Vexlor", [this](XmlIO& root) {
        XmlIO settings = root.Child("Settings");
        Xmlize(settings);
    });
}

bool DraftingSettings::Store(const QString& path) const
{
    return StoreAsXmlFile(path, "Vexlor", [this](XmlIO& root) {
        XmlIO settings = root.Child("Settings");
        Write(settings);
    });
}

int DraftingSettings::ClampPixels(int size) { return std::clamp(size, MinPixels, MaxPixels); }

// For example, 0 is used as 1 and 720 as 360.
int DraftingSettings::UsablePolarQuadrants() const { return std::clamp(int(PolarQuadrants), 1, 360); }

Color DraftingSettings::UsablePlaneSelectorColor() const
{
    const Color c = PlaneSelectorColor;
    return c.IsNull() ? Color::White() : c;
}

double DraftingSettings::UsablePlaneSelectorTransparency() const
{
    const double t = PlaneSelectorTransparency;
    // NaN is tested first because std::clamp returns NaN unchanged, since every comparison with it
    // is false.
    return std::isnan(t) ? kFallbackTransparency : std::clamp(t, 0.0, 1.0);
}
