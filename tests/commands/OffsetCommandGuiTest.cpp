// OFFSET in a real drawing: the remembered choice, distance and through-point
// modes, refused objects and distances, several pieces and kernel failures.
#include "ModifyCommandFixture.h"

#include <Standard_Failure.hxx>

#include "database/VexlorCircle.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// A line whose offset is several pieces (at y = 10, 20, 30), or a kernel failure.
class PiecesLine : public DbCloneable<PiecesLine, VexlorLine> {
public:
    PiecesLine(const gp_Pnt& a, const gp_Pnt& b, bool fail) : DbCloneable(a, b), Fail(fail) {}
    // OffsetToSide ignores both the distance and the side point: it returns the same three lines
    // from x 0 to 40 at y 10, 20 and 30, or throws Standard_Failure when Fail is set, so one class
    // covers both the several-pieces test and the kernel-failure test.
    EntityList OffsetToSide(double, const gp_Pnt&) const override
    {
        if (Fail)
            throw Standard_Failure("no offset");
        EntityList pieces;
        for (double y : {10., 20., 30.})
            pieces.push_back(std::make_unique<VexlorLine>(gp_Pnt(0, y, 0), gp_Pnt(40, y, 0)));
        return pieces;
    }
    bool Fail = false;
};

class OffsetCommandGuiTest : public ModifyCommandFixture {
protected:
    QString StoredChoice()
    {
        // Reads the remembered OffsetDistance value inside a transaction that is then aborted, so
        // the read adds no undo step; for example, after a run in Through mode it gives "Through".
        VexlorTransaction* t = Db().StartTransaction();
        const QVariant v = t->GetStoredValue("OffsetDistance");
        t->Abort();
        return v.toString();
    }
    // Clicks the entity at the point while "Select object" waits.
    void Pick(const gp_Pnt& p)
    {
        // Because the ASSERT sits in a void helper, a wrong prompt ends only Pick, not the test;
        // the streamed prompt shows what was asked instead.
        ASSERT_TRUE(WaitForPrompt("Select object : ")) << Prompt().toStdString();
        Click(PixelOf(p));
    }
};

TEST_F(OffsetCommandGuiTest, ANewDrawingOffersThroughAndOffsetsThroughAPoint)
{
    const int line = AddLine(gp_Pnt(0, 0, 0), gp_Pnt(40, 0, 0));
    const int undoBefore = Db().GetUndoCount();
    Start("OFFSET");
    // An empty answer takes the default shown in brackets, here Through.
    Answer("Offset distance or [Through] (Through) : ", "");
    Pick(gp_Pnt(20, 0, 0));
    ASSERT_TRUE(WaitForPrompt("Specify through point : "));
    EXPECT_EQ(SelectedCount(), 0);
    Type("5,3,0");
    // An empty answer at "Select object" goes back to the distance prompt instead of ending the
    // command.
    Answer("Select object : ", "");  // back to the distance
    Escape("Offset distance or [Through] (Through) : ");
    // Escape cancels the command, yet Finished is true because one offset was already committed.
    EXPECT_TRUE(Finished());  // cancelled, but an offset was made
    const std::vector<int> ids = EntityIds();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids.front(), line);
    // The through point (5,3,0) lies 3 units above the line, so the copy runs from (0,3,0) to
    // (40,3,0).
    EXPECT_TRUE(Near(LineAt(ids.back())->p1, gp_Pnt(0, 3, 0)));
    EXPECT_TRUE(Near(LineAt(ids.back())->p2, gp_Pnt(40, 3, 0)));
    EXPECT_EQ(Db().GetUndoCount(), undoBefore + 1);
    EXPECT_EQ(StoredChoice(), "Through");
}

TEST_F(OffsetCommandGuiTest, TheDistanceIsRememberedAlsoAfterSavingAndReloading)
{
    AddLine(gp_Pnt(0, 0, 0), gp_Pnt(40, 0, 0));
    Start("offset");
    Answer("Offset distance or [Through] (Through) : ", "5");
    Pick(gp_Pnt(20, 0, 0));
    // The side point (7,-1,0) lies below the line, so distance 5 puts the copy at y = -5.
    Answer("Specify point on side to offset : ", "7,-1,0");
    Escape("Select object : ");
    EXPECT_TRUE(Finished());
    ASSERT_EQ(EntityIds().size(), 2u);
    EXPECT_TRUE(Near(LineAt(EntityIds().back())->p1, gp_Pnt(0, -5, 0)));

    Start("OFFSET");
    // After the first run the bracketed default has become the distance, 5.
    Escape("Offset distance or [Through] (5) : ");
    EXPECT_FALSE(Finished());  // nothing made in this run

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = QDir(dir.path()).filePath("offset.vxd");
    ASSERT_TRUE(doc->SaveAs(file));
    CloseDocument();
    OpenDocument();
    ASSERT_TRUE(doc->Open(file));
    Start("OFFSET");
    // After the drawing is saved and reopened, the default is still 5, so the distance is kept in
    // the drawing file.
    Escape("Offset distance or [Through] (5) : ");
    EXPECT_FALSE(Finished());
}

TEST_F(OffsetCommandGuiTest, RefusesDistancesNotAboveZeroAndObjectsThatAreNoCurves)
{
    AddEntity(std::make_unique<TestBox>(gp_Pnt(50, 50, 0), 10.));
    Start("OFFSET");
    for (const char* d : {"0", "-3"}) {
        SCOPED_TRACE(d);
        // Each refused distance adds exactly one log line and asks the same prompt again, so the
        // count is compared with its value before the answer.
        const int before = int(Log().count("Distance must be > 0"));
        Answer("Offset distance or [Through] (Through) : ", d);
        ASSERT_TRUE(PumpUntil([&] { return Log().count("Distance must be > 0") == before + 1; }));
    }
    Answer("Offset distance or [Through] (Through) : ", "2");
    // The box is not a curve, so picking it only logs a refusal.
    Pick(gp_Pnt(55, 55, 0));
    ASSERT_TRUE(PumpUntil([&] { return LastLog() == "Can't offset this object"; }));
    Escape("Select object : ");
    EXPECT_FALSE(Finished());
    EXPECT_EQ(EntityIds().size(), 1u);
}

TEST_F(OffsetCommandGuiTest, ACircleOffsetTowardsAnOutsidePointGrows)
{
    AddEntity(std::make_unique<VexlorCircle>(gp_Ax3(), 10.));
    Start("OFFSET");
    Answer("Offset distance or [Through] (Through) : ", "10");
    Pick(gp_Pnt(0, 10, 0));
    // The outside point (25,0,0) grows the radius-10 circle to 10 + 10 = 20.
    Answer("Specify point on side to offset : ", "25,0,0");
    Pick(gp_Pnt(-20, 0, 0));  // the new circle
    // The centre lies inside the radius-20 circle, so it shrinks back to 20 - 10 = 10; radii[0] is
    // the original circle.
    Answer("Specify point on side to offset : ", "0,0,0");  // inside it: back to 10
    Escape("Select object : ");
    EXPECT_TRUE(Finished());
    std::vector<double> radii;
    for (int id : EntityIds())
        radii.push_back(dynamic_cast<const VexlorCircle&>(*Db().GetObjectPtr(id)).GetRadius());
    ASSERT_EQ(radii.size(), 3u);
    EXPECT_NEAR(radii[1], 20., 1e-9);
    EXPECT_NEAR(radii[2], 10., 1e-9);
}

TEST_F(OffsetCommandGuiTest, SeveralPiecesAreOneUndoStepAddedLastFirst)
{
    AddEntity(std::make_unique<PiecesLine>(gp_Pnt(0, 0, 0), gp_Pnt(40, 0, 0), false));
    const int undoBefore = Db().GetUndoCount();
    Start("OFFSET");
    Answer("Offset distance or [Through] (Through) : ", "2");
    Pick(gp_Pnt(20, 0, 0));
    // PiecesLine ignores distance 2 and this side point and always gives its three lines.
    Answer("Specify point on side to offset : ", "5,1,0");
    Escape("Select object : ");
    EXPECT_TRUE(Finished());
    const std::vector<int> ids = EntityIds();
    ASSERT_EQ(ids.size(), 4u);
    for (size_t i = 1; i < 4; ++i)  // the last piece has the lowest id
        EXPECT_NEAR(LineAt(ids[i])->p1.Y(), 40. - 10. * double(i), 1e-9);
    EXPECT_EQ(Db().GetUndoCount(), undoBefore + 1);
    // A single undo removes all three pieces.
    ASSERT_TRUE(Db().Undo());
    EXPECT_EQ(EntityIds().size(), 1u);
}

TEST_F(OffsetCommandGuiTest, AKernelFailureDropsTheOffsetAndAsksForAnotherObject)
{
    AddEntity(std::make_unique<PiecesLine>(gp_Pnt(0, 0, 0), gp_Pnt(40, 0, 0), true));
    const int undoBefore = Db().GetUndoCount();
    Start("OFFSET");
    Answer("Offset distance or [Through] (Through) : ", "2");
    Pick(gp_Pnt(20, 0, 0));
    Answer("Specify point on side to offset : ", "5,1,0");
    Escape("Select object : ");
    // The throw drops the offset: nothing is added, no undo step is recorded, and no transaction
    // is left open.
    EXPECT_FALSE(Finished());
    EXPECT_EQ(EntityIds().size(), 1u);
    EXPECT_EQ(Db().GetUndoCount(), undoBefore);
    EXPECT_FALSE(Db().HasOpenTransaction());
}

}  // namespace
