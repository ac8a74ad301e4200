#pragma once
// An object of the drawing's own layer that counts the frames drawing it: the
// frames that draw the whole drawing again, not those that only redraw what
// follows the pointer over the kernel's copy of the last one.
#include <AIS_InteractiveObject.hxx>
#include <Graphic3d_ArrayOfPoints.hxx>
#include <OpenGl_Element.hxx>
#include <OpenGl_Group.hxx>

#include <QWidget>

#include <memory>

#include "common/TestUtil.h"

class SceneFrameCounter : public AIS_InteractiveObject {
public:
    // A dot at the point, which a frame draws only while the view shows it.
    explicit SceneFrameCounter(const gp_Pnt& dot = gp_Pnt(-50, -50, 0)) : dot_(dot) {}
    int Frames() const { return *frames_; }

private:
    class CountingElement : public OpenGl_Element {
    public:
        explicit CountingElement(std::shared_ptr<int> frames) : frames_(std::move(frames)) {}
        void Render(const Handle(OpenGl_Workspace)&) const override { ++*frames_; }
        void Release(OpenGl_Context*) override {}

    private:
        std::shared_ptr<int> frames_;
    };

    void Compute(const Handle(PrsMgr_PresentationManager)&, const Handle(Prs3d_Presentation)& prs,
                 const Standard_Integer) override
    {
        const Handle(Graphic3d_Group) group = prs->NewGroup();
        Handle(Graphic3d_ArrayOfPoints) point = new Graphic3d_ArrayOfPoints(1);
        point->AddVertex(dot_);
        group->AddPrimitiveArray(point);
        if (auto* gl = dynamic_cast<OpenGl_Group*>(group.get()))
            gl->AddElement(new CountingElement(frames_));
    }
    void ComputeSelection(const Handle(SelectMgr_Selection)&, const Standard_Integer) override {}

    gp_Pnt dot_;  // by default away from what the tests look at
    std::shared_ptr<int> frames_ = std::make_shared<int>(0);
};

// The frames counted once every frame asked for so far is drawn: asks the view for
// one more (Qt draws it together with any still pending) and waits until the
// counter has counted it. -1 when it never is.
inline int FramesWhenDrawn(QWidget& view, const SceneFrameCounter& counter)
{
    const int before = counter.Frames();
    view.update();
    return PumpUntil([&] { return counter.Frames() > before; }) ? counter.Frames() : -1;
}
