#pragma once
// The in-memory drawing: owns every object, hands out handles, keeps the name
// maps of the table objects, records undo steps and keeps the display in step
// with the store. Every change goes through a VexlorTransaction.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QString>

#include "database/DisplaySink.h"
#include "database/VexlorDbObject.h"
#include "support/OrderedSet.h"

class VexlorTransaction;
class XmlIO;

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
    // A transaction nested in the innermost open one. Null when another thread
    // holds the open transaction: one writer at a time.
    VexlorTransaction* StartTransaction();
    bool HasOpenTransaction() const;
    int GetOpenTransactionCount() const;
    VexlorTransaction* GetInnermostTransaction() const;
    VexlorTransaction* FindOpenTransaction(uint64_t serial) const;
    // Aborts every open transaction, innermost first (used after a failed command).
    void AbortAllTransactions();
    // Refused (false) while a transaction is open or when the list is empty.
    bool Undo();
    bool Redo();
    // Counts the changes made to the store: committed steps, undos and redos.
    // Any thread; a drawing compares it with the count it last read or wrote.
    uint64_t GetChangeCount() const { return changeCount_.load(); }
    int GetUndoCount() const { return int(undo_.size()); }
    int GetRedoCount() const { return int(redo_.size()); }

    // ---- display
    // Hides every entity in the previous display and shows them in the new one
    // (none: the drawing is shown nowhere).
    void SetDisplay(std::shared_ptr<DisplaySink> sink);
    DisplaySink* GetDisplay() const { return display_.get(); }
    Handle(AIS_InteractiveObject) NewPresentation(int id);
    void SyncDisplay(const IdSet& ids);
    void SyncDisplayAll();  // after reading a file: every entity, no widening

    // ---- change tracking and fix-ups
    void MarkChanged(const VexlorDbObject& object, int id);
    void CollectDependents(IdSet& ids);
    void RebuildNameMaps();
    void ClearObjects();
    void ResolveHandles();

    // Used by the transactions and the file reader.
    int AppendObject(std::unique_ptr<VexlorDbObject> object);  // keyed by its handle
    std::unique_ptr<VexlorDbObject> SwapObject(int id, std::unique_ptr<VexlorDbObject> object);
    int TakeNextHandle() { return nextHandle_++; }
    void SetNextHandle(int handle) { nextHandle_ = handle; }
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

private:
    void readStore(XmlIO& io);
    void repairHandles(int nextHandleRead);
    void takeStoreFrom(VexlorDatabase& read);

private:
    friend class VexlorTransaction;
    void prepareForDisplay(int id);
    void syncEntity(int id);
    void showEntity(int id, VexlorDbObject& object);
    void walkStep(UndoStep& step, bool backwards);
    bool moveStep(std::vector<UndoStep>& from, std::vector<UndoStep>& to, bool backwards);
    bool countChange(bool changed);
    bool isLayerOn(int layerId) const;

    std::vector<std::unique_ptr<VexlorDbObject>> objects_;
    int nextHandle_ = 0;
    std::vector<std::unique_ptr<VexlorTransaction>> transactions_;
    std::thread::id writer_;
    uint64_t nextSerial_ = 1;  // thread of the open top-level transaction
    mutable std::recursive_mutex stackLock_;
    std::shared_ptr<DisplaySink> display_;
    std::vector<UndoStep> undo_, redo_;
    bool settingsChanged_ = false;
    std::array<NameTable, TableKindCount> tables_;
    int settingsId_ = -1;
    std::array<IdSet, TableKindCount> changedIds_;
    std::atomic<uint64_t> changeCount_{0};
};
