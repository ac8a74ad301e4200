/*
 * Owns a drawing's objects in a vector indexed by id and coordinates writes, undo and redo, name
 * tables and display around it. Writes need one writer slot, held by one thread through nested
 * transactions or WriterHold counts. Other threads wait for it, while the GUI thread is refused
 * instead. Undo steps swap their entries' versions in and out of the store. The name tables of the
 * kinds marked changed are then rebuilt, and the display is synchronised for the changed ids and
 * for entities that depend on changed tables. After reading, ResolveHandles turns the file's
 * handles into ids and rebuilds every name table.
 */
#include "database/VexlorDatabase.h"

#include <NCollection_Handle.hxx>
#include <Standard_Failure.hxx>

#include <QDebug>
#include <algorithm>

#include "database/ChangeMarks.h"
#include "database/HandleIndex.h"
#include "database/VexlorDocSettings.h"
#include "database/VexlorEntity.h"
#include "database/VexlorLayer.h"
#include "database/VexlorLinetype.h"
#include "database/ShapeDisplayMesh.h"
#include "database/VexlorSurfaced.h"
#include "database/TableDependencies.h"
#include "database/VexlorTransaction.h"
#include "support/GuiThread.h"
#include "support/Translate.h"

// Gives an object's index in tables_ and changedIds_, or -1 for entities and for objects of no
// table kind.
int TableKindOf(const VexlorDbObject& o)
{
    if (o.IsEntity())
        return -1;  // one question for what a drawing mostly holds
    if (o.IsLayer())
        return int(TableKind::Layer);
    if (o.IsLinetype())
        return int(TableKind::Linetype);
    if (o.IsTexture())
        return int(TableKind::Texture);
    if (o.IsMaterial())
        return int(TableKind::Material);
    return -1;
}

VexlorDatabase::VexlorDatabase()
{
    // Each built-in object gets a fresh handle and a back pointer, is appended, and is marked
    // changed so that RebuildNameMaps fills its table.
    auto add = [this](std::unique_ptr<VexlorDbObject> o) {
        o->SetHandle(TakeNextHandle());
        o->SetDatabase(this);
        int id = AppendObject(std::move(o));
        MarkChanged(*objects_[size_t(id)], id);
        return id;
    };
    // The returned id lets the default layer and the settings refer to CONTINUOUS.
    int continuous = add(std::make_unique<VexlorLinetype>(tr_("CONTINUOUS")));
    add(std::make_unique<VexlorLinetype>(tr_("HIDDEN")));
    add(std::make_unique<VexlorLinetype>(tr_("DOT")));
    add(std::make_unique<VexlorLinetype>(tr_("DASHDOT")));
    auto layer = std::make_unique<VexlorLayer>(QStringLiteral("0"));
    layer->SetLinetype(continuous);
    layer->SetColor(Color::White());
    int layerId = add(std::move(layer));
    auto settings = std::make_unique<VexlorDocSettings>();
    settings->SetLayer(layerId);
    settings->SetLinetype(continuous);
    settings->SetLinetypeByLayer();
    settings->SetColor(Color::White());
    settings->SetColorByLayer();
    settingsId_ = add(std::move(settings));
    // Only the per-kind id sets are emptied. The tables' changed flags still tell RebuildNameMaps
    // which tables to fill, and its callbacks fire for them.
    for (auto& ids : changedIds_)
        ids.Clear();
    RebuildNameMaps();
}

VexlorDatabase::~VexlorDatabase()
{
    // Each open transaction discards its entries; the store is not touched.
    while (!transactions_.empty())
        transactions_.pop_back();
    // The sink loses its pointer to this store before the store goes away.
    if (display_)
        display_->SetSource(nullptr);
}

VexlorDbObject* VexlorDatabase::GetObjectPtr(int id) const
{
    if (id < 0 || id >= GetCount())
        return nullptr;
    return objects_[size_t(id)].get();
}

int VexlorDatabase::GetHandleAt(int id) const
{
    const VexlorDbObject* o = GetObjectPtr(id);
    return o ? o->GetHandle() : -1;
}

int VexlorDatabase::AppendObject(std::unique_ptr<VexlorDbObject> object)
{
    // The store holds every object itself, so no owner is kept. The new id is the old count.
    object->SetOwner(nullptr);
    objects_.push_back(std::move(object));
    return GetCount() - 1;
}

std::unique_ptr<VexlorDbObject> VexlorDatabase::SwapObject(int id, std::unique_ptr<VexlorDbObject> object)
{
    if (id < 0 || id >= GetCount())
        return object;  // nothing to swap with: hand the object back untouched
    object->SetOwner(nullptr);
    // The caller gets back the previous occupant; undo entries keep it as the other version of the
    // object.
    std::swap(objects_[size_t(id)], object);
    return object;
}

// ---- transactions

VexlorTransaction* VexlorDatabase::StartTransaction()
{
    std::unique_lock<std::recursive_mutex> g(stackLock_);
    if (!awaitWriterSlot(g))
        return nullptr;
    VexlorTransaction* parent = transactions_.empty() ? nullptr : transactions_.back().get();
    // A nested transaction numbers its local ids after those its parent has handed out. An
    // outermost one starts at the count, the id the next appended object gets. Example: with 100
    // objects an outermost transaction starts at 100.
    int firstLocalId = parent ? parent->nextLocalId_ : GetCount();
    writer_ = std::this_thread::get_id();
    transactions_.push_back(std::make_unique<VexlorTransaction>(*this, parent, firstLocalId));
    // Serials never repeat, so FindOpenTransaction can tell whether a transaction is still open.
    transactions_.back()->serial_ = nextSerial_++;
    return transactions_.back().get();
}

bool VexlorDatabase::claimWriter()
{
    std::unique_lock<std::recursive_mutex> g(stackLock_);
    if (!awaitWriterSlot(g))
        return false;
    writer_ = std::this_thread::get_id();
    // Holds are counted so that several on one thread nest; the slot stays taken until the last is
    // released and no transaction is open.
    ++writerHolds_;
    return true;
}

void VexlorDatabase::releaseWriter()
{
    std::lock_guard<std::recursive_mutex> g(stackLock_);
    if (--writerHolds_ == 0 && transactions_.empty())
        freeWriterSlot();
}

bool VexlorDatabase::awaitWriterSlot(std::unique_lock<std::recursive_mutex>& lock)
{
    const auto taken = [this] {
        // The slot is taken only when another thread holds it; an empty id means free, and the
        // holding thread may re-enter.
        return writer_ != std::thread::id() && writer_ != std::this_thread::get_id();
    };
    if (!taken())
        return true;
    // The GUI thread never blocks on another writer; it gets false and must try again later.
    if (IsGuiThread())
        return false;
    ++waitingWriters_;
    // The wait releases stackLock_ until the slot is free and then takes it back, so the caller
    // sets writer_ before any other waiter can see the slot free.
    writerFree_.wait(lock, [&] { return !taken(); });
    --waitingWriters_;
    return true;
}

void VexlorDatabase::freeWriterSlot()
{
    writer_ = std::thread::id();
    // Every waiter wakes. The first to retake the lock claims the slot, and the others find it
    // taken again and keep waiting.
    writerFree_.notify_all();
}

int VexlorDatabase::GetWaitingWriterCount() const
{
    std::lock_guard<std::recursive_mutex> g(stackLock_);
    return waitingWriters_;
}

bool VexlorDatabase::HasOpenTransaction() const
{
    std::lock_guard<std::recursive_mutex> g(stackLock_);
    return !transactions_.empty();
}

int VexlorDatabase::GetOpenTransactionCount() const
{
    std::lock_guard<std::recursive_mutex> g(stackLock_);
    return int(transactions_.size());
}

VexlorTransaction* VexlorDatabase::GetInnermostTransaction() const
{
    std::lock_guard<std::recursive_mutex> g(stackLock_);
    return transactions_.empty() ? nullptr : transactions_.back().get();
}

VexlorTransaction* VexlorDatabase::FindOpenTransaction(uint64_t serial) const
{
    std::lock_guard<std::recursive_mutex> g(stackLock_);
    for (const auto& t : transactions_)
        if (t->serial_ == serial)
            return t.get();
    return nullptr;
}

void VexlorDatabase::AbortAllTransactions()
{
    // Aborts run from the innermost outward. The loop ends only once each Abort has taken its
    // transaction off the stack.
    while (VexlorTransaction* t = GetInnermostTransaction())
        t->Abort();
}

void VexlorDatabase::EndTransaction()
{
    std::lock_guard<std::recursive_mutex> g(stackLock_);
    if (!transactions_.empty())
        transactions_.pop_back();
    // The slot outlives the last transaction while a WriterHold still counts.
    if (transactions_.empty() && writerHolds_ == 0)
        freeWriterSlot();
    // Ending any transaction drops the redo list.
    redo_.clear();
}

void VexlorDatabase::PushUndoStep(UndoStep step)
{
    std::lock_guard<std::recursive_mutex> g(stackLock_);
    undo_.push_back(std::move(step));
    // undoSteps_ counts pushes only, so fireChangeCallbacksKeepingRedo can tell whether a callback
    // committed a step; changeCount_ also counts undo and redo.
    ++undoSteps_;
    ++changeCount_;
}

// Applies one undo step, flipping each entry's code so that the next walk
// reverses it; returns the ids it changed.
IdSet VexlorDatabase::walkStep(UndoStep& step, bool backwards)
{
    IdSet ids;
    // The store write lock is held for the whole step, so no reader sees half of it.
    const auto storeWrite = lockStoreWrite();
    auto apply = [&](TransactionEntry& e) {
        switch (e.state) {
        case TransactionEntry::Added: {  // the entry holds the live version
            if (!e.object || !GetObjectPtr(e.id))
                return;
            e.object->SetErased(false);
            MarkChanged(*e.object, e.id);
            // After the swap the entry holds the erased copy that was in the store, and the next
            // walk treats it as an erase.
            e.object = SwapObject(e.id, std::move(e.object));
            e.state = TransactionEntry::Erased;
            break;
        }
        case TransactionEntry::Erased: {  // the store holds the live version
            VexlorDbObject* live = GetObjectPtr(e.id);
            if (!live)
                return;
            // The live version itself waits in the entry and the store keeps an erased
            // copy: a redo brings back the very object. (A copied solid is its shape
            // copied anew, which may express the same geometry in other terms.)
            std::unique_ptr<VexlorDbObject> erased = live->Clone();
            erased->SetErased(true);
            e.object = SwapObject(e.id, std::move(erased));
            // e.object is now the live version taken out of the store, and its kind decides which
            // table is marked.
            MarkChanged(*e.object, e.id);
            e.state = TransactionEntry::Added;
            break;
        }
        case TransactionEntry::Modified: {
            if (!e.object || !GetObjectPtr(e.id))
                return;
            MarkChanged(*e.object, e.id);
            // A modified entry only exchanges versions, so the same state serves both directions.
            e.object = SwapObject(e.id, std::move(e.object));
            break;
        }
        default:
            return;
        }
        // An entry skipped by a return adds no id, so the display is not asked about it.
        ids.Add(e.id);
    };
    // Undo runs the entries newest first, so an object added and then modified in one step is
    // first given its older version and then erased.
    if (backwards)
        for (auto it = step.rbegin(); it != step.rend(); ++it)
            apply(*it);
    else
        for (auto& e : step)
            apply(e);
    return ids;
}

// Applies the newest step of one list and moves it to the other, holding the
// writer slot until store, name maps, display and lists agree again. Refused
// while a transaction is open (a later commit would swap stale copies back)
// and while another thread holds the slot.
bool VexlorDatabase::moveStep(std::vector<UndoStep>& from, std::vector<UndoStep>& to, bool backwards)
{
    // The hold is claimed before stackLock_ is taken here. A refused hold is seen under the lock
    // together with the open-transaction and empty-list checks.
    WriterHold hold(*this);
    UndoStep step;
    {
        std::lock_guard<std::recursive_mutex> g(stackLock_);
        if (!hold || !transactions_.empty() || from.empty())
            return false;
        step = std::move(from.back());
        from.pop_back();
    }
    // Walking, rebuilding and syncing run outside stackLock_ but under the writer slot, so the
    // count queries stay answerable meanwhile.
    const IdSet ids = walkStep(step, backwards);
    const NameMapChanges changes = rebuildNameTables();
    SyncDisplay(ids);
    {
        std::lock_guard<std::recursive_mutex> g(stackLock_);
        // The step reaches the other list only after store, names and display agree.
        to.push_back(std::move(step));
    }
    // The slot is freed before the callbacks, so a thread waiting for it is not held up by them.
    hold.Release();
    fireChangeCallbacksKeepingRedo(changes);
    return true;
}

// Undo walks backwards and files the step for redo; changeCount_ rises only when a step moved.
bool VexlorDatabase::Undo() { return countChange(moveStep(undo_, redo_, true)); }

bool VexlorDatabase::Redo() { return countChange(moveStep(redo_, undo_, false)); }

int VexlorDatabase::GetUndoCount() const
{
    std::lock_guard<std::recursive_mutex> g(stackLock_);
    return int(undo_.size());
}

int VexlorDatabase::GetRedoCount() const
{
    std::lock_guard<std::recursive_mutex> g(stackLock_);
    return int(redo_.size());
}

bool VexlorDatabase::countChange(bool changed)
{
    if (changed)
        ++changeCount_;
    return changed;
}

void VexlorDatabase::fireChangeCallbacksKeepingRedo(const NameMapChanges& changes)
{
    // A callback that opens and ends a transaction clears redo_ through EndTransaction. The list
    // is set aside and put back unless a new undo step was pushed meanwhile. Example: a callback
    // that only reads leaves undoSteps_ unchanged, so redo survives.
    std::vector<UndoStep> aside;
    uint64_t stepsBefore;
    {
        std::lock_guard<std::recursive_mutex> g(stackLock_);
        aside = std::move(redo_);
        redo_.clear();
        stepsBefore = undoSteps_;
    }
    fireChangeCallbacks(changes);
    std::lock_guard<std::recursive_mutex> g(stackLock_);
    if (undoSteps_ == stepsBefore)
        redo_ = std::move(aside);
}

// ---- change tracking

int MarkChangedId(std::array<IdSet, TableKindCount>& changedIds, bool& settingsChanged, const VexlorDbObject& object,
                  int id)
{
    // The settings object has no name table; only its flag is raised.
    if (object.IsDocSettings()) {
        settingsChanged = true;
        return -1;
    }
    const int kind = TableKindOf(object);
    if (kind >= 0)
        changedIds[size_t(kind)].Add(id);
    return kind;
}

void VexlorDatabase::MarkChanged(const VexlorDbObject& object, int id)
{
    const int kind = MarkChangedId(changedIds_, settingsChanged_, object, id);
    if (kind >= 0)
        tables_[size_t(kind)].changed = true;
}

void VexlorDatabase::RebuildNameMaps() { fireChangeCallbacks(rebuildNameTables()); }

// Rebuilds only the tables whose flag is set. It returns the flags as they were so the callbacks
// can fire after the caller is done.
VexlorDatabase::NameMapChanges VexlorDatabase::rebuildNameTables()
{
    NameMapChanges changes;
    changes.settings = settingsChanged_;
    bool any = settingsChanged_;
    for (size_t k = 0; k < tables_.size(); ++k) {
        changes.tables[k] = tables_[k].changed;
        any = any || tables_[k].changed;
    }
    // With nothing changed no object is visited.
    if (!any)
        return changes;
    for (auto& t : tables_)
        if (t.changed) {
            t.map.Clear();
            t.names.clear();
        }
    const int count = GetCount();
    for (int id = 0; id < count; ++id) {
        // Progress runs over 2 * count, the scale ResolveHandles also uses.
        if (WhenProgress)
            WhenProgress(id, 2 * count);
        const VexlorDbObject& o = *objects_[size_t(id)];
        int kind = TableKindOf(o);
        // Erased objects and objects of unchanged tables are left out of the scan.
        if (o.IsErased() || kind < 0 || !tables_[size_t(kind)].changed)
            continue;
        NameTable& t = tables_[size_t(kind)];
        // Keys are upper-cased so name lookups ignore case, while names keeps each name as
        // written, in id order.
        t.map.Add(o.GetName().toUpper(), id);
        t.names.push_back(o.GetName());
    }
    // Flags clear only after a rebuild, so changes marked earlier are never lost.
    settingsChanged_ = false;
    for (auto& t : tables_)
        t.changed = false;
    return changes;
}

void VexlorDatabase::fireChangeCallbacks(const NameMapChanges& changes)
{
    // Callbacks fire in a fixed order: settings, layers, linetypes, textures, materials.
    auto fire = [](bool changed, const std::function<void()>& callback) {
        if (changed && callback)
            callback();
    };
    fire(changes.settings, WhenSettingsChanged);
    fire(changes.tables[size_t(TableKind::Layer)], WhenLayersChanged);
    fire(changes.tables[size_t(TableKind::Linetype)], WhenLinetypesChanged);
    fire(changes.tables[size_t(TableKind::Texture)], WhenTexturesChanged);
    fire(changes.tables[size_t(TableKind::Material)], WhenMaterialsChanged);
}

// Spreads table changes to the entities they affect. A changed texture marks every material using
// it, a changed material or linetype marks every layer using it, and these sets then choose
// entities. The order matters: a material changed only through its texture must be in the set
// before layers are checked. Example: texture 12 is used by material 30, which layer 5 takes, so
// every entity on layer 5 is added.
void VexlorDatabase::CollectDependents(IdSet& ids)
{
    IdSet& textures = changedIds_[size_t(TableKind::Texture)];
    IdSet& materials = changedIds_[size_t(TableKind::Material)];
    IdSet& linetypes = changedIds_[size_t(TableKind::Linetype)];
    IdSet& layers = changedIds_[size_t(TableKind::Layer)];
    if (textures.IsEmpty() && materials.IsEmpty() && linetypes.IsEmpty() && layers.IsEmpty())
        return;
    if (!textures.IsEmpty())
        for (const auto& entry : tables_[size_t(TableKind::Material)].map) {
            const VexlorDbObject* m = GetObjectPtr(entry.second);
            if (m && textures.Contains(MaterialTextureOf(*m)))
                materials.Add(entry.second);
        }
    if (!materials.IsEmpty() || !linetypes.IsEmpty())
        for (const auto& entry : tables_[size_t(TableKind::Layer)].map) {
            const auto* l = dynamic_cast<const VexlorLayer*>(GetObjectPtr(entry.second));
            if (l && (materials.Contains(l->GetMaterial()) || linetypes.Contains(l->GetLinetype())))
                layers.Add(entry.second);
        }
    const int count = GetCount();
    ids.Reserve(count);  // a layer may hold every entity
    for (int id = 0; id < count; ++id) {
        const VexlorDbObject& o = *objects_[size_t(id)];
        // Ids already in the set are skipped.
        if (ids.Contains(id) || !o.IsEntity())
            continue;
        const bool onChangedLayer = layers.Contains(o.GetLayer());
        // Entities with their own colour and line type follow their layer's On flag too.
        if (onChangedLayer || DependsOnChangedMaterial(o, materials, layers))
            ids.Add(id);
    }
    // The sets are emptied after use, so the next sync starts from fresh changes.
    textures.Clear();
    materials.Clear();
    linetypes.Clear();
    layers.Clear();
}

// ---- display

bool VexlorDatabase::isLayerOn(int layerId) const
{
    // Asked for every entity of a change: the type's own flag, not a cast.
    const VexlorDbObject* layer = GetObjectPtr(layerId);
    return !layer || !layer->IsLayer() || static_cast<const VexlorLayer*>(layer)->On;  // an entity without a layer is shown
}

VexlorDbObject* VexlorDatabase::entityToShow(int id) const
{
    VexlorDbObject* o = GetObjectPtr(id);
    // Non-entities, erased entities and entities on a layer that is off give null.
    return o && o->IsEntity() && !o->IsErased() && isLayerOn(o->GetLayer()) ? o : nullptr;
}

namespace {

void AddShapeOf(const VexlorDbObject* object, std::vector<TopoDS_Shape>& shapes)
{
    if (const VexlorSurfaced* surfaced = object ? AsSurfaced(*object) : nullptr)
        if (!surfaced->GetShape().IsNull())
            shapes.push_back(surfaced->GetShape());
}

}  // namespace

void VexlorDatabase::meshShapesToShow(const IdSet& ids) const
{
    std::vector<TopoDS_Shape> shapes;
    for (int id : ids)
        AddShapeOf(entityToShow(id), shapes);
    // All shapes of the change are meshed in one call before any of them is prepared.
    MeshForDisplay(shapes);
}

void VexlorDatabase::meshAllShapesToShow() const
{
    std::vector<TopoDS_Shape> shapes;
    for (int id = 0; id < GetCount(); ++id)
        AddShapeOf(entityToShow(id), shapes);
    MeshForDisplay(shapes);
}

void VexlorDatabase::prepareForDisplay(int id)
{
    // On the committing thread: the GUI thread only builds display objects.
    VexlorDbObject* o = entityToShow(id);
    if (!o)
        return;
    // Failures are logged and the other ids go on.
    try {
        display_->Prepare(*o);
    } catch (const Standard_Failure& e) {
        qWarning("Cannot prepare object %d for display: %s", id, e.GetMessageString());
    } catch (const std::exception& e) {
        qWarning("Cannot prepare object %d for display: %s", id, e.what());
    }
}

// Shows, redisplays or hides one entity. A kernel failure costs that entity
// its display, never the synchronisation of the others.
void VexlorDatabase::syncEntity(int id)
{
    VexlorDbObject* o = GetObjectPtr(id);
    if (!o || !o->IsEntity())
        return;
    try {
        showEntity(id, *o);
    } catch (const Standard_Failure& e) {
        qWarning("Cannot display object %d: %s", id, e.GetMessageString());
    } catch (const std::exception& e) {
        qWarning("Cannot display object %d: %s", id, e.what());
    }
}

void VexlorDatabase::showEntity(int id, VexlorDbObject& object)
{
    // Erased entities and entities on a layer that is off are hidden, but only if shown.
    if (object.IsErased() || !isLayerOn(object.GetLayer())) {
        if (display_->IsShown(id))
            display_->Hide(id);
        return;
    }
    display_->Show(id, object);
}

void VexlorDatabase::SyncDisplay(const IdSet& changed)
{
    if (!display_)
        return;
    // Ids are copied so dependents can be added without touching the caller's set. Meshing and
    // preparing run on this thread, and only the batch goes to the display.
    IdSet ids = changed;
    CollectDependents(ids);
    meshShapesToShow(ids);
    for (int id : ids)
        prepareForDisplay(id);
    display_->Batch([&] {
        for (int id : ids)
            syncEntity(id);
        display_->Update();
    });
}

void VexlorDatabase::SyncDisplayAll()
{
    if (!display_)
        return;
    meshAllShapesToShow();
    for (int id = 0; id < GetCount(); ++id)
        prepareForDisplay(id);
    // A whole drawing goes to the display in slices, so that the GUI thread
    // handles its events between them; the viewer is brought up to date once.
    constexpr int kSlice = 10000;
    const int count = GetCount();
    // Example: 25000 objects go as ids 0 to 9999, 10000 to 19999 and 20000 to 24999, then one
    // batch updates the viewer.
    for (int first = 0; first < count; first += kSlice)
        display_->Batch([&] {
            for (int id = first; id < std::min(count, first + kSlice); ++id) {
                if (WhenProgress)
                    WhenProgress(id, count);
                syncEntity(id);
            }
        });
    display_->Batch([&] { display_->Update(); });
}

void VexlorDatabase::SetDisplay(std::shared_ptr<DisplaySink> sink)
{
    // A replaced sink is emptied and loses its source first. Setting the same sink again skips
    // this but resyncs it fully.
    if (display_ && display_ != sink) {
        auto old = display_;
        old->Batch([&] {
            old->HideAll();
            old->Update();
        });
        old->SetSource(nullptr);
    }
    display_ = std::move(sink);
    if (display_) {
        display_->SetSource(this);
        SyncDisplayAll();
    }
}

// ---- reading

void VexlorDatabase::ClearObjects() { objects_.clear(); }

void VexlorDatabase::ResolveHandles()
{
    const int count = GetCount();
    // The largest handle sizes the index; with no objects it stays -1.
    int largest = -1;
    for (const auto& o : objects_)
        largest = std::max(largest, o->GetHandle());
    HandleIndex idOfHandle(count, largest);
    for (int id = 0; id < count; ++id)
        idOfHandle.Add(objects_[size_t(id)]->GetHandle(), id);  // the first object with a handle wins
    auto resolve = [&](int handle) { return idOfHandle.Find(handle); };
    // -1 stands for no reference and stays -1. Layers and linetypes of entities and settings go
    // through resolve directly.
    const std::function<int(int)> resolveOrNone = [&](int handle) { return handle == -1 ? -1 : resolve(handle); };
    for (int id = 0; id < count; ++id) {
        if (WhenProgress)
            WhenProgress(count + id, 2 * count);
        VexlorDbObject& o = *objects_[size_t(id)];
        o.SetDatabase(this);
        // IsEntity is true exactly for VexlorEntity and its subclasses; cheaper than a
        // dynamic_cast down a deep hierarchy, once per object of the drawing.
        if (auto* e = o.IsEntity() ? static_cast<VexlorEntity*>(&o) : nullptr) {
            e->SetLayer(resolve(e->GetLayer()));
            int linetype = resolve(e->GetOwnLinetype());
            uint8_t kind = e->GetLinetypeKind();
            e->SetLinetype(linetype);  // keeps the raw id; the kind is restored below
            if (kind == KindByLayer)
                e->SetLinetypeByLayer();
            else if (kind == KindByBlock)
                e->SetLinetypeByBlock();
            ResolveEntityExtras(o, resolveOrNone);
        } else if (auto* l = dynamic_cast<VexlorLayer*>(&o)) {
            l->SetLinetype(resolveOrNone(l->GetLinetype()));
            l->SetMaterial(resolveOrNone(l->GetMaterial()));
        } else if (auto* s = dynamic_cast<VexlorDocSettings*>(&o)) {
            s->SetLayer(resolve(s->GetLayer()));
            int linetype = resolve(s->GetLinetype());
            uint8_t kind = s->GetLinetypeKind();
            s->SetLinetype(linetype);
            if (kind == KindByLayer)
                s->SetLinetypeByLayer();
            else if (kind == KindByBlock)
                s->SetLinetypeByBlock();
            // settingsId_ ends at the last settings object read.
            settingsId_ = id;
        } else {
            ResolveTableExtras(o, resolveOrNone);
        }
    }
    // Every table is rebuilt from the resolved ids.
    rebuildAllNameMaps();
}

void VexlorDatabase::rebuildAllNameMaps()
{
    // Every table and the settings are marked, so all tables are refilled and every callback
    // fires.
    settingsChanged_ = true;
    for (auto& t : tables_)
        t.changed = true;
    RebuildNameMaps();
}
