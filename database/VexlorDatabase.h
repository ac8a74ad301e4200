#pragma once
// The in-memory drawing: owns every object, hands out handles, keeps the name
// maps of the table objects, records undo steps and keeps the display in step
// with the store. Every change goes through a VexlorTransaction.
#include <array>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

#include <QString>

#include "database/DisplaySink.h"
#include "database/VexlorDbObject.h"
#include "support/OrderedSet.h"

class VexlorTransaction;
class XmlIO;
class ObjectPairSource;

enum class TableKind { Layer = 0, Linetype = 1, Texture = 2, Material = 3 };
constexpr int TableKindCount = 4;

// The name table an object is listed in (a TableKind), or -1.
int TableKindOf(const VexlorDbObject& object);

struct NameTable {
    NameMap map;                 // upper-cased name -> id, id order, first wins
    std::vector<QString> names;  // the same names with their case kept
    bool changed = false;
};

// The versions one committed top-level transaction replaced.
struct TransactionEntry {
    enum State { Read = 0, Added = 1, Erased = 2, Modified = 3 };
    int state = Read;
    int id = -1;
    std::unique_ptr<VexlorDbObject> object;
};
using UndoStep = std::vector<TransactionEntry>;

// Handles run from 0 to kHandleLimit - 1; a counter at kHandleLimit has none
// left to give (handles are never reused, and the counter must not wrap).
constexpr int kHandleLimit = INT_MAX;

class VexlorDatabase {
public:
    VexlorDatabase();  // a new drawing: four line types, layer "0", the settings
    ~VexlorDatabase();
    VexlorDatabase(const VexlorDatabase&) = delete;
    VexlorDatabase& operator=(const VexlorDatabase&) = delete;

    std::function<void(int, int)> WhenProgress;
    std::function<void()> WhenSettingsChanged, WhenLayersChanged, WhenLinetypesChanged,
        WhenTexturesChanged, WhenMaterialsChanged;

    // ---- the store
    int GetCount() const { return int(objects_.size()); }
    // The object at an id (erased ones too), null outside 0..count-1.
    VexlorDbObject* GetObjectPtr(int id) const;
    int GetHandleAt(int id) const;  // -1 outside the store
    int GetNextHandle() const { return nextHandle_; }
    int GetSettingsId() const { return settingsId_; }
    const NameTable& GetNameTable(TableKind kind) const { return tables_[size_t(kind)]; }

    // ---- transactions, undo and redo
    // One writer at a time: the thread of the open top-level transaction holds
    // the writer slot until its commit has reached the store, the display and
    // the name maps; UNDO and REDO hold it while they walk a step. Meanwhile
    // a worker thread waits its turn, and the GUI thread is refused: it never
    // waits for a worker, which may itself be waiting for the GUI thread.
    //
    // A transaction nested in the innermost open one. Null on the GUI thread
    // when another thread holds the writer slot.
    VexlorTransaction* StartTransaction();
    bool HasOpenTransaction() const;
    int GetOpenTransactionCount() const;
    VexlorTransaction* GetInnermostTransaction() const;
    VexlorTransaction* FindOpenTransaction(uint64_t serial) const;
    // Aborts every open transaction, innermost first (used after a failed command).
    void AbortAllTransactions();
    // Refused (false) while a transaction is open, on the GUI thread while
    // another thread holds the writer slot, or when the list is empty.
    bool Undo();
    bool Redo();
    // Counts the changes made to the store: committed steps, undos and redos.
    // Any thread; a drawing compares it with the count it last read or wrote.
    uint64_t GetChangeCount() const { return changeCount_.load(); }
    // Any thread: a worker's commit, UNDO or REDO may be changing the lists.
    int GetUndoCount() const;
    int GetRedoCount() const;
    // Threads waiting for the writer slot just now.
    int GetWaitingWriterCount() const;
    // A thread that is not the writer (the GUI thread's snap search while a
    // command waits for a point) reads the store under this lock. Commits,
    // UNDO, REDO and loading change the store only under its exclusive side,
    // which they never hold while waiting for the GUI thread.
    std::shared_lock<std::shared_mutex> LockStoreRead() const { return std::shared_lock(storeLock_); }
    // Not owned while the store is being changed: for readers that would
    // rather skip a look than wait (the snap marker under a moving mouse).
    std::shared_lock<std::shared_mutex> TryLockStoreRead() const
    {
        return std::shared_lock(storeLock_, std::try_to_lock);
    }

    // ---- display
    // Hides every entity in the previous display and shows them in the new one
    // (none: the drawing is shown nowhere).
    void SetDisplay(std::shared_ptr<DisplaySink> sink);
    DisplaySink* GetDisplay() const { return display_.get(); }
    void SyncDisplay(const IdSet& ids);
    void SyncDisplayAll();  // after reading a file: every entity, no widening

    // ---- change tracking and fix-ups
    void MarkChanged(const VexlorDbObject& object, int id);
    void CollectDependents(IdSet& ids);
    void RebuildNameMaps();  // rebuilds the flagged maps, then fires their callbacks
    void ClearObjects();
    void ResolveHandles();

    // Used by the transactions and the file reader.
    int AppendObject(std::unique_ptr<VexlorDbObject> object);  // keyed by its handle
    std::unique_ptr<VexlorDbObject> SwapObject(int id, std::unique_ptr<VexlorDbObject> object);
    bool HandlesExhausted() const { return nextHandle_ >= kHandleLimit; }
    int TakeNextHandle() { return nextHandle_++; }  // callers check HandlesExhausted first
    void EndTransaction();
    void PushUndoStep(UndoStep step);

    // ---- the drawing file (DatabaseXml.cpp)
    // `NextHandle`, then `Objects`. Reading builds a fresh store and takes it in
    // only when the whole document was read (an XmlError or kernel failure leaves
    // this database untouched); then it resolves the handles and shows every entity.
    void Xmlize(XmlIO& io);
    // The `Objects` pairs in id order, erased objects skipped. Reading empties
    // this store first: the loader runs it on a fresh database.
    void XmlizeObjects(XmlIO& io);
    // Reading as Xmlize does, from the pairs of a drawing file being read.
    void Read(ObjectPairSource& pairs);
    // Takes in a whole drawing that was read into another database (its handles
    // resolved there), as Read would have taken it in; `read` keeps this store's
    // former objects.
    void TakeDrawingFrom(VexlorDatabase& read);

private:
    void readObjects(ObjectPairSource& pairs);
    void readStore(ObjectPairSource& pairs);
    void repairHandles(int nextHandleRead);
    void takeStoreFrom(VexlorDatabase& read);
    void rebuildAllNameMaps();
    void showRead();

private:
    friend class VexlorTransaction;
    friend class WriterHold;
    bool claimWriter();
    void releaseWriter();
    // Under stackLock_: false when the slot is another thread's and this one
    // may not wait for it; otherwise waits until it is free or this thread's.
    bool awaitWriterSlot(std::unique_lock<std::recursive_mutex>& lock);
    void freeWriterSlot();  // under stackLock_
    std::unique_lock<std::shared_mutex> lockStoreWrite() { return std::unique_lock(storeLock_); }

    // Which change flags a rebuild of the name maps found set.
    struct NameMapChanges {
        bool settings = false;
        std::array<bool, TableKindCount> tables{};
    };
    NameMapChanges rebuildNameTables();
    void fireChangeCallbacks(const NameMapChanges& changes);
    // Fires them with the redo list set aside: the short transactions of
    // their handlers must not empty it; a change committed meanwhile does.
    void fireChangeCallbacksKeepingRedo(const NameMapChanges& changes);

    // The entity at the id when the display is to show it: not erased, its layer on.
    VexlorDbObject* entityToShow(int id) const;
    // Meshes the shapes of the entities to show, all at once on all cores, ahead
    // of the display's preparation of each.
    void meshShapesToShow(const IdSet& ids) const;
    void meshAllShapesToShow() const;
    void prepareForDisplay(int id);
    void syncEntity(int id);
    void showEntity(int id, VexlorDbObject& object);
    IdSet walkStep(UndoStep& step, bool backwards);
    bool moveStep(std::vector<UndoStep>& from, std::vector<UndoStep>& to, bool backwards);
    bool countChange(bool changed);
    bool isLayerOn(int layerId) const;

    std::vector<std::unique_ptr<VexlorDbObject>> objects_;
    int nextHandle_ = 0;
    std::vector<std::unique_ptr<VexlorTransaction>> transactions_;
    std::thread::id writer_;  // the thread holding the writer slot, if any
    int writerHolds_ = 0;     // commit tails, undo and redo holding it besides the transactions
    uint64_t nextSerial_ = 1;
    uint64_t undoSteps_ = 0;  // undo steps ever pushed: tells a change made meanwhile
    // Guards the transaction stack, the writer slot and the two lists' hand-overs.
    mutable std::recursive_mutex stackLock_;
    std::condition_variable_any writerFree_;
    mutable std::shared_mutex storeLock_;
    int waitingWriters_ = 0;
    std::shared_ptr<DisplaySink> display_;
    std::vector<UndoStep> undo_, redo_;
    bool settingsChanged_ = false;
    std::array<NameTable, TableKindCount> tables_;
    int settingsId_ = -1;
    std::array<IdSet, TableKindCount> changedIds_;
    std::atomic<uint64_t> changeCount_{0};
};

// Holds a database's writer slot for a scope; empty when another thread has it.
class WriterHold {
public:
    explicit WriterHold(VexlorDatabase& db) : db_(db.claimWriter() ? &db : nullptr) {}
    ~WriterHold() { Release(); }
    WriterHold(const WriterHold&) = delete;
    WriterHold& operator=(const WriterHold&) = delete;
    explicit operator bool() const { return db_ != nullptr; }
    void Release()
    {
        if (db_)
            db_->releaseWriter();
        db_ = nullptr;
    }

private:
    VexlorDatabase* db_;
};
