/*
 * Keeps the layer drop-down in step with the drawing and turns its choices into layer edits.
 * Refresh, Sync and the two edit entry points hand their work to the GUI thread through runOnGui.
 * Each read opens its own transaction only when none is open, reads, and aborts it. When a
 * transaction is already open, the read is skipped and stale_ is set, so that SyncIfStale repeats
 * it later. Edits go through Edit, which either commits one transaction or, when refused, re-shows
 * the rows and choice that RememberShown last recorded.
 */
#include "interaction/LayersDropLink.h"

#include "database/VexlorEntity.h"
#include "database/VexlorLayer.h"
#include "database/VexlorSelection.h"
#include "database/VexlorTransaction.h"
#include "support/GuiThread.h"

#include <utility>

LayersDropLink::LayersDropLink(VexlorDatabase& db, LayersDrop& drop, Drawing drawing)
    : db_(db), drop_(drop), drawing_(std::move(drawing))
{
}

void LayersDropLink::Refresh()
{
    runOnGui([this] { RefreshOnGui(); });
}

void LayersDropLink::RefreshOnGui()
{
    // A null transaction means another one is open; the read is refused rather than nested into
    // it.
    VexlorTransaction* t = db_.HasOpenTransaction() ? nullptr : db_.StartTransaction();
    if (!t) {
        stale_ = true;  // the worker is changing the drawing; it refreshes afterwards
        return;
    }
    TransactionGuard read(t);
    drop_.SetLayers(db_);  // reads in a transaction nested in this one
    QString current;
    if (const VexlorDbObject* layer = t->Peek(t->GetCurrentLayer()))
        current = layer->GetName();
    // The transaction only read, so it is aborted instead of committed.
    read.Abort();
    drop_.SetCurrent(current);
    // Records the rows and the chosen name, which ShowStored puts back after a refused edit.
    RememberShown();
}

void LayersDropLink::Sync()
{
    runOnGui([this] { SyncOnGui(); });
}

void LayersDropLink::SyncOnGui()
{
    const std::vector<int> selected = drawing_.selectedIds();
    if (selected.empty()) {
        // With nothing selected, the drop-down shows the current layer, as Refresh does.
        RefreshOnGui();
        return;
    }
    VexlorTransaction* t = db_.HasOpenTransaction() ? nullptr : db_.StartTransaction();
    if (!t) {
        stale_ = true;
        return;
    }
    TransactionGuard read(t);
    // shared stays -1 until a selected entity with a layer is seen, and differ turns true at the
    // first other layer. For example, layers -1, 3, 3 give shared 3, and 3, 5 give differ.
    int shared = -1;
    bool differ = false;
    for (int id : selected) {
        const VexlorDbObject* entity = t->Peek(id);
        if (!entity)
            continue;
        const int layer = entity->GetLayer();
        if (shared == -1 && layer < 0)
            continue;  // no layer seen yet: an entity without one does not count
        if (shared == -1) {
            shared = layer;
        } else if (layer != shared) {
            differ = true;
            break;
        }
    }
    QString name;
    // The name stays empty when the layers differ or no selected entity has a layer, so SetCurrent
    // shows no row.
    if (!differ && shared >= 0)
        if (const VexlorDbObject* layer = t->Peek(shared))
            name = layer->GetName();
    read.Abort();
    drop_.SetCurrent(name);
    // Only the choice is remembered here; shownRows_ keeps the rows of the last Refresh.
    shownLayer_ = name;
}

void LayersDropLink::SyncIfStale()
{
    // exchange reads and clears the flag in one step, so one refusal leads to at most one Sync,
    // and a flag set after the exchange waits for the next call.
    if (stale_.exchange(false))
        Sync();
}

void LayersDropLink::SetSelectionLayer(const QString& name)
{
    runOnGui([&] {
        // Counted inside the edit and reported only after it committed.
        int locked = 0;  // entities a locked layer keeps where they are
        const bool edited = Edit([&](VexlorTransaction& t) {
            const std::vector<int> selected = drawing_.selectedIds();
            if (selected.empty()) {
                // With nothing selected, the choice makes the layer current instead of moving
                // entities.
                t.SetCurrentLayerByName(name);
                return;
            }
            const int layer = t.FindLayer(name);
            // If the name is not found, no entity is changed.
            if (layer < 0)
                return;
            for (int id : selected) {
                if (drawing_.onLockedLayer(id)) {
                    ++locked;
                    continue;
                }
                if (VexlorDbObject* entity = t.GetWrite(id))
                    entity->SetLayer(layer);
            }
        });
        // When refused, Edit has already re-shown the stored rows and choice.
        if (!edited)
            return;
        // The drop-down already shows the chosen name; that name becomes the remembered choice.
        shownLayer_ = drop_.CurrentName();
        if (locked > 0) {
            drawing_.reportLocked(locked);
            // Entities kept on locked layers may leave the selection spread over several layers,
            // so the shared layer is read again.
            SyncOnGui();  // shows where the selection now lies
        }
    });
}

void LayersDropLink::SetLayerFlags(const QString& name, bool on, bool locked)
{
    runOnGui([&] {
        // A changed layer refreshes the drop-down.
        Edit([&](VexlorTransaction& t) { t.SetLayerOn(name, on).SetLayerLocked(name, locked); });
    });
}

bool LayersDropLink::Edit(const std::function<void(VexlorTransaction&)>& change)
{
    // Null when a transaction is open, or when a command opened one in the meantime.
    VexlorTransaction* t = db_.HasOpenTransaction() ? nullptr : db_.StartTransaction();
    if (!t) {
        // ShowStored also sets stale_, so the worker's SyncIfStale reads the drawing again once
        // its line has ended.
        ShowStored();
        return false;
    }
    TransactionGuard edit(t);
    change(*t);
    edit.Commit();
    return true;
}

void LayersDropLink::ShowStored()
{
    drop_.SetRows(shownRows_);
    drop_.SetCurrent(shownLayer_);
    stale_ = true;
}

void LayersDropLink::RememberShown()
{
    shownRows_.clear();
    for (int row = 0; row < drop_.count(); ++row)
        shownRows_.push_back(drop_.RowData(row));
    shownLayer_ = drop_.CurrentName();
}
