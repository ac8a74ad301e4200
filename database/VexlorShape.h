#pragma once
// A solid or any other shape made by the solid commands or read from a STEP file.
#include "database/VexlorSurfaced.h"

class VexlorShape : public DbCloneable<VexlorShape, VexlorSurfaced> {
public:
    VexlorShape() = default;
    explicit VexlorShape(const TopoDS_Shape& shape) : DbCloneable(shape) {}
    VexlorShape(const VexlorShape& other) = default;
    // The attributes of `other` around another shape (shared, not copied).
    VexlorShape(const VexlorShape& other, const TopoDS_Shape& part) : DbCloneable(other, part) {}

    // One shape entity per part of a compound whose parts are all of one kind.
    EntityList Explode() const override { return ExplodeAs<VexlorShape>(); }
};
