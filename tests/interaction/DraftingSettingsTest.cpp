/*
 * Checks how DraftingSettings persists itself and how it falls back. Each test writes an XML file
 * into a fresh temporary directory and then loads it. The file either comes from a hand-written
 * Settings element or from Store. The fixture counts WhenChange calls. A successful Load fires it
 * once, while a missing or foreign file and Store fire nothing. The tests distinguish two sets of
 * values: constructor defaults, which stay when no file loads, and per-field reading fallbacks,
 * which apply when an element is absent or unreadable. The Usable accessors then clamp stored
 * values for use. ExpectSame compares every field after a round trip or a copy.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

#include "common/TestUtil.h"
#include "interaction/DraftingSettings.h"

namespace {
class DraftingSettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(DraftingSettings::FileName);
        // Counts change notifications so tests can tell whether Load or Store fired.
        settings.WhenChange = [this] { ++changes; };
    }
    // QFile truncates on open and closes when it goes out of scope, so the whole text is on disk
    // before Load reads it.
    void WriteFile(const QByteArray& text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A file whose Settings element holds exactly the given children.
    void WriteSettings(const QByteArray& children)
    {
        // The prologue matches what Store writes, with CRLF and the DOCTYPE, as the element-order
        // test checks.
        WriteFile("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<!DOCTYPE Vexlor>\r\n<Vexlor><Settings>" + children +
                  "</Settings></Vexlor>");
    }
    QByteArray ReadFile()
    {
        QFile f(path);
        // An unreadable file yields an empty array, so the contains checks fail rather than crash.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString path;
    DraftingSettings settings;
    int changes = 0;
};

// Each field is cast to its plain type before comparing. The transparency uses exact double
// equality, so a round trip must keep every bit.
void ExpectSame(const DraftingSettings& a, const DraftingSettings& b)
{
    EXPECT_EQ(int(a.AngularUnits), int(b.AngularUnits));
    EXPECT_EQ(int(a.SnapMode), int(b.SnapMode));
    EXPECT_EQ(int(a.CrossSize), int(b.CrossSize));
    EXPECT_EQ(int(a.ApertureSize), int(b.ApertureSize));
    EXPECT_EQ(int(a.PickboxSize), int(b.PickboxSize));
    EXPECT_EQ(bool(a.PolarMode), bool(b.PolarMode));
    EXPECT_EQ(int(a.PolarQuadrants), int(b.PolarQuadrants));
    EXPECT_EQ(bool(a.TemporaryTrack), bool(b.TemporaryTrack));
    EXPECT_EQ(uint32_t(a.TemporaryTrackTime), uint32_t(b.TemporaryTrackTime));
    EXPECT_EQ(bool(a.PlaneSelector), bool(b.PlaneSelector));
    EXPECT_TRUE(Color(a.PlaneSelectorColor) == Color(b.PlaneSelectorColor));
    EXPECT_EQ(double(a.PlaneSelectorTransparency), double(b.PlaneSelectorTransparency));
}

// Every value away from its default and its fallback.
void SetUnusual(DraftingSettings& s)
{
    s.AngularUnits = 1;
    s.SnapMode = 0;
    s.CrossSize = 80;
    s.ApertureSize = 9;
    s.PickboxSize = 21;
    s.PolarMode = false;
    s.PolarQuadrants = 8;
    s.TemporaryTrack = false;
    // This is above INT_MAX but fits in uint32, so the track time must be read and written as
    // unsigned.
    s.TemporaryTrackTime = 4000000000u;
    s.PlaneSelector = false;
    s.PlaneSelectorColor = Color(1, 2, 3);
    // 0.1 + 0.2 is not exactly 0.3, so Store must write enough digits to read back the identical
    // double.
    s.PlaneSelectorTransparency = 0.1 + 0.2;
}
}  // namespace

// These are constructor defaults, and they differ from the reading fallbacks. Here the track time
// is 500 and the colour is null. After loading an empty element they become 300 and White.
TEST_F(DraftingSettingsTest, WithoutAFileTheConstructorDefaultsStayAndNothingFires)
{
    EXPECT_FALSE(settings.Load(path));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(int(settings.SnapMode), 367);
    EXPECT_EQ(uint32_t(settings.TemporaryTrackTime), 500u);
    EXPECT_EQ(int(settings.CrossSize), 60);
    EXPECT_TRUE(Color(settings.PlaneSelectorColor).IsNull());
}

// One notification covers the whole Load, not one per field. The booleans fall back to false.
TEST_F(DraftingSettingsTest, AnEmptySettingsElementGivesEveryFallbackAndFiresOnce)
{
    WriteSettings("");
    ASSERT_TRUE(settings.Load(path));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(int(settings.AngularUnits), 0);
    EXPECT_EQ(int(settings.SnapMode), 367);
    EXPECT_EQ(int(settings.CrossSize), 60);
    EXPECT_EQ(int(settings.ApertureSize), 15);
    EXPECT_EQ(int(settings.PickboxSize), 15);
    EXPECT_EQ(int(settings.PolarQuadrants), 4);
    EXPECT_EQ(uint32_t(settings.TemporaryTrackTime), 300u);
    EXPECT_TRUE(Color(settings.PlaneSelectorColor) == Color::White());
    EXPECT_EQ(double(settings.PlaneSelectorTransparency), 0.8);
    EXPECT_FALSE(settings.PolarMode);
    EXPECT_FALSE(settings.TemporaryTrack);
    EXPECT_FALSE(settings.PlaneSelector);
}

// The cases show the reading rules. Integers take a sign and surrounding blanks, and fall back
// when empty, non-numeric or beyond int. The unsigned track time also rejects a negative value,
// trailing letters and 2^32. A boolean is true only for "1". An empty red makes the whole colour
// White. An unreadable channel reads as 0, and 300 clamps to 255. A real needs a decimal point.
TEST_F(DraftingSettingsTest, EachValueFollowsItsReadingRule)
{
    struct Case {
        QByteArray element;
        std::function<bool(const DraftingSettings&)> holds;
        const char* what;
    };
    const Case cases[] = {
        {"<SnapMode value=\"0\"/>", [](auto& s) { return s.SnapMode == 0; }, "SnapMode 0 stays"},
        {"<SnapMode value=\"abc\"/>", [](auto& s) { return s.SnapMode == 367; }, "unreadable SnapMode"},
        {"<CrossSize value=\"\"/>", [](auto& s) { return s.CrossSize == 60; }, "empty CrossSize"},
        {"<CrossSize value=\"99999999999\"/>", [](auto& s) { return s.CrossSize == 60; }, "CrossSize beyond int"},
        {"<PolarQuadrants value=\"6\"/>", [](auto& s) { return s.PolarQuadrants == 6; }, "any quadrant count stays"},
        {"<AngularUnits value=\" -3 \"/>", [](auto& s) { return s.AngularUnits == -3; }, "signed with blanks"},
        {"<TemporaryTrackTime value=\"750\"/>", [](auto& s) { return s.TemporaryTrackTime == 750u; }, "track time"},
        {"<TemporaryTrackTime value=\"abc\"/>", [](auto& s) { return s.TemporaryTrackTime == 300u; }, "letters"},
        {"<TemporaryTrackTime value=\"12abc\"/>", [](auto& s) { return s.TemporaryTrackTime == 300u; }, "trailing letters"},
        {"<TemporaryTrackTime value=\"-5\"/>", [](auto& s) { return s.TemporaryTrackTime == 300u; }, "negative"},
        {"<TemporaryTrackTime value=\"4294967296\"/>", [](auto& s) { return s.TemporaryTrackTime == 300u; }, "too big"},
        {"<PolarMode value=\"1\"/>", [](auto& s) { return bool(s.PolarMode); }, "bool 1"},
        {"<PolarMode value=\"true\"/>", [](auto& s) { return !s.PolarMode; }, "bool only for 1"},
        {"<PlaneSelectorColor red=\"\" green=\"5\" blue=\"5\"/>",
         [](auto& s) { return Color(s.PlaneSelectorColor) == Color::White(); }, "Null red"},
        {"<PlaneSelectorColor red=\"10\" green=\"x\" blue=\"300\"/>",
         [](auto& s) { return Color(s.PlaneSelectorColor) == Color(10, 0, 255); }, "channels clamped"},
        {"<PlaneSelectorTransparency value=\"0.25\"/>",
         [](auto& s) { return s.PlaneSelectorTransparency == 0.25; }, "real"},
        {"<PlaneSelectorTransparency value=\"0,25\"/>",
         [](auto& s) { return s.PlaneSelectorTransparency == 0.8; }, "a decimal comma is not a number"},
        {"<PlaneSelectorTransparency value=\"?\"/>",
         [](auto& s) { return s.PlaneSelectorTransparency == 0.8; }, "Null real"},
    };
    for (const Case& c : cases) {
        // A fresh object for each case keeps the previous case's values from passing for this
        // one's.
        DraftingSettings s;
        WriteSettings(c.element);
        ASSERT_TRUE(s.Load(path)) << c.what;
        EXPECT_TRUE(c.holds(s)) << c.what;
    }
}

TEST_F(DraftingSettingsTest, ARecordReadsBackAsWritten)
{
    SetUnusual(settings);
    ASSERT_TRUE(settings.Store(path));
    // Store does not fire WhenChange.
    EXPECT_EQ(changes, 0) << "writing fires nothing";
    DraftingSettings back;
    ASSERT_TRUE(back.Load(path));
    ExpectSame(settings, back);
}

TEST_F(DraftingSettingsTest, NullColourAndUnsetTransparencyComeBackWhiteAndPointEight)
{
    settings.PlaneSelectorColor = Color::Null();
    settings.PlaneSelectorTransparency = std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE(settings.Store(path));
    // A null colour is written as three empty attributes. Reading them gives White, and the NaN
    // transparency comes back as 0.8.
    EXPECT_TRUE(ReadFile().contains("<PlaneSelectorColor red=\"\" green=\"\" blue=\"\""));
    DraftingSettings back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_TRUE(Color(back.PlaneSelectorColor) == Color::White());
    EXPECT_EQ(double(back.PlaneSelectorTransparency), 0.8);
}

TEST_F(DraftingSettingsTest, TheFileHoldsOneElementPerFieldInOrder)
{
    ASSERT_TRUE(settings.Store(path));
    const QByteArray text = ReadFile();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<!DOCTYPE Vexlor>\r\n"));
    int at = text.indexOf("<Vexlor>");
    at = text.indexOf("<Settings>", at);
    ASSERT_GT(at, 0);
    for (const char* field : {"AngularUnits", "SnapMode", "CrossSize", "ApertureSize", "PickboxSize", "PolarMode",
                              "PolarQuadrants", "TemporaryTrack", "TemporaryTrackTime", "PlaneSelector",
                              "PlaneSelectorColor", "PlaneSelectorTransparency"}) {
        // The trailing space keeps "<TemporaryTrack" from matching "<TemporaryTrackTime", and
        // "<PlaneSelector" from matching its Color and Transparency siblings. Each search starts
        // at the previous hit, which enforces the order.
        int next = text.indexOf(QByteArray("<") + field + " ", at);
        EXPECT_GT(next, at) << field;
        at = next;
    }
    // Store writes the constructor defaults as they stand: 367, 1 for true, and 500.
    EXPECT_TRUE(text.contains("<SnapMode value=\"367\""));
    EXPECT_TRUE(text.contains("<PolarMode value=\"1\""));
    EXPECT_TRUE(text.contains("<TemporaryTrackTime value=\"500\""));
}

TEST_F(DraftingSettingsTest, NumbersIgnoreAGermanLocale)
{
    // A German locale would write 0.25 as "0,25" and might group 1234567 with separators. These
    // values expose both. The test is skipped where the locale is missing.
    ScopedGermanLocale german;
    if (!german.ok())
        GTEST_SKIP() << "no German locale installed";
    SetUnusual(settings);
    settings.PlaneSelectorTransparency = 0.25;
    settings.CrossSize = 1234567;
    ASSERT_TRUE(settings.Store(path));
    const QByteArray text = ReadFile();
    EXPECT_TRUE(text.contains("<PlaneSelectorTransparency value=\"0.25\""));
    EXPECT_TRUE(text.contains("<CrossSize value=\"1234567\""));
    EXPECT_FALSE(text.contains("0,25"));
    DraftingSettings back;
    ASSERT_TRUE(back.Load(path));
    ExpectSame(settings, back);
}

TEST_F(DraftingSettingsTest, AFileThatIsNotASettingsDocumentChangesNothing)
{
    // One input is not XML at all. The other is valid XML under the wrong root. The values are
    // reset before each Load, so an untouched SnapMode of 0 shows the failed load changed nothing.
    for (const QByteArray& text : {QByteArray("not xml <"), QByteArray("<Other><Settings/></Other>")}) {
        WriteFile(text);
        SetUnusual(settings);
        EXPECT_FALSE(settings.Load(path));
        EXPECT_EQ(int(settings.SnapMode), 0);
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(DraftingSettingsTest, SizesColoursAndRayCountsAreClampedForUse)
{
    // Usable sizes are clamped to the range 1 to 512, so values from -5 or 0 up to 100000 all land
    // inside it.
    const std::pair<int, int> sizes[] = {{-5, 1}, {0, 1}, {15, 15}, {512, 512}, {100000, 512}};
    for (auto [stored, used] : sizes) {
        settings.CrossSize = stored;
        settings.ApertureSize = stored;
        settings.PickboxSize = stored;
        EXPECT_EQ(settings.UsableCrossSize(), used);
        EXPECT_EQ(settings.UsableApertureSize(), used);
        EXPECT_EQ(settings.UsablePickboxSize(), used);
    }
    settings.PolarQuadrants = 0;
    EXPECT_EQ(settings.UsablePolarQuadrants(), 1);
    settings.PolarQuadrants = 8;
    EXPECT_EQ(settings.UsablePolarQuadrants(), 8);
    settings.PlaneSelectorColor = Color::Null();
    EXPECT_TRUE(settings.UsablePlaneSelectorColor() == Color::White());
    // Transparency is clamped to the range 0 to 1, and NaN falls back to 0.8, the same as a Null
    // value read from a file.
    const std::pair<double, double> transparencies[] = {
        {-1, 0}, {0.5, 0.5}, {7, 1}, {std::numeric_limits<double>::quiet_NaN(), 0.8}};
    for (auto [stored, used] : transparencies) {
        settings.PlaneSelectorTransparency = stored;
        EXPECT_EQ(settings.UsablePlaneSelectorTransparency(), used);
    }
}

TEST_F(DraftingSettingsTest, ACopyHoldsTheSameValues)
{
    SetUnusual(settings);
    DraftingSettings copy = settings;
    ExpectSame(settings, copy);
    // Changing the copy leaves the original at 0, so the two share no state.
    copy.SnapMode = 5;
    EXPECT_EQ(int(settings.SnapMode), 0);
}
