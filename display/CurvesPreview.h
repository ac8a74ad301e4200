#pragma once
// One rubber-band copy of many curves, as the batches draw them: their segments
// in one array a look (colour and line type), moved by one transformation. A
// modify command's preview of 150,000 selected lines is so one display object
// of a few megabytes, where a copy per curve took most of a gigabyte and moved
// only a tenth of the copies while the mouse kept moving. The points are the
// batches' own, as offsets from the origin given: the preview lies in that
// origin's pointer layer, moved to it, and RenderOrigin::Place moves it on from
// there. Not pickable. GUI thread.
#include <AIS_InteractiveObject.hxx>
#include <Graphic3d_Vec3.hxx>

#include <utility>
#include <vector>

#include "display/CurveSampling.h"

class RenderOrigin;

class CurvesPreview : public AIS_InteractiveObject {
    DEFINE_STANDARD_RTTIEXT(CurvesPreview, AIS_InteractiveObject)
public:
    // Both ends of every segment, in turn, for each look.
    using Segments = std::vector<std::pair<CurveLook, std::vector<Graphic3d_Vec3>>>;
    // Without an origin the points are the world's.
    CurvesPreview(Segments segments, const RenderOrigin* origin);

    Standard_Boolean AcceptDisplayMode(const Standard_Integer mode) const override { return mode == 0; }

private:
    void Compute(const Handle(PrsMgr_PresentationManager)& manager, const Handle(Prs3d_Presentation)& prs,
                 const Standard_Integer mode) override;
    void ComputeSelection(const Handle(SelectMgr_Selection)&, const Standard_Integer) override {}

    Segments segments_;
};
