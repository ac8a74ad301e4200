#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <thread>

#include "DatabaseTestKit.h"
#include "common/TestUtil.h"
#include "common/ThreadGate.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorDocSettings.h"
#include "database/VexlorLayer.h"
#include "database/VexlorTransaction.h"

namespace {

class Transactions : public testing::Test {
protected:
    // Adds a point in its own transaction; returns its id.
    int addPoint(double x = 0)
    {
        VexlorTransaction* t = db.StartTransaction();
        int id = t->Add(std::make_unique<TestPoint>(gp_Pnt(x, 0, 0)));
        EXPECT_TRUE(t->Commit());
        return id;
    }
    double xOf(int id) { return static_cast<TestPoint*>(db.GetObjectPtr(id))->P.X(); }

    VexlorDatabase db;
};

TEST_F(Transactions, AddAndCommitStoresAtTheNextIdAndHandle)
{
    const int count = db.GetCount(), handle = db.GetNextHandle();
    int id = addPoint();
    EXPECT_EQ(id, count);
    EXPECT_EQ(db.GetHandleAt(id), handle);
    EXPECT_EQ(db.GetNextHandle(), handle + 1);
    EXPECT_EQ(db.GetUndoCount(), 1);
    EXPECT_EQ(db.GetObjectPtr(id)->GetLayer(), 4);  // the current layer
    EXPECT_EQ(db.GetObjectPtr(id)->GetOwner(), nullptr);
    EXPECT_FALSE(db.HasOpenTransaction());
}

TEST_F(Transactions, ReadOnlyCommitAddsNoStepButEmptiesRedo)
{
    addPoint();
    ASSERT_TRUE(db.Undo());
    ASSERT_EQ(db.GetRedoCount(), 1);
    VexlorTransaction* t = db.StartTransaction();
    ASSERT_TRUE(t->GetRead(4));
    t->Commit();
    EXPECT_EQ(db.GetUndoCount(), 0);
    EXPECT_EQ(db.GetRedoCount(), 0);
}

TEST_F(Transactions, CopiesAreMadeOnceAndErasureIsFinal)
{
    int id = addPoint();
    VexlorTransaction* t = db.StartTransaction();
    VexlorDbObject* w = t->GetWrite(id);
    EXPECT_NE(w, db.GetObjectPtr(id));
    EXPECT_EQ(t->GetWrite(id), w);
    EXPECT_EQ(t->GetRead(id), w);
    EXPECT_TRUE(t->Erase(id));
    EXPECT_FALSE(t->Erase(id));
    EXPECT_EQ(t->GetWrite(id), nullptr);
    EXPECT_EQ(t->GetRead(99), nullptr);
    t->Commit();
    t = db.StartTransaction();
    EXPECT_FALSE(t->Erase(id));  // erased in the store
    EXPECT_EQ(t->GetRead(id), nullptr);
    t->Abort();
}

TEST_F(Transactions, AddedThenChangedIsStoredOnceWithTheChange)
{
    VexlorTransaction* t = db.StartTransaction();
    int id = t->Add(std::make_unique<TestPoint>(gp_Pnt(1, 0, 0)));
    static_cast<TestPoint*>(t->GetWrite(id))->P.SetX(7);
    t->Commit();
    EXPECT_EQ(db.GetCount(), id + 1);
    EXPECT_EQ(xOf(id), 7);
}

TEST_F(Transactions, UndoAndRedoKeepIdsAndHandles)
{
    int id = addPoint(3);
    const int handle = db.GetHandleAt(id);
    // modify, then erase: three steps
    VexlorTransaction* t = db.StartTransaction();
    static_cast<TestPoint*>(t->GetWrite(id))->P.SetX(5);
    t->Commit();
    t = db.StartTransaction();
    t->Erase(id);
    t->Commit();
    ASSERT_EQ(db.GetUndoCount(), 3);

    ASSERT_TRUE(db.Undo());  // un-erase
    EXPECT_FALSE(db.GetObjectPtr(id)->IsErased());
    EXPECT_EQ(xOf(id), 5);
    ASSERT_TRUE(db.Undo());  // un-modify
    EXPECT_EQ(xOf(id), 3);
    ASSERT_TRUE(db.Undo());  // un-add
    EXPECT_TRUE(db.GetObjectPtr(id)->IsErased());
    EXPECT_FALSE(db.Undo());

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(db.Redo());
    EXPECT_FALSE(db.Redo());
    EXPECT_TRUE(db.GetObjectPtr(id)->IsErased());
    ASSERT_TRUE(db.Undo());
    EXPECT_FALSE(db.GetObjectPtr(id)->IsErased());
    EXPECT_EQ(xOf(id), 5);
    EXPECT_EQ(db.GetHandleAt(id), handle);
    EXPECT_EQ(db.GetCount(), id + 1);
}

TEST_F(Transactions, NewCommitEmptiesRedoAndAbortChangesNothingElse)
{
    int id = addPoint();
    addPoint();
    db.Undo();
    VexlorTransaction* t = db.StartTransaction();
    static_cast<TestPoint*>(t->GetWrite(id))->P.SetX(42);
    t->Add(std::make_unique<TestPoint>());
    t->Abort();
    EXPECT_EQ(db.GetCount(), id + 2);  // nothing appended
    EXPECT_EQ(xOf(id), 0);
    EXPECT_EQ(db.GetUndoCount(), 1);
    EXPECT_EQ(db.GetRedoCount(), 0);  // every end of a transaction empties redo
}

TEST_F(Transactions, UndoOfALayerChangeFiresAndKeepsOlderRedoSteps)
{
    for (double x : {1.0, 2.0})
        addPoint(x);
    VexlorTransaction* t = db.StartTransaction();
    t->GetLayer("0");
    static_cast<VexlorLayer*>(t->GetWrite(4))->SetColor(Color(255, 0, 0));
    t->Commit();
    int fired = 0;
    db.WhenLayersChanged = [&] {
        ++fired;
        // A handler that runs a short transaction must not cost us the redo steps.
        VexlorTransaction* inner = db.StartTransaction();
        if (inner)
            inner->Commit();
    };
    ASSERT_TRUE(db.Undo());
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(db.GetObjectPtr(4)->GetColor(), Color::White());
    ASSERT_TRUE(db.Undo());
    ASSERT_TRUE(db.Undo());
    EXPECT_EQ(db.GetRedoCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(db.Redo());
    EXPECT_EQ(db.GetObjectPtr(4)->GetColor(), Color(255, 0, 0));
}

TEST_F(Transactions, NamesThroughATransactionListTheRenamedLayerFirst)
{
    VexlorTransaction* t = db.StartTransaction();
    t->Add(std::make_unique<VexlorLayer>("Doors"));
    t->Commit();
    t = db.StartTransaction();
    static_cast<VexlorLayer*>(t->GetWrite(t->FindLayer("doors")))->Name = "Gates";
    EXPECT_EQ(t->GetLayerNames(), (std::vector<QString>{"Gates", "0"}));
    EXPECT_EQ(t->FindLayer("GATES"), 6);
    t->Abort();
    EXPECT_EQ(db.GetNameTable(TableKind::Layer).names, (std::vector<QString>{"0", "Doors"}));
}

TEST_F(Transactions, StoredValuesAndTheCurrentLayer)
{
    VexlorTransaction* t = db.StartTransaction();
    EXPECT_FALSE(t->GetStoredValue("CircleRadius").isValid());
    t->SetStoredValue("CircleRadius", QVariant());  // Null: nothing taken for writing
    t->SetCurrentLayerByName("0");                 // already current
    t->Commit();
    EXPECT_EQ(db.GetUndoCount(), 0);

    t = db.StartTransaction();
    t->SetStoredValue("CircleRadius", 5.0);
    t->Commit();
    EXPECT_EQ(db.GetUndoCount(), 1);
    t = db.StartTransaction();
    EXPECT_EQ(t->GetStoredValue("CircleRadius").toDouble(), 5.0);
    t->Abort();
}

TEST_F(Transactions, ChildReadNeverReplacesTheParentsChange)
{
    VexlorTransaction* parent = db.StartTransaction();
    static_cast<VexlorLayer*>(parent->GetWrite(4))->Name = "Renamed";
    VexlorTransaction* child = db.StartTransaction();
    EXPECT_EQ(static_cast<VexlorLayer*>(child->GetRead(4))->Name, "Renamed");
    ASSERT_TRUE(child->Commit());
    ASSERT_TRUE(parent->Commit());
    EXPECT_EQ(static_cast<VexlorLayer*>(db.GetObjectPtr(4))->Name, "Renamed");
    EXPECT_EQ(db.GetNameTable(TableKind::Layer).map.Get("RENAMED", -1), 4);
}

TEST_F(Transactions, ObjectAddedInTheParentAndChangedInTheChildStaysAdded)
{
    VexlorTransaction* parent = db.StartTransaction();
    int a = parent->Add(std::make_unique<TestPoint>(gp_Pnt(1, 0, 0)));
    VexlorTransaction* child = db.StartTransaction();
    static_cast<TestPoint*>(child->GetWrite(a))->P.SetX(9);
    int b = child->Add(std::make_unique<TestPoint>(gp_Pnt(2, 0, 0)));
    child->Commit();
    int c = parent->Add(std::make_unique<TestPoint>(gp_Pnt(3, 0, 0)));
    parent->Commit();
    EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{6, 7, 8}));
    ASSERT_EQ(db.GetCount(), 9);
    EXPECT_EQ(xOf(a), 9);
    EXPECT_EQ(xOf(b), 2);
    EXPECT_EQ(xOf(c), 3);
}

TEST_F(Transactions, ObjectAddedAndErasedInTheChainKeepsItsIdAndNeverComesBack)
{
    VexlorTransaction* parent = db.StartTransaction();
    int gone = parent->Add(std::make_unique<TestPoint>(gp_Pnt(1, 0, 0)));
    int kept = parent->Add(std::make_unique<TestPoint>(gp_Pnt(2, 0, 0)));
    VexlorTransaction* child = db.StartTransaction();
    ASSERT_TRUE(child->Erase(gone));
    child->Commit();
    parent->Commit();
    ASSERT_EQ(db.GetCount(), kept + 1);
    EXPECT_TRUE(db.GetObjectPtr(gone)->IsErased());
    EXPECT_EQ(xOf(kept), 2);
    db.Undo();
    db.Redo();
    EXPECT_TRUE(db.GetObjectPtr(gone)->IsErased());
    EXPECT_FALSE(db.GetObjectPtr(kept)->IsErased());
}

TEST_F(Transactions, OnlyTheInnermostTransactionEnds)
{
    VexlorTransaction* parent = db.StartTransaction();
    VexlorTransaction* child = db.StartTransaction();
    EXPECT_FALSE(parent->Commit());
    EXPECT_FALSE(parent->Abort());
    EXPECT_TRUE(child->Abort());
    EXPECT_TRUE(parent->Abort());
    EXPECT_FALSE(db.HasOpenTransaction());
}

TEST_F(Transactions, OnlyTheInnermostTransactionChanges)
{
    VexlorTransaction* parent = db.StartTransaction();
    VexlorTransaction* child = db.StartTransaction();
    EXPECT_EQ(parent->Add(std::make_unique<TestPoint>(gp_Pnt(1, 0, 0))), -1);
    EXPECT_EQ(parent->GetWrite(4), nullptr);
    EXPECT_FALSE(parent->Erase(4));
    const int id = child->Add(std::make_unique<TestPoint>(gp_Pnt(2, 0, 0)));
    EXPECT_EQ(id, 6);
    ASSERT_TRUE(child->Commit());
    ASSERT_TRUE(parent->Commit());
    ASSERT_EQ(db.GetCount(), 7);
    EXPECT_EQ(xOf(id), 2);
    EXPECT_FALSE(db.GetObjectPtr(4)->IsErased());
    EXPECT_EQ(db.GetNextHandle(), 7);
}

TEST_F(Transactions, UndoAndRedoAreRefusedWhileATransactionIsOpen)
{
    addPoint();
    VexlorTransaction* t = db.StartTransaction();
    EXPECT_FALSE(db.Undo());
    t->Abort();
    EXPECT_TRUE(db.Undo());
    t = db.StartTransaction();
    EXPECT_FALSE(db.Redo());
    t->Abort();
}

TEST_F(Transactions, TheGuiThreadCannotOpenOrNestWhileAWorkersIsOpen)
{
    ThreadGate gate;
    std::thread worker([&] {
        VexlorTransaction* t = db.StartTransaction();
        gate.Reach();
        EXPECT_TRUE(t && t->Commit());
    });
    ASSERT_TRUE(gate.WaitReached());
    EXPECT_EQ(db.StartTransaction(), nullptr);
    EXPECT_EQ(db.GetOpenTransactionCount(), 1);
    gate.Open();
    worker.join();
    VexlorTransaction* t = db.StartTransaction();  // free again once the worker committed
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->Commit());
}

// A display that holds the thread synchronising it at a gate.
class GatedDisplay : public RecordingDisplay {
public:
    void Batch(const std::function<void()>& work) override
    {
        if (gate)
            std::exchange(gate, nullptr)->Reach();
        RecordingDisplay::Batch(work);
    }
    ThreadGate* gate = nullptr;
};

// While one thread's commit, undo or redo still brings display and name maps in
// step with the store, no other thread writes, undoes or redoes.
TEST_F(Transactions, TheWriterSlotIsHeldUntilTheStoreDisplayAndNamesAgree)
{
    const std::pair<const char*, std::function<void()>> writers[] = {
        {"commit", [this] { addPoint(); }},
        {"undo", [this] { EXPECT_TRUE(db.Undo()); }},
        {"redo", [this] { EXPECT_TRUE(db.Redo()); }},
    };
    auto display = std::make_shared<GatedDisplay>();
    db.SetDisplay(display);
    addPoint();  // each case leaves the next one something to undo or redo
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        ThreadGate gate;
        display->gate = &gate;
        std::thread writer([&, write = write] {
            write();
            gate.Finish();
        });
        const bool reached = gate.WaitReached();
        EXPECT_TRUE(reached);
        EXPECT_EQ(db.StartTransaction(), nullptr);
        EXPECT_FALSE(db.Undo());
        EXPECT_FALSE(db.Redo());
        gate.Open();
        writer.join();
    }
    EXPECT_EQ(db.GetUndoCount(), 2);
    VexlorTransaction* t = db.StartTransaction();  // the slot is free again
    ASSERT_NE(t, nullptr);
    t->Abort();
}

// The GUI thread's short edits (the layer drop-down, a dialog) hold the slot
// for a moment; a worker's command that starts meanwhile waits its turn
// instead of being handed no transaction. Its UNDO waits the same way.
TEST_F(Transactions, AWorkerWaitsForTheGuiThreadsTransaction)
{
    const std::pair<const char*, std::function<bool()>> work[] = {
        {"transaction",
         [this] {
             VexlorTransaction* t = db.StartTransaction();
             return t && t->Add(std::make_unique<TestPoint>(gp_Pnt(2, 0, 0))) >= 0 && t->Commit();
         }},
        {"undo", [this] { return db.Undo(); }},
    };
    for (const auto& [name, run] : work) {
        SCOPED_TRACE(name);
        const int count = db.GetCount();
        VexlorTransaction* gui = db.StartTransaction();
        ASSERT_NE(gui, nullptr);
        const int guiId = gui->Add(std::make_unique<TestPoint>(gp_Pnt(1, 0, 0)));
        std::atomic<bool> done{false};
        bool ran = false;
        std::thread worker([&, run = run] {
            ran = run();
            done = true;
        });
        while (db.GetWaitingWriterCount() == 0 && !done)
            std::this_thread::yield();
        EXPECT_FALSE(done) << "the worker was turned away";
        EXPECT_TRUE(gui->Commit());
        worker.join();
        EXPECT_TRUE(ran);
        if (std::string(name) == "transaction") {
            EXPECT_EQ(db.GetCount(), count + 2);
            EXPECT_DOUBLE_EQ(xOf(guiId), 1);
            EXPECT_DOUBLE_EQ(xOf(guiId + 1), 2);
        } else {
            EXPECT_TRUE(db.GetObjectPtr(guiId)->IsErased());  // the GUI's step was the one undone
        }
    }
}

// A point that holds the committing thread at the moment the store takes it
// in (the store asks every object it takes in what kind it is).
class HeldPoint : public DbCloneable<HeldPoint, TestPoint> {
public:
    bool IsDocSettings() const override
    {
        if (gate)
            std::exchange(gate, nullptr)->Reach();
        return false;
    }
    mutable ThreadGate* gate = nullptr;
};

// While a commit or an UNDO puts objects into the store, a reader on another
// thread (the snap search under the mouse) cannot look at it; before and after,
// it can.
TEST_F(Transactions, TheStoreIsNotReadWhileItIsChanged)
{
    ThreadGate commitGate;
    int id = -1;
    ASSERT_TRUE(db.TryLockStoreRead().owns_lock());
    std::thread committer([&] {
        VexlorTransaction* t = db.StartTransaction();
        auto held = std::make_unique<HeldPoint>();
        HeldPoint* point = held.get();
        id = t->Add(std::move(held));
        point->gate = &commitGate;
        EXPECT_TRUE(t->Commit());
        commitGate.Finish();
    });
    ASSERT_TRUE(commitGate.WaitReached());
    EXPECT_FALSE(db.TryLockStoreRead().owns_lock());
    commitGate.Open();
    committer.join();
    EXPECT_TRUE(db.TryLockStoreRead().owns_lock());

    ThreadGate undoGate;
    auto* stored = static_cast<HeldPoint*>(db.GetObjectPtr(id));
    ASSERT_NE(stored, nullptr);
    stored->gate = &undoGate;
    std::thread undoer([&] {
        EXPECT_TRUE(db.Undo());
        undoGate.Finish();
    });
    const bool reached = undoGate.WaitReached();
    EXPECT_TRUE(reached);
    if (reached)
        EXPECT_FALSE(db.TryLockStoreRead().owns_lock());
    undoGate.Open();
    undoer.join();
    stored->gate = nullptr;
    EXPECT_TRUE(db.TryLockStoreRead().owns_lock());
}

// A change another thread commits while UNDO's change callbacks run is newer
// than the undone step: it empties the redo list, and REDO cannot undo it.
TEST_F(Transactions, AChangeMadeDuringUndosCallbacksEmptiesRedo)
{
    VexlorTransaction* t = db.StartTransaction();
    static_cast<VexlorLayer*>(t->GetWrite(4))->SetColor(Color(255, 0, 0));
    ASSERT_TRUE(t->Commit());
    ThreadGate gate;
    std::atomic<bool> first{true};
    db.WhenLayersChanged = [&] {
        if (first.exchange(false))
            gate.Reach();
    };
    std::thread worker([&] { EXPECT_TRUE(db.Undo()); });
    gate.WaitReached();
    VexlorTransaction* edit = db.StartTransaction();  // the layer drop-down turns "0" off
    ASSERT_NE(edit, nullptr);
    edit->SetLayerOn("0", false);
    ASSERT_TRUE(edit->Commit());
    gate.Open();
    worker.join();
    EXPECT_EQ(db.GetRedoCount(), 0);
    EXPECT_FALSE(db.Redo());
    EXPECT_FALSE(static_cast<VexlorLayer*>(db.GetObjectPtr(4))->On);
}

// The lengths of the undo and redo lists are read on one thread (the GUI's menu
// state) while a worker's commits, UNDO and REDO grow them past reallocations,
// move them and empty them: every length read is one the lists could have had.
// Read without the lists' lock, a length races with the worker's writes; the
// ThreadSanitizer run (scripts/test-threads.sh) reports that on every run, and a
// torn read shows here as a length out of range.
TEST_F(Transactions, UndoAndRedoCountsReadWhileAWorkerMovesStepsStayInRange)
{
    constexpr int kSteps = 40, kRounds = 25;
    StartBarrier start(2);
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread worker([&] {
        start.ArriveAndWait();
        for (int round = 0; round < kRounds; ++round) {
            // Each round begins after a read: a busy machine may not run the reader at once.
            for (const int before = reads; reads == before;)
                std::this_thread::yield();
            for (int i = 0; i < kSteps; ++i)  // a commit also empties the redo list
                addPoint(i);
            for (int i = 0; i < kSteps; ++i)
                db.Undo();
            for (int i = 0; i < kSteps; ++i)
                db.Redo();
            for (int i = 0; i < kSteps; ++i)
                db.Undo();
        }
        done = true;
    });
    start.ArriveAndWait();
    int outOfRange = 0;
    while (!done) {
        const int undo = db.GetUndoCount(), redo = db.GetRedoCount();
        outOfRange += (undo < 0 || undo > kSteps || redo < 0 || redo > kSteps) ? 1 : 0;
        ++reads;
    }
    worker.join();
    EXPECT_GE(reads, kRounds);
    EXPECT_EQ(outOfRange, 0);
    EXPECT_EQ(db.GetUndoCount(), 0);
    EXPECT_EQ(db.GetRedoCount(), kSteps);
}

TEST_F(Transactions, GuardAbortsWhatIsStillOpenAndToleratesAnEndedOne)
{
    {
        TransactionGuard g(db.StartTransaction());
        g->Add(std::make_unique<TestPoint>());
    }
    EXPECT_FALSE(db.HasOpenTransaction());
    EXPECT_EQ(db.GetCount(), 6);
    {
        TransactionGuard g(db.StartTransaction());
        db.AbortAllTransactions();  // e.g. a failed command cleaned up first
    }
    EXPECT_FALSE(db.HasOpenTransaction());
    TransactionGuard g(db.StartTransaction());
    g->Add(std::make_unique<TestPoint>());
    EXPECT_TRUE(g.Commit());
    EXPECT_EQ(db.GetCount(), 7);
}

}  // namespace
