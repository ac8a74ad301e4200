// The table-editor rules through a small editor over layers: names and colours.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTableWidget>

#include "AppTestUtil.h"
#include "DialogTestKit.h"
#include "app/DialogRunner.h"
#include "app/Dialogs.h"
#include "app/LayerDlg.h"
#include "app/TableEditor.h"
#include "common/TestUtil.h"
#include "common/ThreadGate.h"
#include "database/VexlorLayer.h"

namespace {

// Edits and added rows use kGreen while the fixture's stored layers are red and blue, so a green
// layer after OK can only have come from the editor.
const Color kRed(255, 0, 0);
const Color kBlue(0, 0, 255);
const Color kGreen(0, 255, 0);

// Concrete editor whose rows are a plain vector that tests edit directly. The base class reads and
// writes data only through the overrides below: it counts and names rows, compares them with
// stored objects, writes changed ones and creates objects for new ones.
class LayerTableEditor : public TableEditor {
public:
    struct LayerRow {
        QString name;
        Color color;
    };

    // Rows are filled in the order ListObjects gives, so row i is the i-th listed object. With the
    // fixture's layers, row 0 is "0", row 1 is "Doors" and row 2 is "Walls". The data is read
    // through the editor's own transaction, which the base constructor has already opened.
    explicit LayerTableEditor(VexlorDatabase& db) : TableEditor(db, TableKind::Layer)
    {
        setWindowTitle("Layers");
        for (const ListedObject& o : ListObjects()) {
            const auto* layer = dynamic_cast<const VexlorLayer*>(GetTransaction()->Peek(o.id));
            rows.push_back({layer->Name, layer->LayerColor});
        }
    }

    // The match is exact and case-sensitive, so "hatch" and "HATCH" find different rows. The first
    // matching row wins, and -1 means no row has the name.
    int Row(const QString& name) const
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].name == name)
                return int(i);
        return -1;
    }

    // Indexes into this vector are the row numbers the base class passes to every override.
    std::vector<LayerRow> rows;
    // Reported as the selected row on OK. -1 means none, and then result() is -1 as well.
    int selected = -1;
    // Filled only while quietProblems is set; otherwise the base class shows each message.
    QStringList shownProblems;
    bool quietProblems = false;  // record problems instead of showing the box

protected:
    int GetRowCount() const override { return int(rows.size()); }
    QString GetRowName(int row) const override { return rows[size_t(row)].name; }
    int GetSelectedRow() const override { return selected; }
    // The base class calls this for the row it wants in view, for example the refused row 3 below.
    void ShowRow(int row) override { selected = row; }
    // A row counts as unchanged only when both its name, compared with case, and its colour equal
    // the stored layer's. Rows judged unchanged are not written, which is what keeps object
    // pointers and the undo count the same on an OK without edits.
    bool RowEquals(int row, const VexlorDbObject& stored) const override
    {
        const auto& layer = dynamic_cast<const VexlorLayer&>(stored);
        return layer.Name == rows[size_t(row)].name && layer.LayerColor == rows[size_t(row)].color;
    }
    void WriteRow(int row, VexlorDbObject& object) const override
    {
        auto& layer = dynamic_cast<VexlorLayer&>(object);
        layer.Name = rows[size_t(row)].name;
        layer.LayerColor = rows[size_t(row)].color;
    }
    // Used for rows that have no stored object yet, such as the appended "Walls" row in the rename
    // test.
    std::unique_ptr<VexlorDbObject> NewRowObject(int row) const override
    {
        auto layer = std::make_unique<VexlorLayer>(rows[size_t(row)].name);
        layer->LayerColor = rows[size_t(row)].color;
        return layer;
    }
    void ShowProblem(const QString& message) override
    {
        if (quietProblems)
            shownProblems << message;
        else
            TableEditor::ShowProblem(message);
    }
};

// A drawing with layers "0" (white), "Walls" (red) and "Doors" (blue).
class TableEditing : public testing::Test {
protected:
    // The fresh database already holds layer "0", which the ASSERT requires. undoSteps is read
    // after both additions, so each test measures only the undo steps it causes itself.
    void SetUp() override
    {
        walls = AddLayer("Walls", kRed);
        doors = AddLayer("Doors", kBlue);
        zero = db.GetNameTable(TableKind::Layer).map.Get("0", -1);
        ASSERT_GE(zero, 0);
        undoSteps = db.GetUndoCount();
    }

    // Each layer is added in its own transaction, committed at once, and the call returns the id
    // that Add gave it.
    int AddLayer(const QString& name, Color color)
    {
        VexlorTransaction* t = db.StartTransaction();
        auto layer = std::make_unique<VexlorLayer>(name);
        layer->LayerColor = color;
        const int id = t->Add(std::move(layer));
        t->Commit();
        return id;
    }

    const VexlorLayer* Layer(int id) const { return dynamic_cast<const VexlorLayer*>(db.GetObjectPtr(id)); }
    // Looks the name up upper-cased, so the search ignores case and gives -1 when no layer has the
    // name.
    int Find(const QString& name) const { return db.GetNameTable(TableKind::Layer).map.Get(name.toUpper(), -1); }

    VexlorDatabase db;
    int zero = -1, walls = -1, doors = -1;
    int undoSteps = 0;
};

}  // namespace

TEST_F(TableEditing, ListsSortedNamesInsideItsOwnTransaction)
{
    {
        // The inner block scopes the editor; its destructor runs before the check that no
        // transaction is left open.
        LayerTableEditor editor(db);
        // The names are sorted, "0" < "Doors" < "Walls", whatever order the layers were added in.
        EXPECT_EQ(editor.GetListedNames(), (std::vector<QString>{"0", "Doors", "Walls"}));
        EXPECT_TRUE(db.HasOpenTransaction());
        EXPECT_EQ(editor.GetTransaction(), db.GetInnermostTransaction());
    }
    EXPECT_FALSE(db.HasOpenTransaction());
}

TEST_F(TableEditing, OkWithoutChangesWritesNothing)
{
    // If these pointers are unchanged afterwards, no object was replaced by a write.
    const VexlorDbObject* before[] = {db.GetObjectPtr(zero), db.GetObjectPtr(walls), db.GetObjectPtr(doors)};
    // -100 can't be confused with -1 or with any object id.
    int result = -100;
    {
        LayerTableEditor editor(db);
        editor.selected = editor.Row("Walls");
        editor.accept();
        result = editor.result();
    }
    EXPECT_EQ(result, walls);
    EXPECT_EQ(db.GetUndoCount(), undoSteps);
    EXPECT_EQ(db.GetObjectPtr(zero), before[0]);
    EXPECT_EQ(db.GetObjectPtr(walls), before[1]);
    EXPECT_EQ(db.GetObjectPtr(doors), before[2]);
}

TEST_F(TableEditing, OnlyRowsThatDifferAreWritten)
{
    const VexlorDbObject* zeroBefore = db.GetObjectPtr(zero);
    const VexlorDbObject* wallsBefore = db.GetObjectPtr(walls);
    {
        LayerTableEditor editor(db);
        // Only the colour of row 1 changes, so exactly one object is written, in a single undo
        // step.
        editor.rows[size_t(editor.Row("Doors"))].color = kGreen;
        editor.accept();
        EXPECT_EQ(editor.result(), -1);  // no row selected
    }
    EXPECT_EQ(db.GetUndoCount(), undoSteps + 1);
    EXPECT_EQ(Layer(doors)->LayerColor, kGreen);
    EXPECT_EQ(db.GetObjectPtr(zero), zeroBefore);
    EXPECT_EQ(db.GetObjectPtr(walls), wallsBefore);
}

// Problems are ranked by the earliest row they involve. A duplicate counts from its first
// occurrence but is reported at its repeat. For {"A","","a"}, the pair (0,2) starts before the
// empty row 1, so row 2 is reported. For {"","A","a"}, the empty row 0 comes before the pair
// (1,2). Duplicates are found without regard to case, so "Dach" and "DACH" clash.
TEST_F(TableEditing, ValidationReportsTheFirstProblemInRowOrder)
{
    const struct {
        std::vector<QString> names;
        int row;
        const char* message;
    } cases[] = {
        {{"Red", "red"}, 1, "Duplicate layer name not allowed"},
        {{"A", "", "B"}, 1, "Empty layer name not allowed"},
        {{"A", "", "a"}, 2, "Duplicate layer name not allowed"},  // row 0's repeat comes first
        {{"", "A", "a"}, 0, "Empty layer name not allowed"},
        {{"A", "B", "C"}, -1, ""},
        {{"Dach", "x", "DACH"}, 2, "Duplicate layer name not allowed"},
    };
    // One editor serves every case; Validate looks only at the rows, which are replaced for each
    // case.
    LayerTableEditor editor(db);
    for (const auto& c : cases) {
        editor.rows.clear();
        for (const QString& n : c.names)
            editor.rows.push_back({n, kRed});
        const TableEditor::Problem p = editor.Validate();
        // The streamed name count shows which case failed.
        EXPECT_EQ(p.row, c.row) << c.names.size();
        EXPECT_EQ(p.message, c.message);
    }
    // The message wording comes from the table kind, so the same rules give the texture and
    // material texts.
    EXPECT_EQ(TableEditor::EmptyNameMessage(TableKind::Texture), "Empty texture name not allowed");
    EXPECT_EQ(TableEditor::DuplicateNameMessage(TableKind::Material), "Duplicate material name not allowed");
}

TEST_F(TableEditing, RefusedOkShowsTheMessageSelectsTheRowAndStaysOpen)
{
    QString boxText;
    {
        LayerTableEditor editor(db);
        // The editor is shown so that isVisible can tell whether accept closed it.
        editor.show();
        editor.rows.push_back({"walls", kGreen});  // repeats "Walls" ignoring case
        // The handler is set up before accept because the problem box is modal. It reads the text
        // and closes the box.
        auto answer = OnNextModal<QMessageBox>([&](QMessageBox& box) {
            boxText = box.text();
            box.done(QMessageBox::Ok);
        });
        editor.accept();
        EXPECT_EQ(boxText, "Duplicate layer name not allowed");
        // The appended row is index 3, after "0", "Doors" and "Walls", and the refusal brings it
        // into view.
        EXPECT_EQ(editor.selected, 3);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_FALSE(editor.IsCancelled());

        // Fixed, the next OK goes through with every edit kept.
        editor.rows[3].name = "Windows";
        editor.accept();
        EXPECT_FALSE(editor.isVisible());
        // The new layer's id is looked up in the editor's transaction while the editor still
        // exists.
        EXPECT_EQ(editor.result(), editor.GetTransaction()->FindLayer("Windows"));
    }
    const int windows = Find("Windows");
    ASSERT_GE(windows, 0);
    EXPECT_EQ(Layer(windows)->LayerColor, kGreen);
    // The refused attempt left the stored "Walls" untouched.
    EXPECT_EQ(Layer(walls)->Name, "Walls");
}

TEST_F(TableEditing, RenamedRowKeepsItsObjectAndANewRowWithTheOldNameIsAdded)
{
    {
        LayerTableEditor editor(db);
        // Renaming row 2 keeps its object, so the original walls id ends up named "Partitions".
        editor.rows[size_t(editor.Row("Walls"))].name = "Partitions";
        editor.rows.push_back({"Walls", kGreen});
        // Selects the appended row, whose new object takes the old name.
        editor.selected = 3;
        editor.accept();
        EXPECT_EQ(editor.result(), editor.GetTransaction()->FindLayer("Walls"));
        EXPECT_NE(editor.result(), walls);
    }
    EXPECT_EQ(Layer(walls)->Name, "Partitions");
    EXPECT_EQ(Layer(walls)->LayerColor, kRed);
    const int added = Find("Walls");
    ASSERT_GE(added, 0);
    EXPECT_NE(added, walls);
    EXPECT_EQ(Layer(added)->LayerColor, kGreen);
    // The rename and the addition together make one undo step.
    EXPECT_EQ(db.GetUndoCount(), undoSteps + 1);
}

// Each object keeps its own data under its new name, whatever order the rows
// are written in.
TEST_F(TableEditing, SwappedNamesStayWithTheirObjects)
{
    {
        LayerTableEditor editor(db);
        // After this line rows 1 and 2 are both named "Doors". Row returns the first match, so the
        // next line still finds row 1, the original Doors layer. Swapping the two lines would
        // rename the wrong row.
        editor.rows[size_t(editor.Row("Walls"))].name = "Doors";
        editor.rows[size_t(editor.Row("Doors"))].name = "Walls";
        editor.selected = 1;  // listed as "Doors"
        editor.accept();
        EXPECT_EQ(editor.result(), doors);
    }
    EXPECT_EQ(Layer(walls)->Name, "Doors");
    EXPECT_EQ(Layer(walls)->LayerColor, kRed);
    EXPECT_EQ(Layer(doors)->Name, "Walls");
    EXPECT_EQ(Layer(doors)->LayerColor, kBlue);
    EXPECT_EQ(Find("Doors"), walls);
    EXPECT_EQ(Find("Walls"), doors);
}

// Names that differ only in case can come from a file; each row still edits its own object.
TEST_F(TableEditing, StoredNamesEqualButForCaseEditTheirOwnObjects)
{
    // Find can't tell these two apart because it upper-cases names, so the checks below go by id.
    const int lower = AddLayer("hatch", kRed);
    const int upper = AddLayer("HATCH", kBlue);
    {
        LayerTableEditor editor(db);
        const int row = editor.Row("hatch");
        ASSERT_GE(row, 0);
        editor.rows[size_t(row)].name = "Hatch2";
        editor.selected = row;
        editor.accept();
        EXPECT_EQ(editor.result(), lower);
    }
    EXPECT_EQ(Layer(lower)->Name, "Hatch2");
    EXPECT_EQ(Layer(upper)->Name, "HATCH");
    EXPECT_EQ(Layer(upper)->LayerColor, kBlue);
}

TEST_F(TableEditing, CancelAndTheCloseBoxRollBack)
{
    for (const bool closeBox : {false, true}) {
        int result = -100;
        {
            LayerTableEditor editor(db);
            editor.show();
            // The change goes straight into the transaction's writable copy rather than into rows,
            // so only the rollback can undo it.
            editor.GetTransaction()->GetWriteAs<VexlorLayer>(walls)->Name = "Changed";
            if (closeBox)
                editor.close();
            else
                editor.reject();
            // Both reject and the close box count as cancel: the result is -1 and no undo step is
            // left.
            EXPECT_TRUE(editor.IsCancelled());
            result = editor.result();
        }
        EXPECT_EQ(result, -1);
        EXPECT_EQ(Layer(walls)->Name, "Walls");
        EXPECT_FALSE(db.HasOpenTransaction());
        EXPECT_EQ(db.GetUndoCount(), undoSteps);
    }
}

// An editor opened from another commits into the outer one's transaction: its
// changes reach the drawing only when the outer editor is accepted.
TEST_F(TableEditing, NestedEditorCommitsIntoTheOuterOne)
{
    for (const bool acceptOuter : {false, true}) {
        SCOPED_TRACE(acceptOuter);
        int progress = 0;
        {
            LayerTableEditor outer(db);
            // The progress hooks belong to the outer editor only. They fire once each, and only
            // when the outer editor is accepted.
            outer.WhenBeginProgress = [&](const QString& text) {
                EXPECT_EQ(text, "Updating view....");
                ++progress;
            };
            outer.WhenEndProgress = [&] { ++progress; };
            outer.show();
            {
                LayerTableEditor inner(db);
                // An editor opened while another's transaction is open gets a child of that
                // transaction.
                EXPECT_EQ(inner.GetTransaction()->GetParent(), outer.GetTransaction());
                inner.rows.push_back({"Inner", kGreen});
                inner.accept();
            }
            EXPECT_GE(outer.GetTransaction()->FindLayer("Inner"), 0);
            // The inner commit is visible in the outer transaction but not yet in the drawing.
            EXPECT_LT(Find("Inner"), 0);
            if (acceptOuter)
                outer.accept();
            else
                outer.close();
        }
        EXPECT_EQ(Find("Inner") >= 0, acceptOuter);
        EXPECT_EQ(progress, acceptOuter ? 2 : 0);
        EXPECT_FALSE(db.HasOpenTransaction());
    }
}

// A command's worker runs the editor through the dialog runner and gets the id.
TEST_F(TableEditing, WorkerRunsTheEditorThroughTheRunner)
{
    // The handler plays the person answering the editor that the runner shows.
    auto answer = OnNextModal<LayerTableEditor>([](LayerTableEditor& editor) {
        editor.rows.push_back({"Roof", kGreen});
        editor.selected = int(editor.rows.size()) - 1;
        editor.accept();
    });
    // These are atomics because the worker writes them while the GUI thread reads them.
    std::atomic<int> result{-100};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        result = RunDialog([&] { return std::make_unique<LayerTableEditor>(db); });
        finished = true;
    });
    // The GUI thread keeps processing events until the worker finishes, so the modal editor can be
    // shown and answered.
    PumpUntil([&] { return finished.load(); });
    worker.join();
    const int roof = Find("Roof");
    ASSERT_GE(roof, 0);
    EXPECT_EQ(result.load(), roof);
    EXPECT_FALSE(db.HasOpenTransaction());
}

// While a worker holds the drawing's writer slot, an editor the GUI thread opens
// would get no transaction: the person is told that the drawing is busy and no
// editor opens. Once the worker is done it opens as usual.
TEST_F(TableEditing, WhileAWorkerWritesAnEditorSaysTheDrawingIsBusyAndDoesNotOpen)
{
    TableTarget target;
    target.database = &db;
    ThreadGate gate;
    std::thread worker([&] {
        // The guard keeps the worker's transaction open until the gate is opened and the thread
        // ends.
        TransactionGuard t(db.StartTransaction());
        gate.Reach();
    });
    ASSERT_TRUE(gate.WaitReached());
    QString told;
    bool editorShown = false;
    auto box = OnNextModal<QMessageBox>([&](QMessageBox& b) {
        told = b.text();
        Click(b.button(QMessageBox::Ok));
    });
    auto editor = OnNextModal<LayerDlg>([&](LayerDlg& d) {
        editorShown = true;
        ClickButton(d, "cancelBtn");
    });
    // Only the busy box appears; the editor handler is never reached, and the result is -1.
    EXPECT_EQ(LayerDialog(target, QString()), -1);
    EXPECT_EQ(told, "The drawing is busy");
    EXPECT_FALSE(editorShown);
    gate.Open();
    worker.join();

    // After the join the worker's transaction is gone, so the editor opens with the three stored
    // layers.
    editor = OnNextModal<LayerDlg>([&](LayerDlg& d) {
        editorShown = true;
        EXPECT_EQ(d.Table()->rowCount(), 3);
        ClickButton(d, "cancelBtn");
    });
    EXPECT_EQ(LayerDialog(target, QString()), -1);
    EXPECT_TRUE(editorShown);
    EXPECT_FALSE(db.HasOpenTransaction());
}
