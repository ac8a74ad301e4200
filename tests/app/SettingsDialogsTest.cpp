// The drafting settings and object snap dialogs driven through their controls:
// what OK applies and fires, what Cancel leaves alone, the spin editors' bounds,
// and the snap bits as the settings file keeps them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "AppTestUtil.h"
#include "DialogTestKit.h"
#include "app/DialogRunner.h"
#include "app/DraftingDlg.h"
#include "app/OsnapDlg.h"

namespace {

// Checkbox names indexed by snap bit, so entry i stands for the value 1 << i. For example,
// SnapTangentOption sits at index 7, which is 128. The defaults ticked in the dialog, bits 0, 1,
// 2, 3, 5, 6 and 8, add up to 1+2+4+8+32+64+256 = 367. That is the snap mode the tests below start
// from.
const char* const kSnapOptions[OsnapDlg::ModeCount] = {
    "SnapEndOption",          "SnapMidOption",      "SnapCenterOption",    "SnapNodeOption",
    "SnapNearestOption",      "SnapIntersectionOption", "SnapFaceIntersectionOption", "SnapTangentOption",
    "SnapInsertionOption",    "SnapQuadrantOption", "SnapPerpendicularOption"};

// Each test gets a fresh DraftingSettings and a change counter, so nothing carries over between
// tests.
class SettingsDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        // Counts every change notification. The tests expect exactly one per OK and none for
        // Cancel.
        settings.WhenChange = [this] { ++changes; };
    }

    // Opens the dialog modally over the fixture's settings and returns its exec result. That
    // result is 1 or 0 for DraftingDlg. For OsnapDlg it is the stored snap bits on OK and 0 on
    // Cancel.
    template <class Dialog>
    int Run(std::function<void(Dialog&)> act)
    {
        // The handler has to be installed before RunDialog, because RunDialog only returns once
        // the modal loop that runs act has ended. Holding answer in a local keeps it for that
        // whole run.
        auto answer = OnNextModal<Dialog>(act);
        return RunDialog([this] { return std::unique_ptr<QDialog>(new Dialog(settings)); }, 0);
    }

    DraftingSettings settings;
    int changes = 0;
};

}  // namespace

// An OK with no edits must write back exactly what the settings held, even values the editors
// cannot show.
TEST_F(SettingsDialogs, DraftingOkWithoutChangesKeepsEveryValueAndFiresOnce)
{
    settings.PolarQuadrants = 8;
    settings.CrossSize = 100;  // beyond the editor's range, as a hand-edited file may hold
    settings.PlaneSelectorColor = Color(12, 34, 56);
    // Kept with full precision: the check at the end compares the exact double, so rounding it to
    // the editor's decimals on OK would fail.
    settings.PlaneSelectorTransparency = 0.21794844;
    settings.TemporaryTrackTime = 750u;
    const DraftingSettings before = settings;
    const int result = Run<DraftingDlg>([](DraftingDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Object snap settings");
        // The editor can show at most 60 (see the bounds test), yet the 100 it was given must
        // survive the OK.
        EXPECT_EQ(Control<QSpinBox>(d, "crossEdit")->value(), 60);
        // PolarQuadrants 8 shows as this radio button; the defaults' 4 does not.
        EXPECT_TRUE(Control<QRadioButton>(d, "polarSwitch1")->isChecked());
        ClickButton(d, "okBtn");
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(settings.PolarQuadrants, 8);
    EXPECT_EQ(settings.CrossSize, 100);
    EXPECT_EQ(settings.PickboxSize, before.PickboxSize);
    EXPECT_EQ(settings.PolarMode, before.PolarMode);
    EXPECT_EQ(settings.TemporaryTrack, before.TemporaryTrack);
    EXPECT_EQ(settings.TemporaryTrackTime, 750u);
    EXPECT_EQ(settings.PlaneSelector, before.PlaneSelector);
    EXPECT_EQ(settings.PlaneSelectorColor.Get(), Color(12, 34, 56));
    EXPECT_EQ(settings.PlaneSelectorTransparency, 0.21794844);
}

// Cancel runs first, on the default settings, and accept runs second. So the cancel pass checks
// the defaults: CrossSize 60, PickboxSize 15, PolarMode on, 4 quadrants, 500 ms and 0.8.
TEST_F(SettingsDialogs, DraftingAppliesEditsOnOkOnly)
{
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        // Reset for each pass, since the fixture's counter and settings are shared by both passes.
        changes = 0;
        const int result = Run<DraftingDlg>([accept](DraftingDlg& d) {
            TypeInto(Control<QSpinBox>(d, "crossEdit"), "25");
            TypeInto(Control<QSpinBox>(d, "pickboxEdit"), "7");
            // Toggles PolarMode off from its default on, which is why the expected value is
            // !accept.
            Click(Control<QCheckBox>(d, "polarOption"));
            Click(Control<QRadioButton>(d, "polarSwitch1"));
            TypeInto(Control<QSpinBox>(d, "otrackEdit"), "900");
            TypeInto(Control<QDoubleSpinBox>(d, "planeEdit"), "0.35");
            ClickButton(d, accept ? "okBtn" : "cancelBtn");
        });
        EXPECT_EQ(result, accept ? 1 : 0);
        EXPECT_EQ(changes, accept ? 1 : 0);
        EXPECT_EQ(settings.CrossSize, accept ? 25 : 60);
        EXPECT_EQ(settings.PickboxSize, accept ? 7 : 15);
        EXPECT_EQ(settings.PolarMode, !accept);
        EXPECT_EQ(settings.PolarQuadrants, accept ? 8 : 4);
        EXPECT_EQ(settings.TemporaryTrackTime, accept ? 900u : 500u);
        EXPECT_EQ(settings.PlaneSelectorTransparency, accept ? 0.35 : 0.8);
    }
}

// Typing the limit and then stepping past it must leave the limit in place. The final OK stores
// the low values typed last: CrossSize 2, TemporaryTrackTime 200 and transparency 0.0.
TEST_F(SettingsDialogs, DraftingSpinEditorsStopAtTheirBounds)
{
    Run<DraftingDlg>([](DraftingDlg& d) {
        const struct {
            const char* name;
            int low, high;
        } spins[] = {{"crossEdit", 2, 60}, {"pickboxEdit", 2, 60}, {"otrackEdit", 200, 1000}};
        for (const auto& s : spins) {
            QSpinBox* spin = Control<QSpinBox>(d, s.name);
            TypeInto(spin, QString::number(s.high));
            QTest::keyClick(spin, Qt::Key_Up);
            EXPECT_EQ(spin->value(), s.high) << s.name;
            TypeInto(spin, QString::number(s.low));
            QTest::keyClick(spin, Qt::Key_Down);
            EXPECT_EQ(spin->value(), s.low) << s.name;
        }
        QDoubleSpinBox* plane = Control<QDoubleSpinBox>(d, "planeEdit");
        TypeInto(plane, "1");
        QTest::keyClick(plane, Qt::Key_Up);
        EXPECT_EQ(plane->value(), 1.0);
        TypeInto(plane, "0");
        QTest::keyClick(plane, Qt::Key_Down);
        EXPECT_EQ(plane->value(), 0.0);
        ClickButton(d, "okBtn");
    });
    EXPECT_EQ(settings.CrossSize, 2);
    EXPECT_EQ(settings.TemporaryTrackTime, 200u);
    EXPECT_EQ(settings.PlaneSelectorTransparency, 0.0);
}

// With default settings the ticked boxes read back as bits 0, 1, 2, 3, 5, 6 and 8, which is snap
// mode 367.
TEST_F(SettingsDialogs, OsnapTicksTheDefaultModes)
{
    Run<OsnapDlg>([](OsnapDlg& d) {
        std::vector<int> ticked;
        for (int bit = 0; bit < OsnapDlg::ModeCount; ++bit)
            if (Control<QCheckBox>(d, kSnapOptions[bit])->isChecked())
                ticked.push_back(bit);
        // Endpoint, Midpoint, Center, Node, Intersection, Intersection with face, Insertion.
        EXPECT_EQ(ticked, (std::vector<int>{0, 1, 2, 3, 5, 6, 8}));
        EXPECT_EQ(Control<QCheckBox>(d, "SnapFaceIntersectionOption")->text(), "Intersection with face");
        EXPECT_EQ(Control<QSpinBox>(d, "apertureEdit")->value(), 15);
        ClickButton(d, "cancelBtn");
    });
    // Cancel sends no change notification.
    EXPECT_EQ(changes, 0);
}

TEST_F(SettingsDialogs, OsnapOkStoresTheTickedBits)
{
    // Each case gives the snap mode before, the clicks, the expected exec result (the stored bits
    // on OK, 0 on Cancel) and the snap mode, aperture and notifications after. Set all gives 2047,
    // the eleven bits. Bits 2048 and 65536 lie beyond ModeCount, have no checkbox and are dropped
    // on OK. Ticking Tangent on a mode of 1 gives 1 | 128 = 129.
    const struct {
        const char* name;
        int snapBefore;
        std::function<void(OsnapDlg&)> act;
        int result;
        int snapAfter;
        int apertureAfter;
        int changes;
    } cases[] = {
        {"set all", 367, [](OsnapDlg& d) { ClickButton(d, "setBtn"); ClickButton(d, "okBtn"); }, 2047, 2047, 15, 1},
        {"clear all", 367, [](OsnapDlg& d) { ClickButton(d, "clearBtn"); ClickButton(d, "okBtn"); }, 0, 0, 15, 1},
        {"bits above bit 10 dropped", 367 | 2048 | 65536, [](OsnapDlg& d) { ClickButton(d, "okBtn"); }, 367, 367, 15,
         1},
        {"one mode and the aperture",
         1,
         [](OsnapDlg& d) {
             Click(Control<QCheckBox>(d, "SnapTangentOption"));
             TypeInto(Control<QSpinBox>(d, "apertureEdit"), "30");
             ClickButton(d, "okBtn");
         },
         129, 129, 30, 1},
        {"cancel",
         367,
         [](OsnapDlg& d) {
             ClickButton(d, "setBtn");
             TypeInto(Control<QSpinBox>(d, "apertureEdit"), "30");
             ClickButton(d, "cancelBtn");
         },
         0, 367, 15, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same settings object serves every case, so its state is reset before each one.
        settings.SnapMode = c.snapBefore;
        settings.ApertureSize = 15;
        changes = 0;
        EXPECT_EQ(Run<OsnapDlg>(c.act), c.result);
        EXPECT_EQ(settings.SnapMode, c.snapAfter);
        EXPECT_EQ(settings.ApertureSize, c.apertureAfter);
        EXPECT_EQ(changes, c.changes);
    }
}

// What the dialog stores reaches the settings file and comes back.
TEST_F(SettingsDialogs, OsnapBitsRoundTripThroughTheSettingsFile)
{
    Run<OsnapDlg>([](OsnapDlg& d) {
        ClickButton(d, "clearBtn");
        for (const char* name : {"SnapEndOption", "SnapQuadrantOption", "SnapPerpendicularOption"})
            Click(Control<QCheckBox>(d, name));
        ClickButton(d, "okBtn");
    });
    // End, Quadrant and Perpendicular are bits 0, 9 and 10, which is 1 + 512 + 1024 = 1537.
    EXPECT_EQ(settings.SnapMode, 1 | 512 | 1024);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("Vexlor.xml");
    ASSERT_TRUE(settings.Store(file));
    DraftingSettings read;
    // Zeroed first, so the 1537 checked below can only come from the file that was read.
    read.SnapMode = 0;
    ASSERT_TRUE(read.Load(file));
    EXPECT_EQ(read.SnapMode, 1 | 512 | 1024);

    // And the dialog shows what was read.
    DraftingSettings* shown = &read;
    auto answer = OnNextModal<OsnapDlg>([](OsnapDlg& d) {
        EXPECT_TRUE(Control<QCheckBox>(d, "SnapQuadrantOption")->isChecked());
        EXPECT_FALSE(Control<QCheckBox>(d, "SnapMidOption")->isChecked());
        ClickButton(d, "cancelBtn");
    });
    RunDialog([shown] { return std::unique_ptr<QDialog>(new OsnapDlg(*shown)); }, 0);
}

// Enter presses Ok wherever the focus is and Esc cancels: after a step in a spin
// box of the drafting settings (where the colour button took Enter and opened the
// colour chooser) and after a click on a button of the object snap settings
// (where Enter did nothing).
TEST_F(SettingsDialogs, EnterPressesOkAndEscCancels)
{
    // Esc runs first, then Enter. Each pass starts from fresh default settings.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Esc");
        const bool ok = key == Qt::Key_Return;
        settings = DraftingSettings();
        // Rebound because assigning a default DraftingSettings above replaced the whole object,
        // this callback included.
        settings.WhenChange = [this] { ++changes; };
        changes = 0;
        bool chooser = false;
        // Records whether Enter opened the colour chooser and rejects it at once, so the test
        // cannot block in that modal loop.
        auto noChooser = OnNextModal<QColorDialog>([&](QColorDialog& c) {
            chooser = true;
            c.reject();
        });
        const int drafting = Run<DraftingDlg>([&](DraftingDlg& d) {
            QSpinBox* cross = Control<QSpinBox>(d, "crossEdit");
            Click(cross);
            // Steps the cross size from its default 60 down to 59. Enter must then store 59, while
            // Esc leaves 60.
            QTest::keyClick(cross, Qt::Key_Down);
            QTest::keyClick(cross, key);
            if (d.isVisible()) {  // fail rather than wait forever
                ADD_FAILURE() << "the dialog stayed open";
                d.reject();
            }
        });
        EXPECT_FALSE(chooser);
        EXPECT_EQ(drafting, ok ? 1 : 0);
        EXPECT_EQ(settings.CrossSize, ok ? 59 : 60);

        changes = 0;
        Run<OsnapDlg>([&](OsnapDlg& d) {
            ClickButton(d, "clearBtn");
            // Sent to clearBtn, which has the focus after the click. Enter must store the cleared
            // mode 0; Esc keeps the default 367.
            QTest::keyClick(d.findChild<QWidget*>("clearBtn"), key);
            if (d.isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                d.reject();
            }
        });
        EXPECT_EQ(settings.SnapMode, ok ? 0 : 367);
        EXPECT_EQ(changes, ok ? 1 : 0);
    }
}
