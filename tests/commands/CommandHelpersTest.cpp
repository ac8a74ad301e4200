// The helpers every command uses: adding a new entity as one undo step, and the
// stored values, on a real (headless) drawing and its worker.
#include "CommandFixture.h"

#include <Standard_Failure.hxx>

#include <atomic>
#include <limits>

#include <BRepPrimAPI_MakeBox.hxx>

#include "commands/NewEntity.h"
#include "commands/SolidCommandKit.h"
#include "commands/StoredValues.h"
#include "database/VexlorLine.h"
#include "database/VexlorSelection.h"
#include "database/VexlorShape.h"
#include "database/VexlorTransaction.h"

// Runs code on the worker as a registered command and writes stored values in transactions of
// their own.
class CommandHelpersTest : public CommandFixture {
protected:
    void StoreValue(const QString& key, const QVariant& value)
    {
        // A transaction of its own, so each stored value is one undo step.
        VexlorTransaction* t = Db().StartTransaction();
        ASSERT_TRUE(t);
        t->SetStoredValue(key, value);
        t->Commit();
    }

    // Runs the body as a command on the worker and waits for it.
    void RunOnWorker(const TestCommand& body)
    {
        // Registers the body under one name each call, so the last body given is the one that
        // runs.
        RegisterTestCommand("TESTHELPERS", body);
        Type("testhelpers");
        ASSERT_TRUE(WaitIdle());
    }
};

TEST_F(CommandHelpersTest, AKernelFailureWhileBuildingLeavesNoTransactionOpen)
{
    const int undo = Db().GetUndoCount();
    std::atomic<int> checks{0};
    RunOnWorker([&](VexlorDocument* d) {
        // The builder throws, so CommitNewEntity refuses, logs "*Invalid input*" and must leave no
        // transaction open.
        const bool refused = CommitNewEntity(d, []() -> std::unique_ptr<VexlorEntity> {
            throw Standard_Failure("degenerate");
        });
        if (!refused && !d->GetDatabase().HasOpenTransaction())
            ++checks;
        // The second call adds the line and its stored value through the same transaction.
        const bool added = CommitNewEntity(
            d, [] { return std::make_unique<VexlorLine>(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)); },
            [](VexlorTransaction& t) { t.SetStoredValue("Probe", 1.5); });
        if (added && !d->GetDatabase().HasOpenTransaction())
            ++checks;
        return true;
    });
    // An atomic, because the body runs on the worker; 2 means both commits closed their
    // transactions.
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(LastLog(), "*Invalid input*");
    EXPECT_EQ(Db().GetUndoCount(), undo + 1);  // only the line, with its stored value
    EXPECT_EQ(Live<VexlorLine>().size(), 1u);
    ASSERT_TRUE(Db().Undo());
    EXPECT_TRUE(Live<VexlorLine>().empty());
}

TEST_F(CommandHelpersTest, StoredNumbersAreReadAsFiniteDoublesOrNull)
{
    const struct {
        QVariant stored;
        QVariant read;
    } cases[] = {
        {QVariant(), QVariant()},
        {QVariant(12.5), QVariant(12.5)},
        {QVariant(QString("7")), QVariant(7.)},
        {QVariant(QString("Through")), QVariant()},
        {QVariant(QString("nan")), QVariant()},
        {QVariant(QString("inf")), QVariant()},
        {QVariant(std::numeric_limits<double>::quiet_NaN()), QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        StoreValue("CircleRadius", c.stored);
        // Starts at -1 so a result that was never assigned can't pass as an expected null.
        QVariant read(-1.);
        RunOnWorker([&](VexlorDocument* d) {
            read = ReadStoredNumber(d, "CircleRadius");
            return true;
        });
        // Valid results are compared as doubles: stored "7" must read as 7.0, while non-numeric
        // text, "nan", "inf" and a NaN read as null.
        EXPECT_EQ(read.isValid(), c.read.isValid());
        if (c.read.isValid()) {
            EXPECT_EQ(read.toDouble(), c.read.toDouble());
        }
    }
}

TEST_F(CommandHelpersTest, ReadingAStoredValueEmptiesTheRedoList)
{
    StoreValue("CircleRadius", 3.);
    // Undoing the stored value leaves one redo step for the read to clear.
    ASSERT_TRUE(Db().Undo());
    ASSERT_EQ(Db().GetRedoCount(), 1);
    RunOnWorker([](VexlorDocument* d) {
        ReadStoredNumber(d, "CircleRadius");
        return true;
    });
    EXPECT_EQ(Db().GetRedoCount(), 0);
    // The read also closes whatever transaction it opened.
    EXPECT_FALSE(Db().HasOpenTransaction());
}

// A solid that counts its copies.
class CountedShape : public DbCloneable<CountedShape, VexlorShape> {
public:
    explicit CountedShape(const TopoDS_Shape& shape) : DbCloneable(shape) {}
    // Only the copy constructor counts, and the counter is atomic because copies may be made on
    // the worker.
    CountedShape(const CountedShape& other) : DbCloneable(other) { ++copies; }
    static inline std::atomic<int> copies{0};
};

// Sorting a selection reads each object's class; it copies no solid to do so.
TEST_F(CommandHelpersTest, ClassifyingASelectionCopiesNoSolid)
{
    const int solid = AddEntity(std::make_unique<CountedShape>(BRepPrimAPI_MakeBox(10., 10., 10.).Solid()));
    const int line = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)));
    // Reset after both adds, so copies made while adding are not counted against the
    // classification.
    CountedShape::copies = 0;
    SelectionClasses classes;
    RunOnWorker([&](VexlorDocument* d) {
        // One solid and one line, which must come back split into solids and others.
        classes = ClassifySelection(d, VexlorSelection().Add(solid).Add(line));
        return true;
    });
    EXPECT_EQ(classes.solids, std::vector<int>{solid});
    EXPECT_EQ(classes.others, std::vector<int>{line});
    EXPECT_EQ(CountedShape::copies, 0);
}
