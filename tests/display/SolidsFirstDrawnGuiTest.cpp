// The first draw of a presentation costs the software renderer several times a
// later one: many new solids committed at once reach the screen a frame's share
// of first draws at a time, never all in one frame, big solids by their
// vertices and small ones by what each costs beyond them, and each is drawn
// shaded and pickable at the end.
#include <gtest/gtest.h>

#include <AIS_Shape.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <Graphic3d_ArrayOfSegments.hxx>
#include <OpenGl_Element.hxx>
#include <OpenGl_Group.hxx>
#include <PrsMgr_Presentation.hxx>
#include <SelectMgr_SelectionManager.hxx>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "common/DisplayWait.h"
#include "common/TestUtil.h"
#include "TexturedViewKit.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorShape.h"
#include "database/VexlorTransaction.h"
#include "display/DrawingDisplay.h"
#include "display/FirstDrawWeight.h"
#include "display/RendererBuffers.h"

namespace {

// An element that calls back each time a frame draws it.
class FrameSpy : public OpenGl_Element {
public:
    explicit FrameSpy(std::function<void()> drawn) : drawn_(std::move(drawn)) {}
    void Render(const Handle(OpenGl_Workspace)&) const override { drawn_(); }
    void Release(OpenGl_Context*) override {}

private:
    std::function<void()> drawn_;
};

// A segment across the place of the solids (a fit takes them all in), drawn in
// every frame of the view, with the spy after it.
class FrameWatch : public AIS_InteractiveObject {
public:
    explicit FrameWatch(std::function<void()> drawn) : drawn_(std::move(drawn)) {}

private:
    void Compute(const Handle(PrsMgr_PresentationManager)&, const Handle(Prs3d_Presentation)& prs,
                 const Standard_Integer) override
    {
        Handle(Graphic3d_ArrayOfSegments) array = new Graphic3d_ArrayOfSegments(2);
        array->AddVertex(gp_Pnt(-15, -15, -15));
        array->AddVertex(gp_Pnt(165, 165, 15));
        const Handle(Graphic3d_Group) group = prs->NewGroup();
        group->SetGroupPrimitivesAspect(new Graphic3d_AspectLine3d(Quantity_NOC_WHITE, Aspect_TOL_SOLID, 1.0));
        group->AddPrimitiveArray(array);
        if (auto* gl = dynamic_cast<OpenGl_Group*>(group.get()))
            gl->AddElement(new FrameSpy(drawn_));
    }
    void ComputeSelection(const Handle(SelectMgr_Selection)&, const Standard_Integer) override {}

    std::function<void()> drawn_;
};

// Whether a frame of the view draws the object.
bool DrawnIn(const Handle(AIS_InteractiveObject)& object, const Handle(V3d_View)& view)
{
    for (const Handle(PrsMgr_Presentation)& prs : object->Presentations())
        if (prs->IsDisplayed() && prs->CStructure()->IsVisible(view->View()->Identification()))
            return true;
    return false;
}

class SolidsFirstDrawn : public TexturedView {
protected:
    // Commits the shapes, shaded, in one transaction, and checks what each frame
    // until the display settles showed for the first time.
    void CommitAndWatchFrames(const std::vector<TopoDS_Shape>& shapes)
    {
        context_->SetDisplayMode(AIS_Shaded, false);
        auto display = std::make_shared<DrawingDisplay>(context_);
        VexlorDatabase db;
        db.SetDisplay(display);
        std::vector<int> ids;
        VexlorTransaction* t = db.StartTransaction();
        ASSERT_TRUE(t);
        for (const TopoDS_Shape& shape : shapes)
            ids.push_back(t->Add(std::make_unique<VexlorShape>(shape)));

        // The weight of the solids the view draws when each frame is drawn.
        const auto displayedWeight = [&] {
            size_t weight = 0;
            for (int id : ids)
                if (const Handle(AIS_InteractiveObject) shown = display->ObjectOf(id);
                    !shown.IsNull() && DrawnIn(shown, view_))
                    weight += FirstDrawWeight(shown);
            return weight;
        };
        std::vector<size_t> frames;
        const Handle(FrameWatch) watch = new FrameWatch([&] { frames.push_back(displayedWeight()); });
        context_->Display(watch, 0, -1, false);
        view_->FitAll(0.1, false);
        view_->Redraw();

        ASSERT_TRUE(t->Commit());
        ASSERT_TRUE(WaitSettled(*display));

        size_t total = 0, heaviest = 0;
        for (int id : ids) {
            const Handle(AIS_InteractiveObject) shown = display->ObjectOf(id);
            ASSERT_FALSE(shown.IsNull());
            EXPECT_TRUE(context_->IsDisplayed(shown, AIS_Shaded));
            EXPECT_TRUE(context_->SelectionManager()->IsActivated(shown, 0));
            EXPECT_TRUE(RendererBuffersMade(shown));
            total += FirstDrawWeight(shown);
            heaviest = std::max(heaviest, FirstDrawWeight(shown));
        }
        ASSERT_GT(total, 2 * kFirstDrawsPerFrame) << "too few first draws to share out";
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back(), total);  // the last frame shows every solid
        size_t before = 0;
        for (size_t drawn : frames) {
            EXPECT_LE(drawn - before, kFirstDrawsPerFrame + heaviest) << "drawn for the first time";
            before = drawn;
        }
        context_->Remove(watch, false);
        db.SetDisplay(nullptr);
    }
};

// Solids of many vertices each: finely meshed spheres (the display keeps a mesh
// finer than its own).
TEST_F(SolidsFirstDrawn, ManyNewBigSolidsReachTheScreenAFramesShareAtATime)
{
    std::vector<TopoDS_Shape> spheres;
    for (int i = 0; i < int(DrawingDisplay::kPickableAtOnce) + 16; ++i) {
        spheres.push_back(BRepPrimAPI_MakeSphere(gp_Pnt(30. * (i % 6), 30. * (i / 6), 0), 10).Shape());
        BRepMesh_IncrementalMesh(spheres.back(), 0.01, false, 0.1);
    }
    CommitAndWatchFrames(spheres);
}

// Small solids of a few vertices each: what each costs beyond its vertices counts.
TEST_F(SolidsFirstDrawn, ManyNewSmallSolidsReachTheScreenAFramesShareAtATime)
{
    std::vector<TopoDS_Shape> boxes;
    for (int i = 0; i < 300; ++i)
        boxes.push_back(BRepPrimAPI_MakeBox(gp_Pnt(10. * (i % 17), 10. * (i / 17), 0), 5, 5, 5).Shape());
    CommitAndWatchFrames(boxes);
}

}  // namespace
