#pragma once
// Previews of the modify commands: one copy of all the selected curves drawn
// together and a copy of every other selected entity's display object, moved by
// one shared transformation (after the move from the previews' origin, where
// the copies are drawn from), plus the segment base -> p. Only the transformation
// is applied per move, never a rebuild, and while the user keeps moving the mouse
// only every (n/10)-th of the other copies follows, so that large selections of
// solids stay responsive.
#include "interaction/VexlorDragger.h"

#include "database/VexlorSelection.h"

#include <Geom_Transformation.hxx>
#include <gp_Trsf.hxx>

#include <functional>

class TransformDragger : public VexlorDragger {
public:
    // Makes and shows the copies (on the GUI thread, waiting for it).
    TransformDragger(DraggerHost* drawing, const gp_Pnt& base, const VexlorSelection& selection);

    void Drag(const gp_Pnt& p, const gp_Ax3& ucs) override;
    // The transformation for the current point; null when none can be built (the
    // copies then stay as they were).
    virtual Handle(Geom_Transformation) GetTransformation(const gp_Pnt& p, const gp_Ax3& ucs) = 0;

    // Whether more input waits, asked between copies; by default true once a move
    // has spent 15 ms.
    void SetInputPending(std::function<bool()> pending) { pending_ = std::move(pending); }
    size_t CopyCount() const { return copies_; }
    // For tests: the copy's presentation.
    Handle(AIS_InteractiveObject) Copy(size_t i) const { return Preview(kFirstCopy + i); }

private:
    static constexpr size_t kSegment = 0;
    static constexpr size_t kFirstCopy = 1;
    size_t copies_ = 0;
    gp_Trsf toWorld_;  // from the previews' origin, which the copies' geometry is given from
    std::function<bool()> pending_;
};

// Translation from the base to p.
class TranslateDragger : public TransformDragger {
public:
    TranslateDragger(DraggerHost* drawing, const VexlorSelection& selection, const gp_Pnt& base);
    Handle(Geom_Transformation) GetTransformation(const gp_Pnt& p, const gp_Ax3& ucs) override;
};

// Scaling about the base by |p - base| / reference length.
class ScaleDragger : public TransformDragger {
public:
    ScaleDragger(DraggerHost* drawing, const VexlorSelection& selection, const gp_Pnt& base, double referenceLength);
    Handle(Geom_Transformation) GetTransformation(const gp_Pnt& p, const gp_Ax3& ucs) override;

private:
    double reference_;
};

// Rotation about the UCS normal through the base by the angle of base -> p less
// the reference angle.
class RotateDragger : public TransformDragger {
public:
    RotateDragger(DraggerHost* drawing, const VexlorSelection& selection, const gp_Pnt& base, double referenceAngle);
    Handle(Geom_Transformation) GetTransformation(const gp_Pnt& p, const gp_Ax3& ucs) override;

private:
    double reference_;
};

// Mirroring in the plane through the base that holds base -> p and the UCS normal.
class MirrorDragger : public TransformDragger {
public:
    MirrorDragger(DraggerHost* drawing, const VexlorSelection& selection, const gp_Pnt& base);
    Handle(Geom_Transformation) GetTransformation(const gp_Pnt& p, const gp_Ax3& ucs) override;
};
