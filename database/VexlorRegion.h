#pragma once
// A planar region: the faces a section of a solid leaves.
#include "database/VexlorSurfaced.h"

class VexlorRegion : public DbCloneable<VexlorRegion, VexlorSurfaced> {
public:
    VexlorRegion() = default;
    explicit VexlorRegion(const TopoDS_Shape& shape) : DbCloneable(shape) {}
    VexlorRegion(const VexlorRegion& other) = default;
    // The attributes of `other` around another shape (shared, not copied).
    VexlorRegion(const VexlorRegion& other, const TopoDS_Shape& part) : DbCloneable(other, part) {}

    // One region per part of a compound whose parts are all of one kind.
    EntityList Explode() const override { return ExplodeAs<VexlorRegion>(); }
};
