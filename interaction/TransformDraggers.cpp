/*
 * Builds and moves the previews of the modify commands. The base constructor makes presentation
 * copies of the selection on the GUI thread and shows them in preview slots after the segment's
 * slot. Drag asks the subclass for the transformation of the current point, composes it after the
 * move from the previews' origin, and sets it on the copies. It then redraws the base-to-point
 * segment. Each subclass only turns the point, and for some the UCS, into a Geom_Transformation,
 * returning null when none can be built.
 */
#include "interaction/TransformDraggers.h"

#include "display/RenderOrigin.h"
#include "interaction/PointParser.h"
#include "support/GuiThread.h"

#include <Standard_Failure.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <QElapsedTimer>

#include <algorithm>
#include <cfloat>

TransformDragger::TransformDragger(DraggerHost* drawing, const gp_Pnt& base, const VexlorSelection& selection)
    : VexlorDragger(drawing, base)
{
    // Without a host or context nothing is shown and copies_ stays 0, so Drag has no copies to
    // move.
    if (!drawing_ || context_.IsNull())
        return;
    std::vector<Handle(AIS_InteractiveObject)> made;
    // Presentations are built and shown on the GUI thread, where the context lives.
    runOnGui([&] {
        // The copies are drawn from the previews' origin, near what the view
        // shows: far from it the renderer's floats would make a copy jagged and
        // off by up to half a unit.
        if (const RenderOrigin* origin = drawing_->DraggerOrigin())
            toWorld_ = origin->ToWorld();
        // The ids are copied into a vector because NewCurvesPresentation takes them by non-const
        // reference; the loop below reads that same vector after the call.
        std::vector<int> ids(selection.begin(), selection.end());
        // Curves drawn together move as one copy, the first, which every move moves.
        if (const Handle(AIS_InteractiveObject) curves = drawing_->NewCurvesPresentation(ids))
            made.push_back(curves);
        for (int id : ids) {
            const Handle(AIS_InteractiveObject) prs = drawing_->NewEntityPresentation(id);
            if (!prs.IsNull())
                made.push_back(prs);
        }
        // Copy i goes to slot kFirstCopy + i, slot 0 being the segment: a curves copy and two
        // solids take slots 1, 2 and 3. One UpdateViewer follows the whole loop.
        for (size_t i = 0; i < made.size(); ++i) {
            PlaceNew(made[i]);
            ShowObject(kFirstCopy + i, made[i], false);
        }
        copies_ = made.size();
        UpdateViewer();
    });
}

void TransformDragger::Drag(const gp_Pnt& p, const gp_Ax3& ucs)
{
    Handle(Geom_Transformation) t;
    // A Standard_Failure from a subclass counts as a null result, so the copies keep their last
    // transformation.
    try {
        t = GetTransformation(p, ucs);
    } catch (const Standard_Failure&) {
        t.Nullify();
    }
    if (!t.IsNull()) {
        gp_Trsf move = t->Trsf();
        // gp_Trsf::Multiply makes move = t * toWorld_, so toWorld_ is applied to the copies before
        // t.
        move.Multiply(toWorld_);  // from the origin to the world first
        QElapsedTimer clock;
        clock.start();
        // Once pending() reports true, the stride becomes copies_/10, at least 1. With 250 copies
        // and pending at i = 3, copies 3, 28, 53 and so on get the new transformation, and the
        // others keep the previous one. Copy 0 is always moved, because the check runs before its
        // own move. Below 20 copies the stride stays 1.
        const auto pending = pending_ ? pending_ : [&clock] { return clock.elapsed() >= 15; };
        size_t step = 1;
        for (size_t i = 0; i < copies_; i += step) {
            if (step == 1 && pending())
                step = std::max<size_t>(copies_ / 10, 1);
            const Handle(AIS_InteractiveObject) copy = Preview(kFirstCopy + i);
            if (!copy.IsNull())
                copy->SetLocalTransformation(move);
        }
    }
    // The segment is shown only when p differs from the base at all; otherwise it is removed.
    if (p.Distance(base_) >= DBL_MIN)
        ShowSegment(kSegment, base_, p, false);
    else
        RemovePreview(kSegment, false);
    UpdateViewer();
}

// ---------------------------------------------------------------- the four transforms

TranslateDragger::TranslateDragger(DraggerHost* drawing, const VexlorSelection& selection, const gp_Pnt& base)
    : TransformDragger(drawing, base, selection)
{
}

Handle(Geom_Transformation) TranslateDragger::GetTransformation(const gp_Pnt& p, const gp_Ax3&)
{
    gp_Trsf t;
    t.SetTranslation(GetBasePoint(), p);
    return new Geom_Transformation(t);
}

ScaleDragger::ScaleDragger(DraggerHost* drawing, const VexlorSelection& selection, const gp_Pnt& base,
                           double referenceLength)
    : TransformDragger(drawing, base, selection), reference_(referenceLength)
{
}

// With the base at the origin, p at (0,6,0) and a reference of 2, the factor is 3. When p lies on
// the base the factor is 0, and the thrown failure becomes a null result.
Handle(Geom_Transformation) ScaleDragger::GetTransformation(const gp_Pnt& p, const gp_Ax3&)
{
    try {
        gp_Trsf t;
        t.SetScale(GetBasePoint(), p.Distance(GetBasePoint()) / reference_);  // refuses a zero factor
        return new Geom_Transformation(t);
    } catch (const Standard_Failure&) {
        return nullptr;
    }
}

RotateDragger::RotateDragger(DraggerHost* drawing, const VexlorSelection& selection, const gp_Pnt& base,
                             double referenceAngle)
    : TransformDragger(drawing, base, selection), reference_(referenceAngle)
{
}

Handle(Geom_Transformation) RotateDragger::GetTransformation(const gp_Pnt& p, const gp_Ax3& ucs)
{
    const std::optional<double> angle = AngleInUcs(ucs, GetBasePoint(), p);
    if (!angle)
        return nullptr;
    gp_Trsf t;
    // With a reference of pi/2 and p at angle pi, the copies turn by pi/2 about the axis through
    // the base along the UCS normal.
    t.SetRotation(gp_Ax1(GetBasePoint(), ucs.Direction()), *angle - reference_);
    return new Geom_Transformation(t);
}

MirrorDragger::MirrorDragger(DraggerHost* drawing, const VexlorSelection& selection, const gp_Pnt& base)
    : TransformDragger(drawing, base, selection)
{
}

Handle(Geom_Transformation) MirrorDragger::GetTransformation(const gp_Pnt& p, const gp_Ax3& ucs)
{
    gp_Trsf t;
    // When p lies on the base, the identity is returned, so the copies show unmirrored instead of
    // keeping the last mirror.
    if (p.Distance(GetBasePoint()) <= gp::Resolution())
        return new Geom_Transformation(t);
    try {
        const gp_Dir along(gp_Vec(GetBasePoint(), p));
        // The normal is perpendicular to both along and the UCS normal, so the mirror plane holds
        // both of them.
        const gp_Dir normal = along.Crossed(ucs.Direction());
        t.SetMirror(gp_Ax2(GetBasePoint(), normal, along));
        return new Geom_Transformation(t);
    } catch (const Standard_Failure&) {
        return nullptr;  // base -> p along the UCS normal
    }
}
