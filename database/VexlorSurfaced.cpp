/*
 * Resolves a shape entity's effective material, either its own id or its layer's, and keeps
 * transparency clamped. It moves the shape in place, samples vertices and edge middles as points,
 * and stores the shape as text. On load, the material handle is kept for the database to resolve,
 * and the shape text either goes to the current read batch or is parsed at once, throwing when
 * nothing comes out.
 */
#include "database/VexlorSurfaced.h"

#include <algorithm>
#include <cmath>

#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Curve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "database/DbXml.h"
#include "database/ShapeReadBatch.h"
#include "database/VexlorLayer.h"
#include "database/VexlorMaterial.h"
#include "database/VexlorTexture.h"

double CombinedTransparency(double layer, double material, double own)
{
    // Multiplies the three opacities and turns the product back into a transparency: layer 0.5,
    // material 0.2 and own 0 give 1 - 0.5 * 0.8 * 1 = 0.6.
    return 1.0 - (1.0 - ClampFraction(layer)) * (1.0 - ClampFraction(material)) * (1.0 - ClampFraction(own));
}

void TextureScaleUV(double scale, double ratio, bool keepAspect, double& u, double& v)
{
    const double s = std::isfinite(scale) && scale != 0.0 ? scale : 1.0;
    double a = keepAspect ? 1.0 : ratio;
    // The negated test also catches NaN, which fails every comparison, so a NaN, zero or negative
    // ratio becomes 1.
    if (!(a > 0.0) || !std::isfinite(a))
        a = 1.0;
    // Scale 2 with ratio 3 gives u = 6 and v = 2; scale 2 with ratio 0.5 gives u = 2 and v = 4.
    u = a > 1.0 ? a * s : s;
    v = a > 1.0 ? s : s / a;
}

VexlorSurfaced::VexlorSurfaced(const VexlorSurfaced& o)
    : DbCloneable(o), material_(o.material_), materialKind_(o.materialKind_), transparency_(o.transparency_),
      shape_(CopyShapeDeep(o.shape_))
{
}

VexlorSurfaced::VexlorSurfaced(const VexlorSurfaced& o, const TopoDS_Shape& shape)
    : DbCloneable(o), material_(o.material_), materialKind_(o.materialKind_),
      transparency_(o.transparency_), shape_(shape)
{
}

// ---- material and transparency

int VexlorSurfaced::GetMaterial() const
{
    if (materialKind_ == KindOwn)
        return material_;
    // Any kind other than own or ByLayer has no material.
    if (materialKind_ != KindByLayer)
        return -1;
    const auto* layer = dynamic_cast<const VexlorLayer*>(GetLayerObject());
    return layer ? layer->GetMaterial() : -1;
}

VexlorMaterial* VexlorSurfaced::GetMaterialObject() const
{
    const int id = GetMaterial();
    // The cast gives null when the id names an object that is not a material.
    return id == -1 ? nullptr : dynamic_cast<VexlorMaterial*>(GetObject(id));
}

VexlorSurfaced* VexlorSurfaced::SetMaterial(int materialId)
{
    material_ = materialId;
    materialKind_ = KindOwn;
    return this;
}

VexlorSurfaced* VexlorSurfaced::SetMaterialByLayer()
{
    materialKind_ = KindByLayer;
    return this;
}

VexlorSurfaced* VexlorSurfaced::SetTransparency(double t)
{
    transparency_ = ClampFraction(t);
    return this;
}

// ---- shape

VexlorSurfaced* VexlorSurfaced::SetShape(const TopoDS_Shape& shape)
{
    shape_ = shape;
    return this;
}

TopoDS_Shape VexlorSurfaced::CopyShape() const { return CopyShapeDeep(shape_); }

void VexlorSurfaced::Transform(const gp_Trsf& t)
{
    if (shape_.IsNull())
        return;
    BRepBuilderAPI_Transform transform(shape_, t, /*copy*/ false);
    shape_ = transform.Shape();
}

PointList VexlorSurfaced::GetEndPoints() const
{
    PointList points;
    for (TopExp_Explorer it(shape_, TopAbs_VERTEX); it.More(); it.Next())
        points.push_back(BRep_Tool::Pnt(TopoDS::Vertex(it.Current())));
    return points;
}

PointList VexlorSurfaced::GetMidPoints() const
{
    PointList points;
    for (TopExp_Explorer it(shape_, TopAbs_EDGE); it.More(); it.Next()) {
        double first = 0, last = 0;
        // Already moved by the edge's location.
        Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(it.Current()), first, last);
        // This is the middle of the parameter range, which need not be the middle of the arc
        // length.
        if (!curve.IsNull())
            points.push_back(curve->Value((first + last) / 2));
    }
    return points;
}

// ---- file

void VexlorSurfaced::Xmlize(XmlIO& io)
{
    VexlorEntity::Xmlize(io);
    // When storing, the effective material's handle is written, so a ByLayer entity stores its
    // layer's material; when loading, the value read replaces this local.
    int material = material_;
    if (io.IsStoring()) {
        const VexlorMaterial* m = GetMaterialObject();  // the effective material
        material = m ? m->GetHandle() : -1;
    }
    io("MaterialType", materialKind_);
    XmlizeHandle(io, "MaterialHandle", material);
    io("Transparency", transparency_);
    if (io.IsStoring()) {
        QString text = ShapeToText(shape_);
        io("shape", text);
        return;
    }
    material_ = material;  // a handle until the database resolves it
    // A value out of range in the file is clamped just as SetTransparency would clamp it.
    transparency_ = ClampFraction(transparency_);
    XmlIO element = io.Child("shape");
    if (!element)
        throw XmlError("shape entity without a shape");
    const char* text = element.Node().text().get();
    if (ShapeReadBatch* batch = ShapeReadBatch::Current()) {
        // The batch fills shape_ through the pointer later, so the null check below applies only
        // to the direct parse.
        batch->Add(QByteArray(text), &shape_);
        return;
    }
    shape_ = TextToShape(QString::fromLatin1(text));
    if (shape_.IsNull())
        throw XmlError("shape that cannot be read");
}
