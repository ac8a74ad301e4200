/*
 * Keeps one entry per touched id, each holding a private copy and found through an id-to-position
 * index; look-ups fall through to the parent transaction and then to the store. Only the innermost
 * open transaction writes, erases or adds. A nested commit moves entries into the parent, keeping
 * the parent's Added state. A top-level commit swaps every version into the store, pushes the
 * replaced versions as one undo step, then syncs the display and rebuilds the name tables. Name
 * look-ups lay the names this chain changed over the outer table, rebuilt only after a change of
 * that kind.
 */
#include "database/VexlorTransaction.h"

#include <QDebug>
#include <algorithm>

#include "database/ChangeMarks.h"
#include "database/VexlorDocSettings.h"
#include "database/VexlorEntity.h"
#include "database/VexlorLayer.h"


VexlorTransaction::VexlorTransaction(VexlorDatabase& db, VexlorTransaction* parent, int firstLocalId)
    : db_(&db), serial_(0), nextLocalId_(firstLocalId), parent_(parent)
{
}

// Entries die with the transaction: copies and added objects go, the store stays.
VexlorTransaction::~VexlorTransaction() = default;

TransactionEntry* VexlorTransaction::entry(int id)
{
    auto it = index_.find(id);
    // The returned pointer lasts only until the next addEntry, since push_back may reallocate
    // entries_.
    return it == index_.end() ? nullptr : &entries_[it->second];
}

const TransactionEntry* VexlorTransaction::entry(int id) const
{
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

TransactionEntry& VexlorTransaction::addEntry(int state, int id, std::unique_ptr<VexlorDbObject> object)
{
    object->SetOwner(this);
    // The index is taken before push_back, so size() is the slot the entry will take: the first
    // entry goes to 0. Callers add only ids without an entry, because emplace would keep an old
    // position for a duplicate.
    index_.emplace(id, entries_.size());
    entries_.push_back(TransactionEntry{state, id, std::move(object)});
    return entries_.back();
}

VexlorDbObject* VexlorTransaction::PeekOuter(int id) const
{
    // The parent chain comes first; only the outermost transaction reads the store.
    return parent_ ? parent_->Peek(id) : db_->GetObjectPtr(id);
}

VexlorDbObject* VexlorTransaction::Peek(int id) const
{
    if (closed_)
        return nullptr;
    if (const TransactionEntry* e = entry(id))
        return e->object.get();
    return PeekOuter(id);
}

VexlorDbObject* VexlorTransaction::GetRead(int id)
{
    if (closed_)
        return nullptr;
    if (TransactionEntry* e = entry(id))
        return e->object.get();
    VexlorDbObject* outer = PeekOuter(id);
    // Only outer versions are checked for erasure; an entry already in this transaction is
    // returned above even when erased.
    if (!outer || outer->IsErased())
        return nullptr;
    // The copy is held as Read, so a commit never writes it back.
    return addEntry(TransactionEntry::Read, id, outer->Copy()).object.get();
}

VexlorDbObject* VexlorTransaction::GetWrite(int id)
{
    if (!isInnermost())
        return nullptr;
    VexlorDbObject* result = nullptr;
    if (TransactionEntry* e = entry(id)) {
        if (!e->object || e->object->IsErased())
            return nullptr;
        // A Read entry becomes Modified and reuses its copy; an Added entry stays Added, so the
        // top-level commit appends it rather than swapping it.
        if (e->state != TransactionEntry::Added)
            e->state = TransactionEntry::Modified;
        result = e->object.get();
    } else {
        VexlorDbObject* outer = PeekOuter(id);
        if (!outer || outer->IsErased())
            return nullptr;
        result = addEntry(TransactionEntry::Modified, id, outer->Copy()).object.get();
    }
    // Recording the id makes the name overlay of its kind be rebuilt, so a rename is seen by later
    // look-ups.
    MarkChanged(*result, id);
    return result;
}

bool VexlorTransaction::Erase(int id)
{
    if (!isInnermost())
        return false;
    VexlorDbObject* version = nullptr;
    if (TransactionEntry* e = entry(id)) {
        if (!e->object || e->object->IsErased())
            return false;
        // An object added in this chain stays "added": it keeps its id in the
        // store, erased, and undo never brings it back.
        if (e->state != TransactionEntry::Added)
            e->state = TransactionEntry::Erased;
        version = e->object.get();
    } else {
        VexlorDbObject* outer = PeekOuter(id);
        if (!outer || outer->IsErased())
            return false;
        // The erasure is made on a copy; the outer version stays untouched until commit.
        version = addEntry(TransactionEntry::Erased, id, outer->Copy()).object.get();
    }
    version->SetErased(true);
    MarkChanged(*version, id);
    return true;
}

int VexlorTransaction::Add(std::unique_ptr<VexlorDbObject> object)
{
    if (!isInnermost() || !object)
        return -1;
    if (db_->HandlesExhausted()) {
        // No handle left: nothing in this chain may reach the store.
        for (VexlorTransaction* t = this; t; t = t->parent_)
            t->handlesExhausted_ = true;
        return -1;
    }
    object->SetHandle(db_->TakeNextHandle());
    object->SetDatabase(db_);
    object->SetErased(false);
    // Local ids count up from firstLocalId: with 100, the first Add returns 100 and the next 101.
    const int id = nextLocalId_++;
    VexlorDbObject& added = *addEntry(TransactionEntry::Added, id, std::move(object)).object;
    // An entity with no layer gets the current layer, read through the settings object, which may
    // add a Read entry.
    if (added.IsEntity() && added.GetLayer() == -1)
        added.SetLayer(GetCurrentLayer());
    MarkChanged(added, id);
    return id;
}

void VexlorTransaction::MarkChanged(const VexlorDbObject& object, int id)
{
    const int kind = MarkChangedId(changedIds_, settingsChanged_, object, id);
    // A negative kind leaves every overlay as built.
    if (kind >= 0)
        overlayBuilt_[size_t(kind)] = false;
}

// Changes go to the innermost open transaction only: an outer one's entries
// would be overwritten or duplicated when the inner one merges into it.
bool VexlorTransaction::isInnermost() const { return !closed_ && db_->GetInnermostTransaction() == this; }

bool VexlorTransaction::Commit()
{
    if (!isInnermost())
        return false;
    if (handlesExhausted_) {
        qWarning("The drawing has no object handles left: the change is not stored");
        return false;  // stays open; its guard or the command's clean-up aborts it
    }
    if (parent_)
        mergeInto(*parent_);
    else
        commitTopLevel();
    return true;
}

bool VexlorTransaction::Abort()
{
    if (!isInnermost())
        return false;
    closed_ = true;
    // Nothing of this object may be touched after this call, which destroys it.
    db_->EndTransaction();  // destroys this transaction and its entries
    return true;
}

void VexlorTransaction::mergeInto(VexlorTransaction& parent)
{
    for (TransactionEntry& e : entries_) {
        TransactionEntry* mine = parent.entry(e.id);
        if (!mine) {
            // With no parent entry, the child's entry moves over as is, state included; addEntry
            // makes the parent its owner.
            parent.addEntry(e.state, e.id, std::move(e.object));
            continue;
        }
        // A read copy is never written back: it must not replace the parent's version.
        if (e.state == TransactionEntry::Read)
            continue;
        e.object->SetOwner(&parent);
        mine->object = std::move(e.object);
        // An Added entry in the parent stays Added, so the top-level commit still appends it;
        // otherwise the child's Modified or Erased state replaces the parent's.
        if (mine->state != TransactionEntry::Added)
            mine->state = e.state;
    }
    // This keeps local ids unique across the chain: a child whose next id is 106 moves a parent at
    // 100 on to 106.
    parent.nextLocalId_ = std::max(parent.nextLocalId_, nextLocalId_);
    for (int k = 0; k < TableKindCount; ++k) {
        for (int id : changedIds_[size_t(k)])
            parent.changedIds_[size_t(k)].Add(id);
        // Any change of a kind in the child makes the parent's overlay for that kind stale.
        if (!changedIds_[size_t(k)].IsEmpty())
            parent.overlayBuilt_[size_t(k)] = false;
    }
    parent.settingsChanged_ = parent.settingsChanged_ || settingsChanged_;
    closed_ = true;
    db_->EndTransaction();
}

void VexlorTransaction::commitTopLevel()
{
    VexlorDatabase& db = *db_;
    closed_ = true;  // nothing may change this transaction while it is applied
    bool changed = false;
    // Swaps first; then the added objects, appended in id order so that each
    // lands at its id.
    std::vector<size_t> order;
    std::vector<size_t> added;
    for (size_t i = 0; i < entries_.size(); ++i)
        (entries_[i].state == TransactionEntry::Added ? added : order).push_back(i);
    std::sort(added.begin(), added.end(), [&](size_t a, size_t b) { return entries_[a].id < entries_[b].id; });
    // Entries Modified id 5, Added id 12 and Added id 10 give the order 5, 10, 12: the swap first,
    // then the appends in ascending id.
    order.insert(order.end(), added.begin(), added.end());
    // The store is write-locked only while versions move; the undo step, display and callbacks
    // come after the unlock.
    auto storeWrite = db.lockStoreWrite();
    for (size_t i : order) {
        TransactionEntry& e = entries_[i];
        if (!e.object)
            continue;
        // The objects leave the transaction here: stored versions and undo versions have no owner.
        e.object->SetOwner(nullptr);
        // From here on the states are undo codes: 1 the entry holds the live
        // version, 2 the store does, 3 the two versions swap.
        switch (e.state) {
        case TransactionEntry::Added: {
            const bool erasedAlready = e.object->IsErased();
            db.MarkChanged(*e.object, e.id);
            // The object is appended even when erased, so the objects after it still land at their
            // ids.
            db.AppendObject(std::move(e.object));
            if (erasedAlready) {
                e.state = TransactionEntry::Read;  // stays erased; undo leaves it alone
            } else {
                e.state = TransactionEntry::Erased;  // undo erases it again
                displayIds_.Add(e.id);
                changed = true;
            }
            break;
        }
        case TransactionEntry::Erased:
        case TransactionEntry::Modified:
            db.MarkChanged(*e.object, e.id);
            // The store's old version comes back into the entry, which keeps it for undo; Erased
            // becomes Added, because undo restores what was erased.
            e.object = db.SwapObject(e.id, std::move(e.object));
            e.state = e.state == TransactionEntry::Erased ? TransactionEntry::Added : TransactionEntry::Modified;
            displayIds_.Add(e.id);
            changed = true;
            break;
        default:
            break;
        }
    }
    storeWrite.unlock();
    if (changed) {
        // An undo step is pushed only when something changed, and the Read entries are left out of
        // it.
        UndoStep step;
        step.reserve(entries_.size());
        for (TransactionEntry& e : entries_)
            if (e.state != TransactionEntry::Read)
                step.push_back(std::move(e));
        db.PushUndoStep(std::move(step));
    }
    // The ids are moved out before EndTransaction destroys this transaction; everything after uses
    // only locals.
    IdSet displayIds = std::move(displayIds_);
    // The tail below still changes the drawing (presentations, name maps):
    // no other thread may write before it ends.
    WriterHold hold(db);
    db.EndTransaction();  // destroys this transaction and empties the redo list
    db.SyncDisplay(displayIds);
    const VexlorDatabase::NameMapChanges changes = db.rebuildNameTables();
    hold.Release();
    // The callbacks run after the hold is released.
    db.fireChangeCallbacks(changes);
}

// ---- names as seen through the chain

int VexlorTransaction::find(TableKind kind, const QString& name) const
{
    if (closed_)
        return -1;
    // Names compare in upper case, so "wall" and "WALL" name the same object.
    const QString key = name.toUpper();
    // The ids changed in this transaction come first, so a name given or changed here wins over
    // the outer one.
    for (int id : changedIds_[size_t(kind)]) {
        const VexlorDbObject* o = Peek(id);
        if (o && o->GetName().toUpper() == key)
            return id;
    }
    if (parent_)
        return parent_->find(kind, name);
    return db_->GetNameTable(kind).map.Get(key, -1);
}

const NameTable& VexlorTransaction::table(TableKind kind)
{
    const size_t k = size_t(kind);
    // With no changes of this kind, the outer table is returned as is and no overlay is built.
    if (changedIds_[k].IsEmpty())
        return parent_ ? parent_->table(kind) : db_->GetNameTable(kind);
    if (!overlayBuilt_[k]) {
        NameTable& overlay = overlays_[k];
        overlay.map.Clear();
        overlay.names.clear();
        // The overlay puts the live changed objects first, then the outer entries whose ids are
        // not changed. For example, layer 7 renamed from A to B appears only as B, because the
        // outer A → 7 is skipped.
        for (int id : changedIds_[k]) {
            const VexlorDbObject* o = Peek(id);
            if (!o || o->IsErased())
                continue;
            overlay.map.Add(o->GetName().toUpper(), id);
            overlay.names.push_back(o->GetName());
        }
        const NameTable& outer = parent_ ? parent_->table(kind) : db_->GetNameTable(kind);
        for (int i = 0; i < outer.map.GetCount(); ++i) {
            if (changedIds_[k].Contains(outer.map[i]))
                continue;
            overlay.map.Add(outer.map.GetKey(i), outer.map[i]);
            overlay.names.push_back(outer.names[size_t(i)]);
        }
        overlayBuilt_[k] = true;
    }
    return overlays_[k];
}

// ---- the current layer, named objects and stored values

int VexlorTransaction::GetCurrentLayer()
{
    const VexlorDbObject* settings = GetRead(settingsId());
    return settings ? settings->GetLayer() : -1;
}

VexlorTransaction& VexlorTransaction::SetCurrentLayer(int id)
{
    // The settings are written only on a real change, so setting the same layer adds no Modified
    // entry and marks nothing.
    if (id != GetCurrentLayer())
        if (VexlorDbObject* settings = GetWrite(settingsId()))
            settings->SetLayer(id);
    return *this;
}

VexlorTransaction& VexlorTransaction::SetCurrentLayerByName(const QString& name)
{
    const VexlorDbObject* current = Peek(GetCurrentLayer());
    // The name is compared with the current layer's in upper case, and a match writes nothing.
    if (current && current->GetName().toUpper() == name.toUpper())
        return *this;
    int id = FindLayer(name);
    if (id < 0)
        return *this;  // only existing layers become current
    if (VexlorDbObject* settings = GetWrite(settingsId()))
        settings->SetLayer(id);
    return *this;
}

VexlorLayer* VexlorTransaction::GetCurrentLayerForWrite()
{
    int id = GetCurrentLayer();
    return id < 0 ? nullptr : dynamic_cast<VexlorLayer*>(GetWrite(id));
}

VexlorLayer* VexlorTransaction::GetLayer(const QString& name)
{
    int id = FindLayer(name);
    return id < 0 ? nullptr : dynamic_cast<VexlorLayer*>(GetRead(id));
}

VexlorTransaction& VexlorTransaction::SetLayerOn(const QString& name, bool on)
{
    int id = FindLayer(name);
    const auto* layer = dynamic_cast<const VexlorLayer*>(Peek(id));
    // Peek comes first, so a layer already in the wanted state gets no write copy.
    if (layer && !layer->IsErased() && layer->On != on)
        if (auto* w = dynamic_cast<VexlorLayer*>(GetWrite(id)))
            w->SetOn(on);
    return *this;
}

VexlorTransaction& VexlorTransaction::SetLayerLocked(const QString& name, bool locked)
{
    int id = FindLayer(name);
    const auto* layer = dynamic_cast<const VexlorLayer*>(Peek(id));
    if (layer && !layer->IsErased() && layer->Locked != locked)
        if (auto* w = dynamic_cast<VexlorLayer*>(GetWrite(id)))
            w->SetLocked(locked);
    return *this;
}

VexlorDbObject* VexlorTransaction::GetTexture(const QString& name) const
{
    int id = FindTexture(name);
    // Peek gives the version without copying, which lets this const method use it.
    return id < 0 ? nullptr : Peek(id);
}

VexlorDbObject* VexlorTransaction::GetMaterial(const QString& name) const
{
    int id = FindMaterial(name);
    return id < 0 ? nullptr : Peek(id);
}

QVariant VexlorTransaction::GetStoredValue(const QString& key)
{
    const auto* settings = dynamic_cast<const VexlorDocSettings*>(GetRead(settingsId()));
    return settings ? settings->GetStoredValue(key) : QVariant();
}

VexlorTransaction& VexlorTransaction::SetStoredValue(const QString& key, const QVariant& value)
{
    // An invalid or null value is ignored, so a stored value cannot be cleared through this
    // method.
    if (!value.isValid() || value.isNull())
        return *this;
    if (auto* settings = dynamic_cast<VexlorDocSettings*>(GetWrite(settingsId())))
        settings->SetStoredValue(key, value);
    return *this;
}
