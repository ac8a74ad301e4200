#pragma once
// The base of every entity that holds a boundary-representation shape (solids,
// planar regions, imported shapes): the shape, a material taken from the entity
// or from its layer, and a transparency of its own. It is shown through the
// textured shape presentation of the display.
#include <TopoDS_Shape.hxx>

#include "database/ShapeOps.h"
#include "database/VexlorEntity.h"

class VexlorMaterial;

class VexlorSurfaced : public DbCloneable<VexlorSurfaced, VexlorEntity> {
public:
    VexlorSurfaced() = default;
    // Shares the shape (no copy): the solid commands hand over what they built.
    explicit VexlorSurfaced(const TopoDS_Shape& shape) : shape_(shape) {}
    // Copies the attributes and makes a deep copy of the shape, so a transaction's
    // working copy never shares geometry with the stored version.
    VexlorSurfaced(const VexlorSurfaced& other);

    bool IsSurfaced() const override { return true; }
    // Base elements, then MaterialType, MaterialHandle (the effective material),
    // Transparency and shape. A shape that cannot be read throws XmlError: an
    // entity never comes out of a file without its shape.
    void Xmlize(XmlIO& io) override;


    // Through the kernel's shape transformation without copying the geometry;
    // mirrors and scales are applied to the geometry, as locations refuse them.
    void Transform(const gp_Trsf& t) override;
    // Every vertex occurrence, as an explorer meets them.
    PointList GetEndPoints() const override;
    // The middle of every edge that has a 3-D curve.
    PointList GetMidPoints() const override;

    // New entities, one per part of the shape; empty when it does not split.
    // Not added to any transaction: the caller owns them.
    virtual EntityList Explode() const { return {}; }

    // The effective material id: the own one (kind own), the layer's (ByLayer),
    // -1 otherwise.
    int GetMaterial() const;
    bool HasMaterial() const { return GetMaterial() != -1; }
    // The effective material's object; null without one or when the id names
    // no material.
    VexlorMaterial* GetMaterialObject() const;
    VexlorSurfaced* SetMaterial(int materialId);  // kind own
    VexlorSurfaced* SetMaterialByLayer();
    bool IsMaterialByLayer() const { return materialKind_ == KindByLayer; }
    uint8_t GetMaterialKind() const { return materialKind_; }
    int GetOwnMaterial() const { return material_; }
    // Sets the own material id and keeps the kind (the file reader turns the
    // handle it read into an id this way).
    void ReplaceOwnMaterial(int id) { material_ = id; }

    double GetTransparency() const { return transparency_; }
    // 0 opaque to 1 invisible; values outside are clamped (NaN gives 0).
    VexlorSurfaced* SetTransparency(double t);

    const TopoDS_Shape& GetShape() const { return shape_; }
    // Shares the shape (no copy).
    VexlorSurfaced* SetShape(const TopoDS_Shape& shape);
    // A deep copy of the shape: topology and geometry.
    TopoDS_Shape CopyShape() const;

protected:
    // The attributes of `other` around another shape (shared, not copied).
    VexlorSurfaced(const VexlorSurfaced& other, const TopoDS_Shape& shape);
    // One new entity of class T per part when the shape splits into parts.
    template <class T>
    EntityList ExplodeAs() const;

private:
    int material_ = -1;
    uint8_t materialKind_ = KindByLayer;
    double transparency_ = 0.0;
    TopoDS_Shape shape_;
};

// The object as a surfaced entity, or null. The type's own flag comes before the
// cast: the display and the change tracking ask it of every entity of a drawing,
// and curves, most of them, never are.
inline const VexlorSurfaced* AsSurfaced(const VexlorDbObject& object)
{
    return object.IsSurfaced() ? dynamic_cast<const VexlorSurfaced*>(&object) : nullptr;
}

// The presentation's transparency from the layer's, the material's and the
// entity's own: 1 - (1 - tL)(1 - tM)(1 - tO), each clamped to [0, 1] first.
double CombinedTransparency(double layer, double material, double own);

// The texture scale (u, v) for a material's TextureScale and TextureRatio:
// keep-aspect takes the ratio as 1; the ratio stretches u when above 1 and v
// otherwise. A scale of 0 or a ratio that is not positive (which would divide
// by zero in the texture coordinates) counts as 1.
void TextureScaleUV(double scale, double ratio, bool keepAspect, double& u, double& v);

template <class T>
EntityList VexlorSurfaced::ExplodeAs() const
{
    std::vector<TopoDS_Shape> parts;
    EntityList result;
    if (!SplitShape(shape_, parts))
        return result;
    // Each part gets geometry of its own, as a copied entity would: meshing one
    // for display never writes into faces another entity shows.
    for (const TopoDS_Shape& part : parts)
        result.push_back(std::unique_ptr<VexlorEntity>(new T(static_cast<const T&>(*this), CopyShapeDeep(part))));
    return result;
}
