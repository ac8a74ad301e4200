#pragma once
// The selection highlight of one batch of curves: every selected curve of the
// batch drawn by one presentation above the scene, in a wider line of the
// selection colour. Selecting or deselecting a curve only marks its slot; the
// presentation gathers the marked curves' segments when it is next drawn. A
// window round 100,000 lines so costs one array, where a presentation per curve
// took seconds, hundreds of megabytes and every frame's time. GUI thread.
#include <Graphic3d_Group.hxx>
#include <Prs3d_Presentation.hxx>
#include <PrsMgr_PresentationManager.hxx>
#include <Quantity_Color.hxx>

#include <memory>

class CurveBatch;

class SelectedCurves {
public:
    explicit SelectedCurves(const CurveBatch& batch);
    ~SelectedCurves();
    SelectedCurves(const SelectedCurves&) = delete;
    SelectedCurves& operator=(const SelectedCurves&) = delete;

    void Show(int slot, const Handle(PrsMgr_PresentationManager)& manager, const Quantity_Color& colour);
    void Hide(int slot);
    bool IsShown(int slot) const;
    // The batch's curves moved or changed: gathered again when next drawn.
    void GeometryChanged();

    // What the drawing element reads when it draws (shared with it: the
    // presentation may outlive the batch by a frame).
    struct Marks;

private:
    void release();

    std::shared_ptr<Marks> marks_;
    Handle(Prs3d_Presentation) prs_;
    Handle(Graphic3d_Group) group_;
    Quantity_Color colour_;
};
