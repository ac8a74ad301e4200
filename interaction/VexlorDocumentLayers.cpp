// The layer drop-down's link to the drawing. Its edits are short GUI-thread
// transactions, which never nest into a command's: while any transaction is open
// they are refused and the drop-down shows the drawing's state again.
#include "interaction/VexlorDocument.h"

#include "database/VexlorEntity.h"
#include "database/VexlorLayer.h"
#include "database/VexlorSelection.h"
#include "database/VexlorTransaction.h"
#include "support/GuiThread.h"

void VexlorDocument::RefreshLayers()
{
    runOnGui([this] { RefreshLayersOnGui(); });
}

void VexlorDocument::RefreshLayersOnGui()
{
    VexlorTransaction* t = db_.HasOpenTransaction() ? nullptr : db_.StartTransaction();
    if (!t) {
        layersStale_ = true;  // the worker is changing the drawing; it refreshes afterwards
        return;
    }
    TransactionGuard read(t);
    layersDrop_->SetLayers(db_);  // reads in a transaction nested in this one
    QString current;
    if (const VexlorDbObject* layer = t->Peek(t->GetCurrentLayer()))
        current = layer->GetName();
    read.Abort();
    layersDrop_->SetCurrent(current);
    RememberShownLayers();
}

void VexlorDocument::SyncLayersDrop()
{
    runOnGui([this] { SyncLayersDropOnGui(); });
}

void VexlorDocument::SyncLayersDropOnGui()
{
    const std::vector<int> selected = GetSelectedIds();
    if (selected.empty()) {
        RefreshLayersOnGui();
        return;
    }
    VexlorTransaction* t = db_.HasOpenTransaction() ? nullptr : db_.StartTransaction();
    if (!t) {
        layersStale_ = true;
        return;
    }
    TransactionGuard read(t);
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
    if (!differ && shared >= 0)
        if (const VexlorDbObject* layer = t->Peek(shared))
            name = layer->GetName();
    read.Abort();
    layersDrop_->SetCurrent(name);
    shownLayer_ = name;
}

void VexlorDocument::SetSelectionLayer(const QString& name)
{
    runOnGui([&] {
        VexlorTransaction* t = StartLayerEdit();
        if (!t) {
            ShowStoredLayers();
            return;
        }
        TransactionGuard edit(t);
        const std::vector<int> selected = GetSelectedIds();
        int locked = 0;  // entities a locked layer keeps where they are
        if (!selected.empty()) {
            const int layer = t->FindLayer(name);
            if (layer >= 0)
                for (int id : selected) {
                    if (OnLockedLayer(id)) {
                        ++locked;
                        continue;
                    }
                    if (VexlorDbObject* entity = t->GetWrite(id))
                        entity->SetLayer(layer);
                }
        } else {
            t->SetCurrentLayerByName(name);
        }
        edit.Commit();
        shownLayer_ = layersDrop_->CurrentName();
        if (locked > 0) {
            ReportLocked(locked);
            SyncLayersDropOnGui();  // shows where the selection now lies
        }
    });
}

void VexlorDocument::SetLayerFlags(const QString& name, bool on, bool locked)
{
    runOnGui([&] {
        VexlorTransaction* t = StartLayerEdit();
        if (!t) {
            ShowStoredLayers();
            return;
        }
        TransactionGuard edit(t);
        t->SetLayerOn(name, on).SetLayerLocked(name, locked);
        edit.Commit();  // a changed layer refreshes the drop-down
    });
}

VexlorTransaction* VexlorDocument::StartLayerEdit()
{
    if (db_.HasOpenTransaction())
        return nullptr;
    // Still null when a command opened one in the meantime.
    return db_.StartTransaction();
}

void VexlorDocument::ShowStoredLayers()
{
    layersDrop_->SetRows(shownRows_);
    layersDrop_->SetCurrent(shownLayer_);
    layersStale_ = true;
}

void VexlorDocument::RememberShownLayers()
{
    shownRows_.clear();
    for (int row = 0; row < layersDrop_->count(); ++row)
        shownRows_.push_back(layersDrop_->RowData(row));
    shownLayer_ = layersDrop_->CurrentName();
}
