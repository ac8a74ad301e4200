// The Settings menu as a user reaches it: each entry clicked in the main window's
// menu bar types its command into the active drawing, whose worker opens the
// dialog on the GUI thread and waits; what the dialog's OK changes is then in the
// drawing and in the drafting settings.
#include "MainWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTableWidget>

#include "AppTestUtil.h"
#include "DialogTestKit.h"
#include "app/DraftingDlg.h"
#include "app/LayerDlg.h"
#include "app/MaterialDlg.h"
#include "app/OsnapDlg.h"
#include "app/TextureDlg.h"
#include "common/TestUtil.h"
#include "database/VexlorLayer.h"
#include "database/VexlorTransaction.h"
#include "interaction/LayersDrop.h"
#include "interaction/VexlorDocument.h"
#include "xmlmenu/XMLMenuHost.h"

namespace {

class SettingsMenu : public MainWindowFixture {
protected:
    void ChooseSetting(const QString& entry)
    {
        ChooseFromMenuBar(window->GetMenuHost().GetMenuBarCtrl(QStringLiteral("Main")), QStringLiteral("Settings"),
                          entry);
    }
};

}  // namespace

TEST_F(SettingsMenu, ObjectSnapModesChangeTheSettingsEveryDrawingReads)
{
    VexlorDocument* doc = NewThroughMenu();
    ASSERT_TRUE(doc);
    bool shown = false;
    auto answer = OnNextModal<OsnapDlg>([&](OsnapDlg& d) {
        shown = true;
        ClickButton(d, "clearBtn");
        Click(Control<QCheckBox>(d, "SnapTangentOption"));
        ClickButton(d, "okBtn");
    });
    ChooseSetting("Object snap modes");
    ASSERT_TRUE(PumpUntil([&] { return shown; }));
    ASSERT_TRUE(WaitIdle(*doc));
    EXPECT_EQ(window->GetDraftingSettings().SnapMode, 128);
    EXPECT_EQ(doc->SnapMode(), 128);
}

TEST_F(SettingsMenu, DraftingSettingsCancelChangesNothing)
{
    VexlorDocument* doc = NewThroughMenu();
    ASSERT_TRUE(doc);
    bool shown = false;
    auto answer = OnNextModal<DraftingDlg>([&](DraftingDlg& d) {
        shown = true;
        TypeInto(Control<QWidget>(d, "crossEdit"), "20");
        ClickButton(d, "cancelBtn");
    });
    ChooseSetting("Drafting settings");
    ASSERT_TRUE(PumpUntil([&] { return shown; }));
    ASSERT_TRUE(WaitIdle(*doc));
    EXPECT_EQ(window->GetDraftingSettings().CrossSize, 60);
}

// The layer dialog's transaction runs on the GUI thread while the worker waits:
// its OK is one undo step, and the layer drop-down shows the new layer.
TEST_F(SettingsMenu, ALayerAddedInTheLayerDialogIsOneUndoStepAndReachesTheDropDown)
{
    VexlorDocument* doc = NewThroughMenu();
    ASSERT_TRUE(doc);
    const int undo = doc->GetDatabase().GetUndoCount();
    bool shown = false;
    auto answer = OnNextModal<LayerDlg>([&](LayerDlg& d) {
        shown = true;
        ClickButton(d, "newBtn");
        QTableWidget* table = Control<QTableWidget>(d, "layersArray");
        TypeIntoCell(table, table->rowCount() - 1, LayerDlg::NameColumn, "Roof");
        DoubleClickCell(table, table->rowCount() - 1, LayerDlg::CurColumn);
        ClickButton(d, "okBtn");
    });
    ChooseSetting("Add or modify layers");
    ASSERT_TRUE(PumpUntil([&] { return shown; }));
    ASSERT_TRUE(WaitIdle(*doc));
    EXPECT_EQ(doc->GetDatabase().GetUndoCount(), undo + 1);
    EXPECT_FALSE(doc->GetDatabase().HasOpenTransaction());
    {
        TransactionGuard t(doc->GetDatabase().StartTransaction());
        ASSERT_TRUE(t);
        EXPECT_EQ(t->GetCurrentLayer(), t->FindLayer("Roof"));
    }
    EXPECT_TRUE(PumpUntil([&] { return doc->GetLayersDrop().CurrentName() == "Roof"; }));
}

// DEFAULTMATERIALS typed at the command line, then the material and texture
// dialogs from the menu list what it added.
TEST_F(SettingsMenu, TheMaterialAndTextureDialogsListTheDefaultLibrary)
{
    VexlorDocument* doc = NewThroughMenu();
    ASSERT_TRUE(doc);
    TypeLine(*doc, "DEFAULTMATERIALS");
    ASSERT_TRUE(WaitIdle(*doc));
    const int undo = doc->GetDatabase().GetUndoCount();

    int materials = 0, textures = 0;
    auto materialAnswer = OnNextModal<MaterialDlg>([&](MaterialDlg& d) {
        materials = Control<QComboBox>(d, "materialDrop")->count();
        ClickButton(d, "okBtn");
    });
    ChooseSetting("Add or modify materials");
    ASSERT_TRUE(PumpUntil([&] { return materials > 0; }));
    ASSERT_TRUE(WaitIdle(*doc));
    auto textureAnswer = OnNextModal<TextureDlg>([&](TextureDlg& d) {
        textures = Control<QComboBox>(d, "textureDrop")->count();
        ClickButton(d, "cancelBtn");
    });
    ChooseSetting("Add or modify textures");
    ASSERT_TRUE(PumpUntil([&] { return textures > 0; }));
    ASSERT_TRUE(WaitIdle(*doc));
    EXPECT_EQ(materials, 26);
    EXPECT_EQ(textures, 7);
    EXPECT_EQ(doc->GetDatabase().GetUndoCount(), undo);  // an unchanged OK writes nothing
}
