#include "display/EntityPresentation.h"

#include <AIS_Circle.hxx>
#include <AIS_DisplayMode.hxx>
#include <AIS_Line.hxx>
#include <AIS_Shape.hxx>
#include <Geom_CartesianPoint.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <Prs3d_Drawer.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Prs3d_ShadingAspect.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopLoc_Location.hxx>
#include <gp.hxx>

#include "database/VexlorArc.h"
#include "database/VexlorCircle.h"
#include "database/VexlorLayer.h"
#include "database/VexlorLine.h"
#include "database/VexlorLinetype.h"
#include "database/VexlorMaterial.h"
#include "database/ShapeDisplayMesh.h"
#include "database/VexlorPolyLine.h"
#include "database/VexlorSurfaced.h"
#include "database/VexlorTexture.h"
#include "database/VexlorXLine.h"
#include "display/AIS_TexShape.h"

namespace {

// Geometry given as offsets from a point: a drawing far from the world's origin
// is drawn from an origin of its own (RenderOrigin).
class Offsets {
public:
    explicit Offsets(const gp_XYZ& from) : from_(from) { toLocal_.SetTranslation(-gp_Vec(from)); }
    gp_Pnt operator()(const gp_Pnt& p) const { return gp_Pnt(p.XYZ() - from_); }
    gp_Ax2 operator()(const gp_Ax2& axes) const { return axes.Transformed(toLocal_); }
    gp_Lin operator()(const gp_Lin& line) const { return line.Transformed(toLocal_); }
    // A location, not a copy: the shape's data stay shared, and the kernel applies
    // it in double precision.
    TopoDS_Shape operator()(const TopoDS_Shape& shape) const
    {
        return shape.IsNull() || from_.Modulus() == 0. ? shape : shape.Moved(TopLoc_Location(toLocal_));
    }

private:
    gp_XYZ from_;
    gp_Trsf toLocal_;
};

// Colour and line style from the entity's effective colour and line type. Own
// aspects first: the inherited ones are the context's defaults, and changing
// those would restyle every object in the view.
void ApplyLook(const VexlorEntity& entity, AIS_InteractiveObject& prs)
{
    const Quantity_Color colour = ToQuantityColor(entity.GetColor());
    const Aspect_TypeOfLine style = LinetypeStyle(entity.GetLinetypeObject());
    const Handle(Prs3d_Drawer)& drawer = prs.Attributes();
    if (!drawer->HasOwnLineAspect())
        drawer->SetLineAspect(new Prs3d_LineAspect(colour, style, 1.0));
    if (!drawer->HasOwnWireAspect())
        drawer->SetWireAspect(new Prs3d_LineAspect(colour, style, 1.0));
    prs.SetColor(colour);
    drawer->LineAspect()->SetTypeOfLine(style);
    drawer->WireAspect()->SetTypeOfLine(style);
}

void ApplyTexture(const VexlorMaterial* material, AIS_TexShape& shown)
{
    VexlorTexture* texture = material ? material->GetTextureObject() : nullptr;
    if (!texture) {
        shown.SetTextureMapOff();
        return;
    }
    double u = 1, v = 1;
    TextureScaleUV(material->TextureScale, material->TextureRatio, material->TextureKeepAspect, u, v);
    shown.SetTextureFileName(TCollection_AsciiString(texture->GetTextureFile().toUtf8().constData()));
    shown.SetTextureMapOn();
    if (material->TextureModulate)
        shown.EnableTextureModulate();
    else
        shown.DisableTextureModulate();
    if (material->TextureTile) {
        shown.SetTextureRepeat(true, 1.0, 1.0);
        shown.EnableTextureTile();
        shown.DisableTextureKeepAspect();
    } else {
        shown.SetTextureRepeat(false, 1.0, 1.0);
        shown.DisableTextureTile();
        if (material->TextureKeepAspect)
            shown.EnableTextureKeepAspect();
        else
            shown.DisableTextureKeepAspect();
    }
    shown.SetTextureScale(true, u, v);
}

// A shape with a material: the entity's colour and line style for its lines, the
// material for its faces. The kernel's object colour would be laid over the
// material's own colours, so the shape gets none; a material that is not physical
// takes its colours from the faces' interior colour, which is the entity's.
void ApplyMaterialLook(const VexlorEntity& entity, const VexlorMaterial& material, AIS_TexShape& shown)
{
    if (shown.HasColor())
        shown.UnsetColor();
    const Quantity_Color colour = ToQuantityColor(entity.GetColor());
    const Aspect_TypeOfLine style = LinetypeStyle(entity.GetLinetypeObject());
    const Handle(Prs3d_Drawer)& drawer = shown.Attributes();
    drawer->SetOwnLineAspects();
    for (const Handle(Prs3d_LineAspect)& aspect :
         {drawer->LineAspect(), drawer->WireAspect(), drawer->FreeBoundaryAspect(), drawer->UnFreeBoundaryAspect(),
          drawer->SeenLineAspect(), drawer->FaceBoundaryAspect()})
        aspect->SetColor(colour);
    drawer->LineAspect()->SetTypeOfLine(style);
    drawer->WireAspect()->SetTypeOfLine(style);
    shown.SetMaterial(material.GetMaterialAspect());
    drawer->ShadingAspect()->Aspect()->SetInteriorColor(colour);
    drawer->ShadingAspect()->Aspect()->SetBackInteriorColor(colour);
}

// Material, texture and transparency on top of colour and line style.
Handle(AIS_InteractiveObject) PresentSurfaced(const VexlorSurfaced& entity, const Handle(AIS_InteractiveObject)& previous,
                                              const Offsets& local)
{
    Handle(AIS_TexShape) shown = Handle(AIS_TexShape)::DownCast(previous);
    if (shown.IsNull())
        shown = new AIS_TexShape(local(entity.GetShape()));
    else
        shown->SetShape(local(entity.GetShape()));
    const VexlorMaterial* material = entity.GetMaterialObject();
    if (material) {
        ApplyMaterialLook(entity, *material, *shown);
    } else {
        ApplyLook(entity, *shown);
        shown->UnsetMaterial();
    }
    ApplyTexture(material, *shown);
    // An entity without a layer takes no layer transparency.
    const auto* layer = dynamic_cast<const VexlorLayer*>(entity.GetLayerObject());
    shown->SetTransparency(CombinedTransparency(layer ? layer->GetTransparency() : 0.0,
                                                material ? material->TransparencyCoefficient : 0.0,
                                                entity.GetTransparency()));
    return shown;
}

Handle(AIS_InteractiveObject) PresentLine(const Handle(Geom_CartesianPoint)& a, const Handle(Geom_CartesianPoint)& b,
                                          const Handle(AIS_InteractiveObject)& previous)
{
    Handle(AIS_Line) shown = Handle(AIS_Line)::DownCast(previous);
    if (shown.IsNull())
        return new AIS_Line(a, b);
    shown->SetPoints(a, b);
    return shown;
}

Handle(AIS_InteractiveObject) PresentInfiniteLine(const Handle(Geom_Line)& line,
                                                  const Handle(AIS_InteractiveObject)& previous)
{
    Handle(AIS_Line) shown = Handle(AIS_Line)::DownCast(previous);
    if (shown.IsNull())
        return new AIS_Line(line);
    shown->SetLine(line);
    return shown;
}

Handle(AIS_InteractiveObject) PresentCircle(const Handle(Geom_Circle)& circle,
                                            const Handle(AIS_InteractiveObject)& previous)
{
    Handle(AIS_Circle) shown = Handle(AIS_Circle)::DownCast(previous);
    if (shown.IsNull())
        return new AIS_Circle(circle);
    shown->SetCircle(circle);
    return shown;
}

// Any other curve as its wire, in wireframe.
Handle(AIS_InteractiveObject) PresentWire(const TopoDS_Shape& wire, const Handle(AIS_InteractiveObject)& previous)
{
    if (wire.IsNull())
        return nullptr;
    Handle(AIS_Shape) shown = Handle(AIS_Shape)::DownCast(previous);
    if (shown.IsNull() || !Handle(AIS_TexShape)::DownCast(shown).IsNull())
        shown = new AIS_Shape(wire);
    else
        shown->Set(wire);
    shown->SetDisplayMode(AIS_WireFrame);
    return shown;
}

// A polyline whose segments do not make a wire draws nothing.
TopoDS_Shape WireOrNothing(const VexlorEntity& entity)
{
    try {
        return entity.GetWire();
    } catch (const Standard_Failure&) {
        return {};
    }
}

Handle(AIS_InteractiveObject) PresentEntity(const VexlorEntity& entity, const Handle(AIS_InteractiveObject)& previous,
                                            const Offsets& local)
{
    if (const auto* surfaced = dynamic_cast<const VexlorSurfaced*>(&entity))
        return surfaced->GetShape().IsNull() ? nullptr : PresentSurfaced(*surfaced, previous, local);
    if (const auto* line = dynamic_cast<const VexlorLine*>(&entity)) {
        if (line->p1.Distance(line->p2) < gp::Resolution())
            return nullptr;
        return PresentLine(new Geom_CartesianPoint(local(line->p1)), new Geom_CartesianPoint(local(line->p2)), previous);
    }
    if (const auto* xline = dynamic_cast<const VexlorXLine*>(&entity))
        return PresentInfiniteLine(new Geom_Line(local(gp_Lin(xline->p, xline->dir))), previous);
    if (const auto* circle = dynamic_cast<const VexlorCircle*>(&entity)) {
        if (circle->GetRadius() < gp::Resolution())
            return nullptr;
        // The 2-D circle's sense plays no part in how it looks.
        return PresentCircle(new Geom_Circle(local(circle->GetLocation().Ax2()), circle->GetRadius()), previous);
    }
    if (const auto* arc = dynamic_cast<const VexlorArc*>(&entity))
        if (arc->GetRadius() < gp::Resolution())
            return nullptr;
    if (dynamic_cast<const VexlorPolyLine*>(&entity))
        return PresentWire(local(WireOrNothing(entity)), previous);
    return PresentWire(local(entity.GetWire()), previous);
}

}  // namespace

Handle(AIS_InteractiveObject) BuildPresentation(const VexlorDbObject& object, const Handle(AIS_InteractiveObject)& previous,
                                                const gp_XYZ& from)
{
    if (!object.IsEntity())
        return nullptr;
    const auto& entity = static_cast<const VexlorEntity&>(object);
    Handle(AIS_InteractiveObject) prs = PresentEntity(entity, previous, Offsets(from));
    if (!prs.IsNull() && !dynamic_cast<const VexlorSurfaced*>(&entity))
        ApplyLook(entity, *prs);
    return prs;
}

void PrepareForDisplay(const VexlorDbObject& object)
{
    const VexlorSurfaced* entity = AsSurfaced(object);
    if (!entity || entity->GetShape().IsNull() || entity->IsErased())
        return;
    try {
        OCC_CATCH_SIGNALS
        MeshForDisplay(entity->GetShape(), /*parallel*/ true);
    } catch (const Standard_Failure&) {
        // The display builds what it can; a shape the mesher fails on shows as wireframe.
    }
    if (const VexlorMaterial* material = entity->GetMaterialObject())
        if (VexlorTexture* texture = material->GetTextureObject())
            texture->GetTextureFile();
}
