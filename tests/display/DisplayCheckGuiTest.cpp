// The check that a drawing's display shows exactly its live entities on layers
// that are on, against a real interactive context.
#include <gtest/gtest.h>

#include <AIS_InteractiveContext.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <V3d_Viewer.hxx>

#include "database/VexlorDatabase.h"
#include "database/VexlorLayer.h"
#include "database/VexlorLine.h"
#include "database/VexlorShape.h"
#include "database/VexlorTransaction.h"
#include "display/CurveBatch.h"
#include "display/DisplayCheck.h"
#include "display/DrawingDisplay.h"
#include "display/EntityOwner.h"

#include <functional>

namespace {

// One OpenGl_GraphicDriver, made with a null display connection, is shared by every context
// through the static; each call makes a new viewer and context on it.
Handle(AIS_InteractiveContext) NewContext()
{
    static Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(Handle(Aspect_DisplayConnection)(), false);
    Handle(V3d_Viewer) viewer = new V3d_Viewer(driver);
    return new AIS_InteractiveContext(viewer);
}

class DisplayCheckTest : public testing::Test {
public:
    // Three kinds of entity the check must accept: a two-point line, a zero-length line that draws
    // nothing, and a box solid.
    void SetUp() override
    {
        // The display is attached before the transaction, so its commit shows all three.
        db.SetDisplay(display);
        VexlorTransaction* t = db.StartTransaction();
        line = t->Add(std::make_unique<VexlorLine>(gp_Pnt(0, 0, 0), gp_Pnt(1, 1, 0)));
        point = t->Add(std::make_unique<VexlorLine>(gp_Pnt(2, 2, 0), gp_Pnt(2, 2, 0)));  // nothing to draw
        box = t->Add(std::make_unique<VexlorShape>(BRepPrimAPI_MakeBox(1, 2, 3).Shape()));
        ASSERT_TRUE(t->Commit());
    }
    void TearDown() override { db.SetDisplay(nullptr); }

    // An empty list means the display agrees with the database; each fault is a message, matched
    // by substring in Mentions.
    std::vector<QString> Check() { return CheckDisplay(db, *display); }
    static bool Mentions(const std::vector<QString>& faults, const char* text)
    {
        for (const QString& f : faults)
            if (f.contains(QLatin1String(text)))
                return true;
        return false;
    }

    // BatchOf and SlotOf let the break cases change a batch behind the display's back.
    Handle(CurveBatch) Batch(int id) const { return display->BatchOf(id); }
    int Slot(int id) const { return display->SlotOf(id); }

    // Members are built in declaration order, so context exists before display is made from it.
    Handle(AIS_InteractiveContext) context = NewContext();
    std::shared_ptr<DrawingDisplay> display = std::make_shared<DrawingDisplay>(context);
    VexlorDatabase db;
    int line = -1, point = -1, box = -1;
    // Holds an owner past the break so the check can find one standing for an erased entity; each
    // test releases it at its end.
    Handle(SelectMgr_EntityOwner) held;
};

TEST_F(DisplayCheckTest, WhatTheTransactionsShowPasses)
{
    EXPECT_TRUE(Check().empty());
    // A selection, a change of shape and of look, a curve erased while selected.
    VexlorTransaction* more = db.StartTransaction();
    const int second = more->Add(std::make_unique<VexlorLine>(gp_Pnt(0, 5, 0), gp_Pnt(3, 5, 0)));
    ASSERT_TRUE(more->Commit());
    // Two curves and the solid are selected through their owners before the changes below.
    context->AddOrRemoveSelected(display->OwnerOf(line), false);
    context->AddOrRemoveSelected(display->OwnerOf(second), false);
    context->AddOrRemoveSelected(display->OwnerOf(box), false);
    EXPECT_TRUE(Check().empty()) << Check().front().toStdString();
    more = db.StartTransaction();
    // The line's points and the second curve's colour change in one transaction while both are
    // selected.
    static_cast<VexlorLine*>(more->GetWrite(line))->p2 = gp_Pnt(4, 4, 0);
    more->GetWrite(second)->SetColor(Color(0, 255, 0));
    ASSERT_TRUE(more->Commit());
    EXPECT_TRUE(Check().empty()) << Check().front().toStdString();
    more = db.StartTransaction();
    // The second curve is erased while still selected.
    more->Erase(second);
    ASSERT_TRUE(more->Commit());
    EXPECT_TRUE(Check().empty()) << Check().front().toStdString();
    context->ClearSelected(false);
    EXPECT_TRUE(Check().empty()) << Check().front().toStdString();
    VexlorTransaction* t = db.StartTransaction();
    // Erasing the line and turning layer "0" off in one transaction; the undo after must bring the
    // display back into agreement too.
    t->Erase(line);
    t->SetLayerOn("0", false);
    ASSERT_TRUE(t->Commit());
    EXPECT_TRUE(Check().empty());
    ASSERT_TRUE(db.Undo());
    EXPECT_TRUE(Check().empty());
}

// The drawing's first curve sets the origin the batches draw from; a curve far
// from it is kept to what a float holds of its offset, which is all the check asks.
TEST_F(DisplayCheckTest, ACurveFarFromTheDrawingsOriginPasses)
{
    // A database and display of its own, so the curve at 3e8 is the first and sets the origin.
    VexlorDatabase far;
    auto farDisplay = std::make_shared<DrawingDisplay>(context);
    far.SetDisplay(farDisplay);
    VexlorTransaction* t = far.StartTransaction();
    t->Add(std::make_unique<VexlorLine>(gp_Pnt(3e8, 0, 0), gp_Pnt(3e8 + 1, 0, 0)));
    // This curve lies about 3e8 from that origin, so its points are held as float offsets.
    t->Add(std::make_unique<VexlorLine>(gp_Pnt(0.1, 0.2, 0), gp_Pnt(0.3, 0.4, 0)));
    ASSERT_TRUE(t->Commit());
    const std::vector<QString> faults = CheckDisplay(far, *farDisplay);
    EXPECT_TRUE(faults.empty()) << faults.front().toStdString();
    far.SetDisplay(nullptr);
}

TEST_F(DisplayCheckTest, AnErasedEntityStillShownIsFound)
{
    // Set on the object directly, not through a transaction, so the display never learns of it.
    db.GetObjectPtr(box)->SetErased(true);  // behind the display's back
    EXPECT_TRUE(Mentions(Check(), "is shown but is erased"));
}

TEST_F(DisplayCheckTest, AnEntityShownOnALayerThatIsOffIsFound)
{
    // The entity's layer is looked up by its id and switched off directly, leaving the line shown.
    static_cast<VexlorLayer*>(db.GetObjectPtr(db.GetObjectPtr(line)->GetLayer()))->On = false;
    EXPECT_TRUE(Mentions(Check(), "on a layer that is off"));
}

TEST_F(DisplayCheckTest, ALiveEntityNotShownIsFound)
{
    // As a change hides them: the update follows (the pick data is made anew).
    display->Batch([&] {
        display->Hide(line);
        display->Update();
    });
    EXPECT_TRUE(Mentions(Check(), "not shown"));
    display->Batch([&] {
        display->Hide(box);
        display->Update();
    });
    // One fault for each entity hidden while live.
    EXPECT_EQ(Check().size(), 2u);
}

// Each invariant broken once behind the display's back, and the message that says so.
struct BreakCase {
    // message is a substring the check's faults must contain once breakIt has run.
    const char* name;
    std::function<void(DisplayCheckTest&)> breakIt;
    const char* message;
};
const BreakCase kBreaks[] = {
    {"SlotFreedUnderItsCurve",
     [](DisplayCheckTest& f) { f.Batch(f.line)->Remove(f.Slot(f.line)); }, "in its batch holds -1"},
    {"CurveReshapedWithoutANewDrawing",
     [](DisplayCheckTest& f) { static_cast<VexlorLine*>(f.db.GetObjectPtr(f.line))->p2 = gp_Pnt(7, 1, 0); },
     "is drawn at points that are not its own"},
    {"SlotNoEntityIsPlacedIn",
     [](DisplayCheckTest& f) { f.Batch(f.line)->Add(f.box, {{gp_Pnt(0, 0, 0), gp_Pnt(9, 9, 0)}}); },
     "where it is not placed"},
    {"PickDataOlderThanTheCurves",
     [](DisplayCheckTest& f) { f.Batch(f.line)->Replace(f.Slot(f.line), {{gp_Pnt(0, 0, 0), gp_Pnt(0.5, 0.5, 0), gp_Pnt(1, 1, 0)}}); },
     "segments, not the 2 it draws"},
    {"OwnerKeptForAnErasedCurve",
     [](DisplayCheckTest& f) {
         // The owner is taken while the line is live; the erase after leaves it standing for an
         // erased entity.
         f.held = f.display->OwnerOf(f.line);
         f.db.GetObjectPtr(f.line)->SetErased(true);
     },
     "an owner stands for object"},
    {"SelectedSolidErased",
     [](DisplayCheckTest& f) {
         f.context->AddOrRemoveSelected(f.display->OwnerOf(f.box), false);
         f.db.GetObjectPtr(f.box)->SetErased(true);
     },
     "is selected but is erased"},
    {"SelectedCurveNotHighlighted",
     [](DisplayCheckTest& f) {
         f.context->AddOrRemoveSelected(f.display->OwnerOf(f.line), false);
         // The owner stays selected in the context while its batch stops drawing it as selected.
         f.Batch(f.line)->HideSelected(f.Slot(f.line), f.line);
     },
     "is selected but not shown selected"},
    {"HighlightedButNotSelected",
     [](DisplayCheckTest& f) {
         // Drawn as selected, though the context's selection was never changed.
         f.Batch(f.line)->ShowSelected(f.Slot(f.line), f.line, f.context->MainPrsMgr(),
                                            Quantity_Color(Quantity_NOC_CYAN1));
     },
     "is shown selected but is not selected"},
    {"DrawnCurveMovedToABatchNotShown",
     [](DisplayCheckTest& f) {
         VexlorDbObject& entity = *f.db.GetObjectPtr(f.line);
         entity.SetColor(Color(255, 0, 0));  // a look of its own: another batch
         // Show runs without the Update that would show the new batch.
         f.display->Batch([&] { f.display->Show(f.line, entity); });  // the update that shows it left out
     },
     "waits to be shown with curves another batch drew before"},
    {"OwnerMarkedSelectedOutsideTheSelection",
     [](DisplayCheckTest& f) {
         f.held = f.display->OwnerOf(f.line);
         // Marked on the owner alone; the context's selection is untouched.
         f.held->SetSelected(true);
     },
     "says selected, the selection does not"},
};

void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.name; }

class DisplayCheckBreaks : public DisplayCheckTest, public testing::WithParamInterface<BreakCase> {};

TEST_P(DisplayCheckBreaks, TheBrokenInvariantIsFound)
{
    // The fixture must pass before the break, so any fault comes from breakIt.
    ASSERT_TRUE(Check().empty());
    GetParam().breakIt(*this);
    const std::vector<QString> faults = Check();
    EXPECT_TRUE(Mentions(faults, GetParam().message))
        << (faults.empty() ? std::string("no fault") : faults.front().toStdString());
    // The selection is cleared and the held owner released before TearDown detaches the display.
    context->ClearSelected(false);
    held.Nullify();
}

// Each case's test is named after its name field.
INSTANTIATE_TEST_SUITE_P(Each, DisplayCheckBreaks, testing::ValuesIn(kBreaks),
                         [](const testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

}  // namespace
