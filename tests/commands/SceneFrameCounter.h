#pragma once
// An object of the drawing's own layer that counts the frames drawing it: the
// frames that draw the whole drawing again, not those that only redraw what
// follows the pointer over the kernel's copy of the last one. Given a function,
// it calls it in the middle of every such frame that draws the dot (what the
// frame draws is then what the display holds).
#include <AIS_InteractiveObject.hxx>
#include <Graphic3d_ArrayOfPoints.hxx>
#include <OpenGl_Element.hxx>
#include <OpenGl_Group.hxx>

#include <QWidget>

#include <functional>
#include <memory>

#include "common/TestUtil.h"

class SceneFrameCounter : public AIS_InteractiveObject {
public:
    // A dot at the point, which a frame draws only while the view shows it.
    explicit SceneFrameCounter(const gp_Pnt& dot = gp_Pnt(-50, -50, 0), std::function<void()> onFrame = {})
        : dot_(dot), onFrame_(std::make_shared<std::function<void()>>(std::move(onFrame)))
    {
    }
    int Frames() const { return *frames_; }

private:
    class CountingElement : public OpenGl_Element {
    public:
        CountingElement(std::shared_ptr<int> frames, std::shared_ptr<std::function<void()>> onFrame)
            : frames_(std::move(frames)), onFrame_(std::move(onFrame))
        {
        }
        void Render(const Handle(OpenGl_Workspace)&) const override
        {
            ++*frames_;
            if (*onFrame_)
                (*onFrame_)();
        }
        void Release(OpenGl_Context*) override {}

    private:
        std::shared_ptr<int> frames_;
        std::shared_ptr<std::function<void()>> onFrame_;
    };

    void Compute(const Handle(PrsMgr_PresentationManager)&, const Handle(Prs3d_Presentation)& prs,
                 const Standard_Integer) override
    {
        const Handle(Graphic3d_Group) group = prs->NewGroup();
        Handle(Graphic3d_ArrayOfPoints) point = new Graphic3d_ArrayOfPoints(1);
        point->AddVertex(dot_);
        group->AddPrimitiveArray(point);
        if (auto* gl = dynamic_cast<OpenGl_Group*>(group.get()))
            gl->AddElement(new CountingElement(frames_, onFrame_));
    }
    void ComputeSelection(const Handle(SelectMgr_Selection)&, const Standard_Integer) override {}

    gp_Pnt dot_;  // by default away from what the tests look at
    std::shared_ptr<int> frames_ = std::make_shared<int>(0);
    std::shared_ptr<std::function<void()>> onFrame_;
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
