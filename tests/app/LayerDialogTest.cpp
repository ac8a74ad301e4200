// The layer dialog driven through its table and buttons: what OK writes, what a
// new row holds, the current-layer mark, toggles, and the nested material editor.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>

#include "AppTestUtil.h"
#include "DialogTestKit.h"
#include "app/Dialogs.h"
#include "common/TestUtil.h"
#include "app/LayerDlg.h"
#include "app/MaterialDlg.h"
#include "database/VexlorLayer.h"
#include "database/VexlorLinetype.h"
#include "database/VexlorMaterial.h"
#include "database/VexlorTransaction.h"

namespace {

// A drawing with layers "0" (current), "Doors" (blue, line weight 0.35, not
// printed) and "Walls" (red, locked); the rows are sorted: 0, Doors, Walls.
class LayerTable : public testing::Test {
protected:
    // Builds Doors and Walls in one transaction; "0" and the HIDDEN and CONTINUOUS line types are
    // looked up rather than created.
    void SetUp() override
    {
        VexlorTransaction* t = db.StartTransaction();
        auto doorsLayer = std::make_unique<VexlorLayer>("Doors");
        doorsLayer->LayerColor = Color(0, 0, 255);
        doorsLayer->LineWeight = 0.35;
        doorsLayer->Print = false;
        doorsLayer->SetLinetype(t->FindLinetype("HIDDEN"));
        doors = t->Add(std::move(doorsLayer));
        auto wallsLayer = std::make_unique<VexlorLayer>("Walls");
        wallsLayer->LayerColor = Color(255, 0, 0);
        wallsLayer->Locked = true;
        wallsLayer->SetLinetype(t->FindLinetype("CONTINUOUS"));
        walls = t->Add(std::move(wallsLayer));
        zero = t->FindLayer("0");
        ASSERT_TRUE(t->Commit());
        // This undo count is the baseline: tests expect it unchanged when OK writes nothing or
        // Cancel is pressed, and one step higher when OK writes edits.
        undoSteps = db.GetUndoCount();
        target.database = &db;
    }

    // Null when the id is not a layer; the object is fetched again on each call, so after a write
    // it shows the stored state.
    const VexlorLayer* Layer(int id) const { return dynamic_cast<const VexlorLayer*>(db.GetObjectPtr(id)); }
    // Names are looked up upper-cased, so a search for "Doors" or "doors" finds the same layer;
    // the result is -1 when there is none.
    int Find(const QString& name) const { return db.GetNameTable(TableKind::Layer).map.Get(name.toUpper(), -1); }
    int Current()
    {
        // The guard holds the transaction only for this read.
        TransactionGuard t(db.StartTransaction());
        return t->GetCurrentLayer();
    }

    // Runs the dialog; `act` drives it from inside its modal loop.
    int Run(std::function<void(LayerDlg&, QTableWidget*)> act)
    {
        // The handler is armed before the dialog opens and gets the table by its object name;
        // `answer` must outlive the modal loop.
        auto answer = OnNextModal<LayerDlg>([act](LayerDlg& d) { act(d, Control<QTableWidget>(d, "layersArray")); });
        // Blocks in the dialog's modal loop, where `act` runs; the tests read the result as the
        // cursor row's layer id, or -1.
        return LayerDialog(target, QString());
    }

    VexlorDatabase db;
    TableTarget target;
    int zero = -1, doors = -1, walls = -1;
    int undoSteps = 0;
};

// Row indexes follow the sorted order of the names: "0", "Doors", "Walls".
enum { kZeroRow, kDoorsRow, kWallsRow };

}  // namespace

TEST_F(LayerTable, OkWithoutChangesWritesNothingAndKeepsEveryField)
{
    // The pointers are kept so the test can check that OK without edits replaced none of the layer
    // objects.
    const VexlorDbObject* before[] = {db.GetObjectPtr(zero), db.GetObjectPtr(doors), db.GetObjectPtr(walls)};
    const int result = Run([](LayerDlg& d, QTableWidget* table) {
        EXPECT_EQ(table->rowCount(), 3);
        EXPECT_EQ(table->columnCount(), 10);
        EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "Cur");
        EXPECT_EQ(table->horizontalHeaderItem(6)->text(), "LineWeight");
        EXPECT_TRUE(d.IsCurrentRow(kZeroRow));
        EXPECT_FALSE(d.IsCurrentRow(kDoorsRow));
        EXPECT_EQ(table->item(kDoorsRow, LayerDlg::LineTypeColumn)->text(), "HIDDEN");
        EXPECT_EQ(table->item(kDoorsRow, LayerDlg::LineWeightColumn)->text(), "0.35");
        // Walls has no line weight, so its cell is empty, while Doors shows 0.35.
        EXPECT_EQ(table->item(kWallsRow, LayerDlg::LineWeightColumn)->text(), "");
        ClickButton(d, "okBtn");
    });
    EXPECT_EQ(result, -1);  // no row under the cursor
    EXPECT_EQ(db.GetUndoCount(), undoSteps);
    EXPECT_EQ(db.GetObjectPtr(zero), before[0]);
    EXPECT_EQ(db.GetObjectPtr(doors), before[1]);
    EXPECT_EQ(db.GetObjectPtr(walls), before[2]);
    EXPECT_FALSE(Layer(doors)->Print);
    EXPECT_FALSE(db.HasOpenTransaction());
}

// Values the cells' lists do not offer (no line type, a Null colour, a material
// erased since) are kept as stored: OK without an edit writes nothing.
TEST_F(LayerTable, OkWithoutChangesKeepsValuesTheListsDoNotOffer)
{
    int bare = -1, erasedMaterial = -1;
    {
        // The layer is committed while it refers to a live material, and the material is erased in
        // a second transaction, so the layer keeps a reference that the material list cannot
        // offer.
        VexlorTransaction* t = db.StartTransaction();
        erasedMaterial = t->Add(std::make_unique<VexlorMaterial>("Gone", VexlorMaterial()));
        auto layer = std::make_unique<VexlorLayer>("Bare");
        layer->LayerColor = Color::Null();
        layer->SetLinetype(-1);
        layer->SetMaterial(erasedMaterial);
        bare = t->Add(std::move(layer));
        ASSERT_TRUE(t->Commit());
        t = db.StartTransaction();
        t->Erase(erasedMaterial);
        ASSERT_TRUE(t->Commit());
    }
    // The baseline is taken after both commits.
    const int steps = db.GetUndoCount();
    const VexlorDbObject* before = db.GetObjectPtr(bare);
    ASSERT_EQ(Layer(bare)->GetLinetype(), -1);
    ASSERT_TRUE(Layer(bare)->LayerColor.IsNull());
    Run([](LayerDlg& d, QTableWidget* table) {
        // "Bare" sorts between "0" and "Doors", so it is row 1.
        EXPECT_EQ(table->item(1, LayerDlg::NameColumn)->text(), "Bare");
        EXPECT_EQ(table->item(1, LayerDlg::LineTypeColumn)->text(), "");
        ClickButton(d, "okBtn");
    });
    EXPECT_EQ(db.GetUndoCount(), steps);
    EXPECT_EQ(db.GetObjectPtr(bare), before);
    EXPECT_EQ(Layer(bare)->GetLinetype(), -1);
    EXPECT_TRUE(Layer(bare)->LayerColor.IsNull());
    EXPECT_EQ(Layer(bare)->GetMaterial(), erasedMaterial);
}

TEST_F(LayerTable, ANewNamedRowGetsTheEmptyCellStates)
{
    int result = Run([](LayerDlg& d, QTableWidget* table) {
        ClickButton(d, "newBtn");
        ASSERT_EQ(table->rowCount(), 4);
        EXPECT_EQ(table->currentRow(), 3);
        // The new row is appended as row 3 and becomes the cursor row, so the result is the new
        // layer's id.
        TypeIntoCell(table, 3, LayerDlg::NameColumn, "Roof");
        ClickButton(d, "okBtn");
    });
    const int roof = Find("Roof");
    ASSERT_GE(roof, 0);
    EXPECT_EQ(result, roof);
    const VexlorLayer* layer = Layer(roof);
    // Defaults of a new row: on, unlocked, white, CONTINUOUS, no transparency, no material, no
    // line weight and not printed.
    EXPECT_TRUE(layer->On);
    EXPECT_FALSE(layer->Locked);
    EXPECT_EQ(layer->LayerColor, Color::White());
    EXPECT_EQ(layer->GetLinetype(), db.GetNameTable(TableKind::Linetype).map.Get("CONTINUOUS", -1));
    EXPECT_EQ(layer->Transparency, 0.0);
    EXPECT_EQ(layer->GetMaterial(), -1);
    EXPECT_FALSE(layer->LineWeight.has_value());
    EXPECT_FALSE(layer->Print);
    // The new layer is written in one undo step and does not become the current layer.
    EXPECT_EQ(db.GetUndoCount(), undoSteps + 1);
    EXPECT_EQ(Current(), zero);
}

TEST_F(LayerTable, DoubleClickingCurMovesTheMarkAndOkMakesThatLayerCurrent)
{
    Run([](LayerDlg& d, QTableWidget* table) {
        // Double-clicking the row that already has the mark keeps the mark rather than clearing
        // it.
        DoubleClickCell(table, kZeroRow, LayerDlg::CurColumn);  // the current row stays current
        EXPECT_TRUE(d.IsCurrentRow(kZeroRow));
        DoubleClickCell(table, kWallsRow, LayerDlg::CurColumn);
        EXPECT_FALSE(d.IsCurrentRow(kZeroRow));
        EXPECT_TRUE(d.IsCurrentRow(kWallsRow));
        ClickButton(d, "okBtn");
    });
    EXPECT_EQ(Current(), walls);
}

TEST_F(LayerTable, DoubleClickingOnOrLockFlipsOnlyThatCell)
{
    Run([](LayerDlg& d, QTableWidget* table) {
        DoubleClickCell(table, kDoorsRow, LayerDlg::OnColumn);
        DoubleClickCell(table, kWallsRow, LayerDlg::LockColumn);
        ClickButton(d, "okBtn");
    });
    // Only the cells that were clicked change: Doors goes off but stays unlocked, and Walls is
    // unlocked but stays on.
    EXPECT_FALSE(Layer(doors)->On);
    EXPECT_FALSE(Layer(doors)->Locked);
    EXPECT_TRUE(Layer(walls)->On);
    EXPECT_FALSE(Layer(walls)->Locked);
    EXPECT_TRUE(Layer(zero)->On);
    EXPECT_EQ(Layer(doors)->LayerColor, Color(0, 0, 255));
    // Both toggles are written in a single undo step.
    EXPECT_EQ(db.GetUndoCount(), undoSteps + 1);
}

TEST_F(LayerTable, CellsEditInPlaceAndCancelKeepsNothing)
{
    // The same edits are made twice; the cancelled pass runs first, so the accepted pass starts
    // from the setup state.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        Run([accept](LayerDlg& d, QTableWidget* table) {
            TypeIntoCell(table, kWallsRow, LayerDlg::LineWeightColumn, "0.5");
            TypeIntoCell(table, kWallsRow, LayerDlg::TransparencyColumn, "0.25");
            // Empty text clears the line weight to no value, as the check of Doors after OK shows.
            TypeIntoCell(table, kDoorsRow, LayerDlg::LineWeightColumn, "");  // back to no line weight
            DoubleClickCell(table, kWallsRow, LayerDlg::LineTypeColumn);
            ChooseEntry(qobject_cast<QComboBox*>(CellEditor(table)), "DOT");
            // Armed before the double click that opens the colour dialog; it sets the colour and
            // accepts.
            auto colour = OnNextModal<QColorDialog>([](QColorDialog& c) {
                c.setCurrentColor(QColor(10, 200, 30));
                c.accept();
            });
            DoubleClickCell(table, kZeroRow, LayerDlg::ColorColumn);
            // RowLayer shows the dialog's working copy, which has the colour before anything is
            // written.
            EXPECT_EQ(d.RowLayer(kZeroRow).LayerColor, Color(10, 200, 30));
            ClickButton(d, accept ? "okBtn" : "cancelBtn");
        });
        // After Cancel, nothing was written and no transaction was left open.
        if (!accept) {
            EXPECT_EQ(Layer(walls)->LineWeight, std::nullopt);
            EXPECT_EQ(Layer(doors)->LineWeight, 0.35);
            EXPECT_EQ(db.GetUndoCount(), undoSteps);
            EXPECT_FALSE(db.HasOpenTransaction());
            continue;
        }
        EXPECT_EQ(Layer(walls)->LineWeight, 0.5);
        EXPECT_EQ(Layer(walls)->Transparency, 0.25);
        EXPECT_EQ(Layer(walls)->GetLinetype(), db.GetNameTable(TableKind::Linetype).map.Get("DOT", -1));
        EXPECT_EQ(Layer(doors)->LineWeight, std::nullopt);
        EXPECT_EQ(Layer(zero)->LayerColor, Color(10, 200, 30));
        // All five edits are written in one undo step.
        EXPECT_EQ(db.GetUndoCount(), undoSteps + 1);
    }
}

// Renaming writes by the layer's id: the renamed layer keeps its identity and
// data, and a new row with the old name is a new layer.
TEST_F(LayerTable, ARenamedLayerKeepsItsIdentity)
{
    // The rows keep their places while the dialog is edited: the toggle on kWallsRow reaches the
    // renamed layer, not the new "Walls".
    const int result = Run([](LayerDlg& d, QTableWidget* table) {
        TypeIntoCell(table, kWallsRow, LayerDlg::NameColumn, "Partitions");
        ClickButton(d, "newBtn");
        TypeIntoCell(table, 3, LayerDlg::NameColumn, "Walls");
        DoubleClickCell(table, kWallsRow, LayerDlg::OnColumn);
        ClickButton(d, "okBtn");
    });
    EXPECT_EQ(result, walls);  // the cursor stayed on the renamed row
    EXPECT_EQ(Layer(walls)->Name, "Partitions");
    EXPECT_TRUE(Layer(walls)->Locked);
    EXPECT_FALSE(Layer(walls)->On);
    const int added = Find("Walls");
    ASSERT_GE(added, 0);
    // The new "Walls" is a separate layer with its own id and the new-row defaults.
    EXPECT_NE(added, walls);
    EXPECT_FALSE(Layer(added)->Locked);
    EXPECT_EQ(Find("Partitions"), walls);
}

TEST_F(LayerTable, ARepeatedNameIsRefusedOnItsRowAndTheDialogStays)
{
    QString message;
    const int result = Run([&](LayerDlg& d, QTableWidget* table) {
        // The name differs from "Doors" only in case, and layer names are compared upper-cased, so
        // OK refuses it.
        TypeIntoCell(table, kWallsRow, LayerDlg::NameColumn, "doors");
        // Armed before OK; accepting the box returns to the dialog, which is still open with the
        // cursor on the refused row.
        auto box = OnNextModal<QMessageBox>([&](QMessageBox& b) {
            message = b.text();
            b.accept();
        });
        ClickButton(d, "okBtn");
        EXPECT_EQ(message, "Duplicate layer name not allowed");
        EXPECT_EQ(table->currentRow(), kWallsRow);
        EXPECT_TRUE(d.isVisible());
        ClickButton(d, "cancelBtn");
    });
    // Cancel writes nothing, so the name and the undo count are unchanged.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Layer(walls)->Name, "Walls");
    EXPECT_EQ(db.GetUndoCount(), undoSteps);
}

TEST_F(LayerTable, WithoutLineTypesTheLineTypeCellOffersOnlyAnEmptyEntry)
{
    {
        VexlorTransaction* t = db.StartTransaction();
        // The loop walks a copied vector of the names while it erases the line types.
        for (const QString& name : std::vector<QString>(t->GetLinetypeNames()))
            t->Erase(t->FindLinetype(name));
        ASSERT_TRUE(t->Commit());
    }
    Run([](LayerDlg& d, QTableWidget* table) {
        ClickButton(d, "newBtn");
        DoubleClickCell(table, 3, LayerDlg::LineTypeColumn);
        auto* box = qobject_cast<QComboBox*>(CellEditor(table));
        ASSERT_TRUE(box);
        // With no line types, the only entry is an empty one holding -1, and a new row then has no
        // line type instead of CONTINUOUS.
        EXPECT_EQ(box->count(), 1);
        EXPECT_EQ(box->itemText(0), "");
        EXPECT_EQ(box->itemData(0).toInt(), -1);
        EXPECT_EQ(d.RowLayer(3).GetLinetype(), -1);
        ClickButton(d, "cancelBtn");
    });
}

// "Material editor...." opens the material dialog nested in the layer dialog: the
// material made there is chosen in the cell and reaches the drawing only with the
// layer dialog's OK.
TEST_F(LayerTable, TheMaterialEditorEntryMakesAMaterialThatOnlyTheOuterOkKeeps)
{
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        Run([&](LayerDlg& d, QTableWidget* table) {
            // The nested material dialog adds a material, names it "Glass" and presses OK.
            auto editor = OnNextModal<MaterialDlg>([](MaterialDlg& m) {
                ClickButton(m, "addBtn");
                TypeInto(Control<QLineEdit>(m, "nameEdit"), "Glass");
                ClickButton(m, "okBtn");
            });
            DoubleClickCell(table, kDoorsRow, LayerDlg::MaterialColumn);
            auto* box = qobject_cast<QComboBox*>(CellEditor(table));
            ASSERT_TRUE(box);
            // The last entry of the material list opens the material editor.
            EXPECT_EQ(box->itemText(box->count() - 1), "Material editor....");
            ChooseEntry(box, "Material editor....");
            // Waits until the cell editor closes after the nested dialog returns.
            PumpUntil([&] { return !CellEditor(table); });
            EXPECT_EQ(table->item(kDoorsRow, LayerDlg::MaterialColumn)->text(), "Glass");
            // The material is shown in the cell but is not in the drawing before the outer OK.
            EXPECT_LT(db.GetNameTable(TableKind::Material).map.Get("GLASS", -1), 0);
            ClickButton(d, accept ? "okBtn" : "cancelBtn");
        });
        const int glass = db.GetNameTable(TableKind::Material).map.Get("GLASS", -1);
        // The material exists, and Doors uses it, only after the layer dialog's OK.
        EXPECT_EQ(glass >= 0, accept);
        EXPECT_EQ(Layer(doors)->GetMaterial(), accept ? glass : -1);
        EXPECT_FALSE(db.HasOpenTransaction());
    }
}

// A material renamed in the nested editor shows its new name in every row that
// uses it, not only in the row the editor was opened from.
TEST_F(LayerTable, AMaterialRenamedInTheNestedEditorIsRenamedInEveryRow)
{
    int steel = -1;
    {
        // Doors and Walls share one material, and "0" has none.
        TransactionGuard t(db.StartTransaction());
        steel = t->Add(std::make_unique<VexlorMaterial>("Steel", VexlorMaterial()));
        for (int id : {doors, walls})
            static_cast<VexlorLayer*>(t->GetWrite(id))->SetMaterial(steel);
        ASSERT_TRUE(t.Commit());
    }
    Run([&](LayerDlg& d, QTableWidget* table) {
        ASSERT_EQ(table->item(kWallsRow, LayerDlg::MaterialColumn)->text(), "Steel");
        // The nested dialog renames the selected material without adding one.
        auto editor = OnNextModal<MaterialDlg>([](MaterialDlg& m) {
            TypeInto(Control<QLineEdit>(m, "nameEdit"), "Iron");
            ClickButton(m, "okBtn");
        });
        DoubleClickCell(table, kDoorsRow, LayerDlg::MaterialColumn);
        auto* box = qobject_cast<QComboBox*>(CellEditor(table));
        ASSERT_TRUE(box);
        ChooseEntry(box, "Material editor....");
        // Waits until both the cell editor and the material dialog are gone before reading the
        // cells.
        PumpUntil([&] { return !CellEditor(table) && !ActiveModal<MaterialDlg>(); });
        for (int row : {kDoorsRow, kWallsRow})
            EXPECT_EQ(table->item(row, LayerDlg::MaterialColumn)->text(), "Iron") << row;
        EXPECT_EQ(table->item(kZeroRow, LayerDlg::MaterialColumn)->text(), "");
        ClickButton(d, "okBtn");
    });
    // The material keeps its id under the new name, so both layers still refer to it.
    EXPECT_EQ(db.GetObjectPtr(steel)->GetName(), "Iron");
    EXPECT_EQ(Layer(walls)->GetMaterial(), steel);
    EXPECT_EQ(Layer(doors)->GetMaterial(), steel);
}
