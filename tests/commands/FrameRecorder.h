#pragma once
// Reads back every frame that draws the whole drawing, as it is drawn, whoever
// draws it (the view's paint event, the display's own frames): an element drawn
// in a layer of its own after the drawing's model layers, and before the
// kernel's overlays (the pointer's, the highlight's), reads the pixels the frame
// has drawn by then. Each frame keeps its pixels and the camera it was drawn
// with. Frames that only redraw what follows the pointer are not read.
#include <AIS_InteractiveContext.hxx>
#include <AIS_InteractiveObject.hxx>
#include <Graphic3d_ArrayOfPoints.hxx>
#include <Graphic3d_AspectMarker3d.hxx>
#include <Graphic3d_TransformPers.hxx>
#include <Graphic3d_ZLayerSettings.hxx>
#include <OpenGl_Context.hxx>
#include <OpenGl_Element.hxx>
#include <OpenGl_GlCore11Fwd.hxx>
#include <OpenGl_Group.hxx>
#include <OpenGl_Workspace.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>

#include <cstdint>
#include <memory>
#include <vector>

#include "display/ViewProjection.h"

struct RecordedFrame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // rows from the top
    ViewProjection::Key camera;

    const uint8_t* At(int x, int y) const { return &rgb[size_t(3 * (y * width + x))]; }
};

class FrameRecorder : public AIS_InteractiveObject {
public:
    explicit FrameRecorder(const Handle(V3d_View)& view) : state_(std::make_shared<State>())
    {
        state_->view = view;
        // Kept at a corner of the window: never culled, read at every frame wherever the camera looks.
        SetTransformPersistence(new Graphic3d_TransformPers(Graphic3d_TMF_2d, Aspect_TOTP_LEFT_LOWER));
    }

    // Shows it in the context, in a layer of its own placed before the kernel's overlays.
    void Attach(const Handle(AIS_InteractiveContext)& context)
    {
        Graphic3d_ZLayerSettings settings;
        settings.SetImmediate(false);
        settings.SetEnableDepthTest(false);
        context->CurrentViewer()->InsertLayerBefore(layer_, settings, Graphic3d_ZLayerId_Top);
        SetZLayer(layer_);
        context->Display(this, 0, -1, false);
    }
    void Detach(const Handle(AIS_InteractiveContext)& context)
    {
        context->Remove(this, false);
        context->CurrentViewer()->RemoveZLayer(layer_);
    }

    const std::vector<RecordedFrame>& Frames() const { return state_->frames; }
    int Count() const { return int(state_->frames.size()); }

private:
    struct State {
        Handle(V3d_View) view;
        std::vector<RecordedFrame> frames;
    };

    class ReadingElement : public OpenGl_Element {
    public:
        explicit ReadingElement(std::shared_ptr<State> state) : state_(std::move(state)) {}
        void Render(const Handle(OpenGl_Workspace)& workspace) const override
        {
            const Handle(OpenGl_Context)& gl = workspace->GetGlContext();
            GLint viewport[4] = {};
            gl->core11fwd->glGetIntegerv(GL_VIEWPORT, viewport);
            RecordedFrame frame;
            frame.width = viewport[2];
            frame.height = viewport[3];
            std::vector<uint8_t> rgba(size_t(4 * frame.width * frame.height));
            gl->core11fwd->glPixelStorei(GL_PACK_ALIGNMENT, 4);
            gl->core11fwd->glReadPixels(viewport[0], viewport[1], frame.width, frame.height, GL_RGBA,
                                        GL_UNSIGNED_BYTE, rgba.data());
            frame.rgb.resize(size_t(3 * frame.width * frame.height));
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x)
                    for (int c = 0; c < 3; ++c)
                        frame.rgb[size_t(3 * (y * frame.width + x) + c)] =
                            rgba[size_t(4 * ((frame.height - 1 - y) * frame.width + x) + c)];
            frame.camera = ViewProjection::KeyOf(state_->view);
            state_->frames.push_back(std::move(frame));
        }
        void Release(OpenGl_Context*) override {}

    private:
        std::shared_ptr<State> state_;
    };

    void Compute(const Handle(PrsMgr_PresentationManager)&, const Handle(Prs3d_Presentation)& prs,
                 const Standard_Integer) override
    {
        const Handle(Graphic3d_Group) group = prs->NewGroup();
        // A black dot in the window's corner: the group draws nothing but the reading.
        group->SetGroupPrimitivesAspect(new Graphic3d_AspectMarker3d(Aspect_TOM_POINT, Quantity_NOC_BLACK, 1.));
        Handle(Graphic3d_ArrayOfPoints) point = new Graphic3d_ArrayOfPoints(1);
        point->AddVertex(gp_Pnt(0, 0, 0.));
        group->AddPrimitiveArray(point);
        if (auto* gl = dynamic_cast<OpenGl_Group*>(group.get()))
            gl->AddElement(new ReadingElement(state_));
    }
    void ComputeSelection(const Handle(SelectMgr_Selection)&, const Standard_Integer) override {}

    std::shared_ptr<State> state_;
    Graphic3d_ZLayerId layer_ = Graphic3d_ZLayerId_UNKNOWN;
};
