#pragma once
// The layer drop-down's link to the drawing: it shows the drawing's layers and the
// layer of the selection, and turns the drop-down's choices into layer edits. Its
// edits are short GUI-thread transactions, which never nest into a command's:
// while any transaction is open they are refused and the drop-down shows the
// drawing's state again, and a refresh refused meanwhile is made once the worker's
// line has ended.
//
// Threads: every call may come from any thread; the work runs on the GUI thread,
// which alone touches the drop-down and what it last showed. `stale_` is an
// atomic the worker reads after its line.
#include <QString>

#include <atomic>
#include <functional>
#include <vector>

#include "interaction/LayersDrop.h"

class VexlorDatabase;
class VexlorTransaction;

class LayersDropLink {
public:
    // What the link asks of the rest of the drawing. GUI thread.
    struct Drawing {
        std::function<std::vector<int>()> selectedIds;  // in the context's order, each once
        std::function<bool(int)> onLockedLayer;         // the entity lies on a locked layer
        std::function<void(int)> reportLocked;          // tells the log how many a locked layer kept
    };
    LayersDropLink(VexlorDatabase& db, LayersDrop& drop, Drawing drawing);
    LayersDropLink(const LayersDropLink&) = delete;
    LayersDropLink& operator=(const LayersDropLink&) = delete;

    // Shows the drawing's layers with the current one chosen.
    void Refresh();
    // Shows the layer the selected entities share (none when they differ), or the
    // current layer with nothing selected.
    void Sync();
    // The worker, after its line: Sync when a refresh was refused meanwhile.
    void SyncIfStale();
    // The drop-down's choice: moves the selected entities to the layer, or makes it
    // current with nothing selected. One undo step.
    void SetSelectionLayer(const QString& name);
    // The drop-down's toggles.
    void SetLayerFlags(const QString& name, bool on, bool locked);

private:
    void RefreshOnGui();
    void SyncOnGui();
    // Runs `change` as one undo step and commits it, when no transaction is open
    // anywhere; otherwise shows the stored rows and choice again. False when refused.
    bool Edit(const std::function<void(VexlorTransaction&)>& change);
    // After a refused edit: the rows and the choice last read from the drawing.
    void ShowStored();
    void RememberShown();

    VexlorDatabase& db_;
    LayersDrop& drop_;
    Drawing drawing_;
    // What the drop-down showed from the drawing, for re-showing after a refused edit.
    std::vector<LayerData> shownRows_;
    QString shownLayer_;
    // A refresh was refused while a transaction was open.
    std::atomic<bool> stale_{false};
};
