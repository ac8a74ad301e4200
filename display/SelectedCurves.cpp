#include "display/SelectedCurves.h"

#include <Graphic3d_ArrayOfSegments.hxx>
#include <Graphic3d_AspectLine3d.hxx>
#include <OpenGl_Element.hxx>
#include <OpenGl_Group.hxx>
#include <OpenGl_PrimitiveArray.hxx>
#include <OpenGl_Workspace.hxx>

#include <algorithm>
#include <vector>

#include "display/CurveBatch.h"

struct SelectedCurves::Marks {
    const CurveBatch* batch = nullptr;  // null once the batch is gone
    std::vector<bool> shown;            // by slot
    int count = 0;
    bool changed = true;
};

namespace {

constexpr double kWidth = 2.0;  // as the hover draws a curve

// Draws the marked curves' segments; gathers them again first after a change.
class SelectedSegments : public OpenGl_Element {
public:
    explicit SelectedSegments(std::shared_ptr<SelectedCurves::Marks> marks)
        : marks_(std::move(marks)), array_(nullptr)
    {
    }

    void Render(const Handle(OpenGl_Workspace)& workspace) const override
    {
        if (marks_->changed) {
            marks_->changed = false;
            gather(workspace->GetGlContext());
        }
        array_.Render(workspace);
    }
    void Release(OpenGl_Context* context) override { array_.Release(context); }

private:
    void gather(const Handle(OpenGl_Context)& context) const
    {
        const CurveBatch* batch = marks_->batch;
        int segments = 0;
        if (batch)
            forEachSegment(*batch, [&](uint32_t) { ++segments; });
        if (segments == 0) {
            array_.InitBuffers(context, Graphic3d_TOPA_UNDEFINED, nullptr, nullptr, nullptr);  // draws nothing
            return;
        }
        Handle(Graphic3d_ArrayOfSegments) array = new Graphic3d_ArrayOfSegments(2 * segments);
        const BatchGeometry& geometry = batch->Geometry();
        forEachSegment(*batch, [&](uint32_t i) {
            const Graphic3d_Vec3& a = geometry.Point(i);
            const Graphic3d_Vec3& b = geometry.Point(i + 1);
            array->AddVertex(a.x(), a.y(), a.z());
            array->AddVertex(b.x(), b.y(), b.z());
        });
        array_.InitBuffers(context, Graphic3d_TOPA_SEGMENTS, array->Indices(), array->Attributes(), array->Bounds());
    }

    // Each segment of the marked live curves.
    template <class Visit>
    void forEachSegment(const CurveBatch& batch, Visit visit) const
    {
        const BatchGeometry& geometry = batch.Geometry();
        const int slotCount = std::min<int>(geometry.SlotCount(), int(marks_->shown.size()));
        for (int slot = 0; slot < slotCount; ++slot)
            if (marks_->shown[slot] && geometry.IsLive(slot))
                geometry.ForEachSegment(slot, visit);
    }

    std::shared_ptr<SelectedCurves::Marks> marks_;
    mutable OpenGl_PrimitiveArray array_;
};

}  // namespace

SelectedCurves::SelectedCurves(const CurveBatch& batch) : marks_(std::make_shared<Marks>())
{
    marks_->batch = &batch;
}

SelectedCurves::~SelectedCurves()
{
    marks_->batch = nullptr;
    if (!prs_.IsNull())
        prs_->Erase();
}

void SelectedCurves::Show(int slot, const Handle(PrsMgr_PresentationManager)& manager, const Quantity_Color& colour)
{
    if (slot < 0 || manager.IsNull())
        return;
    if (prs_.IsNull()) {
        prs_ = new Prs3d_Presentation(manager->StructureManager());
        group_ = prs_->NewGroup();
        auto* gl = dynamic_cast<OpenGl_Group*>(group_.get());
        if (!gl) {  // not drawn through OpenGL: nothing to show
            prs_.Nullify();
            group_.Nullify();
            return;
        }
        colour_ = colour;
        group_->SetGroupPrimitivesAspect(new Graphic3d_AspectLine3d(colour, marks_->batch->LineType(), kWidth));
        gl->AddElement(new SelectedSegments(marks_));  // the group deletes it with itself
        // Above the batch that draws the same curves, so depth never hides them;
        // drawn in every frame, as the batch's own extent already holds them.
        marks_->batch->PlaceHighlight(*prs_);
        prs_->SetInfiniteState(true);
    }
    if (!(colour == colour_)) {
        colour_ = colour;
        group_->SetGroupPrimitivesAspect(new Graphic3d_AspectLine3d(colour, marks_->batch->LineType(), kWidth));
    }
    if (int(marks_->shown.size()) <= slot)
        marks_->shown.resize(size_t(slot) + 1, false);
    if (marks_->shown[slot])
        return;
    marks_->shown[slot] = true;
    marks_->changed = true;
    if (marks_->count++ == 0)
        prs_->Display();
}

void SelectedCurves::Hide(int slot)
{
    if (!IsShown(slot))
        return;
    marks_->shown[slot] = false;
    marks_->changed = true;
    if (--marks_->count == 0)
        release();
}

// Nothing selected in the batch: the gathered segments (a copy of every
// selected curve, in the renderer too) and the marks go; the next selection
// makes them anew.
void SelectedCurves::release()
{
    if (!prs_.IsNull()) {
        prs_->Erase();
        prs_->Clear();  // the renderer's buffers, released with its context
    }
    prs_.Nullify();
    group_.Nullify();
    std::vector<bool>().swap(marks_->shown);
}

bool SelectedCurves::IsShown(int slot) const
{
    return slot >= 0 && slot < int(marks_->shown.size()) && marks_->shown[slot];
}

void SelectedCurves::GeometryChanged()
{
    marks_->changed = true;
}
