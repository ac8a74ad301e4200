#pragma once
// Where the database shows its entities: the drawing's display (batched curves
// and display objects in an interactive context, on the GUI thread) in the
// program, a recording fake in tests. The database says which entity to show or
// hide; how it is drawn is the sink's business. A synchronisation is one Batch
// call, inside which Show, Hide and Update are called.
#include <functional>

class VexlorDbObject;
class VexlorDatabase;

class DisplaySink {
public:
    virtual ~DisplaySink() = default;
    // The expensive part of showing the entity (meshing, image files), done on
    // the committing thread before the synchronisation: it touches no display
    // object, and Show stays cheap.
    virtual void Prepare(VexlorDbObject& entity) {}
    // Runs the work where display objects may be touched (the GUI thread).
    virtual void Batch(const std::function<void()>& work) = 0;
    // Shows the entity at the id as it is now; a shown one is drawn again. A
    // degenerate entity (nothing to draw) is hidden.
    virtual void Show(int id, VexlorDbObject& entity) = 0;
    virtual void Hide(int id) = 0;
    virtual bool IsShown(int id) const = 0;
    // Hides every entity (the database leaves this display).
    virtual void HideAll() = 0;
    // The database whose entities the sink shows, for reading them again on the
    // sink's own thread under the store's read lock; null once it leaves.
    virtual void SetSource(const VexlorDatabase* database) {}
    // Brings the viewer up to date once, after the calls of a batch.
    virtual void Update() = 0;
};
