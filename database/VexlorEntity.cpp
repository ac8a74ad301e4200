/*
 * Implements the entity base. Layer and line-type references are object ids, with -1 for none. The
 * colour and line-type kinds and the own colour's Null flag are packed into the base object's
 * spare bits, and the colour channels sit in three bytes. Getters resolve the effective value by
 * kind: the own value, a ByBlock answer, or the layer's value, with a fallback when no layer is
 * found. Each mirror, rotate, scale and translate builds a gp_Trsf and hands it to the derived
 * class's virtual Transform. Xmlize writes file handles for the effective layer and line type, and
 * restores ids and kinds when loading.
 */
#include "database/VexlorEntity.h"

#include <gp_Ax2.hxx>

#include "database/DbXml.h"
#include "database/VexlorLinetype.h"

// Every entity pays for these bytes; the classes derived from it start right after.
static_assert(sizeof(VexlorEntity) <= 40, "an entity packs its attributes into 40 bytes");

// A Null colour shows as white. Otherwise each channel is divided by 255 and read as sRGB; for
// example, (255, 128, 0) gives (1.0, about 0.502, 0.0).
Quantity_Color ToQuantityColor(const Color& c)
{
    if (c.IsNull())
        return Quantity_Color(Quantity_NOC_WHITE);
    return Quantity_Color(c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0, Quantity_TOC_sRGB);
}

VexlorEntity::VexlorEntity()
{
    // A new entity takes both its colour and its line type from its layer until one is set.
    setColorKind(KindByLayer);
    setLinetypeKind(KindByLayer);
}

// The base copies the kinds and the Null flag with its spare bits.
VexlorEntity::VexlorEntity(const VexlorEntity& o)
    : DbCloneable(o), red_(o.red_), green_(o.green_), blue_(o.blue_), layer_(o.layer_), linetype_(o.linetype_)
{
}

// A kind beyond the three (only a damaged file holds one) is none of them to every
// reader; it is kept as the one unknown kind that two bits leave.
static uint8_t TwoBitKind(uint8_t kind) { return kind > KindByBlock ? 3 : kind; }

void VexlorEntity::setColorKind(uint8_t kind)
{
    // This clears the two low bits and ORs in the kind, leaving the other bits as they were. For
    // example, spare bits 0b10110 with kind 1 become 0b10101.
    SetSpareBits(uint8_t((GetSpareBits() & ~ColorKindMask) | TwoBitKind(kind)));
}

void VexlorEntity::setLinetypeKind(uint8_t kind)
{
    // The kind goes into bits 2 and 3; kind 2, for example, becomes 2 << 2 = 0b1000.
    SetSpareBits(uint8_t((GetSpareBits() & ~LinetypeKindMask) | (TwoBitKind(kind) << LinetypeKindShift)));
}

void VexlorEntity::setOwnColor(const Color& c)
{
    // The channels are stored even for a Null colour, so GetOwnColor decides by the flag alone.
    SetSpareBits(uint8_t(c.IsNull() ? GetSpareBits() | OwnColorNull : GetSpareBits() & ~OwnColorNull));
    red_ = uint8_t(c.GetR());
    green_ = uint8_t(c.GetG());
    blue_ = uint8_t(c.GetB());
}

Color VexlorEntity::GetOwnColor() const
{
    return (GetSpareBits() & OwnColorNull) ? Color::Null() : Color(red_, green_, blue_);
}

VexlorEntity::~VexlorEntity() = default;

void VexlorEntity::MirrorAboutLine(const gp_Pnt& p1, const gp_Pnt& p2, const gp_Dir& normal)
{
    // The mirror plane passes through p1 and contains both the line and `normal`. gp_Dir throws
    // for a zero vector, so p1 and p2 must differ, and the line must not be parallel to `normal`.
    gp_Dir along(gp_Vec(p1, p2));
    gp_Trsf t;
    t.SetMirror(gp_Ax2(p1, along.Crossed(normal), along));
    Transform(t);
}

void VexlorEntity::MirrorAboutPlane(const gp_Ax2& plane)
{
    gp_Trsf t;
    t.SetMirror(plane);
    Transform(t);
}

void VexlorEntity::MirrorAboutAxis(const gp_Ax1& axis)
{
    gp_Trsf t;
    t.SetMirror(axis);
    Transform(t);
}

void VexlorEntity::MirrorAboutPoint(const gp_Pnt& p)
{
    gp_Trsf t;
    t.SetMirror(p);
    Transform(t);
}

void VexlorEntity::Rotate(const gp_Ax1& axis, double angle)
{
    gp_Trsf t;
    t.SetRotation(axis, angle);
    Transform(t);
}

void VexlorEntity::Scale(const gp_Pnt& centre, double factor)
{
    gp_Trsf t;
    t.SetScale(centre, factor);
    Transform(t);
}

void VexlorEntity::TranslateFromTo(const gp_Pnt& from, const gp_Pnt& to)
{
    gp_Trsf t;
    t.SetTranslation(from, to);
    Transform(t);
}

void VexlorEntity::Translate(const gp_Vec& v)
{
    gp_Trsf t;
    t.SetTranslation(v);
    Transform(t);
}

// -1 means no layer and skips the lookup.
VexlorDbObject* VexlorEntity::GetLayerObject() const { return layer_ == -1 ? nullptr : GetObject(layer_); }

VexlorDbObject* VexlorEntity::SetLayer(int id)
{
    // The kinds are not touched; only a ByLayer colour or line type follows the new layer.
    layer_ = id;
    return this;
}

Color VexlorEntity::GetColor() const
{
    if (GetColorKind() == KindOwn)
        return GetOwnColor();
    if (GetColorKind() == KindByBlock)
        return Color::Black();  // drawings have no blocks
    const VexlorDbObject* layer = GetLayerObject();
    // When there is no layer, or the id finds no object, the colour falls back to white.
    return layer ? layer->GetColor() : Color::White();
}

VexlorDbObject* VexlorEntity::SetColor(const Color& c)
{
    setOwnColor(c);
    // setOwnColor and setColorKind each keep the other's bits, so both values survive.
    setColorKind(KindOwn);
    return this;
}

VexlorDbObject* VexlorEntity::SetColorByLayer()
{
    setColorKind(KindByLayer);
    return this;
}

VexlorDbObject* VexlorEntity::SetColorByBlock()
{
    setColorKind(KindByBlock);
    return this;
}

int VexlorEntity::GetLinetype() const
{
    if (GetLinetypeKind() == KindOwn)
        return linetype_;
    if (GetLinetypeKind() == KindByBlock) {
        const NameMap& map = GetLinetypeMap();
        // A ByBlock line type is the first entry of the line-type map, or -1 when the map is
        // empty.
        return map.IsEmpty() ? -1 : map[0];
    }
    const VexlorDbObject* layer = GetLayerObject();
    // Without a layer, there is no line type (-1).
    return layer ? layer->GetLinetype() : -1;
}

VexlorDbObject* VexlorEntity::GetLinetypeObject() const
{
    int id = GetLinetype();
    return id == -1 ? nullptr : GetObject(id);
}

VexlorDbObject* VexlorEntity::SetLinetypeByLayer()
{
    setLinetypeKind(KindByLayer);
    return this;
}

VexlorDbObject* VexlorEntity::SetLinetypeByBlock()
{
    setLinetypeKind(KindByBlock);
    return this;
}

VexlorEntity* VexlorEntity::SetLinetype(int id)
{
    linetype_ = id;
    // Setting an id also switches the kind to own, so the id takes effect at once.
    setLinetypeKind(KindOwn);
    return this;
}

int VexlorEntity::GetCurvesInPlane(std::vector<Handle(Geom2d_Curve)>& curves, gp_Ax3&) const
{
    // The base entity has no curves, and it leaves `plane` as it is.
    curves.clear();
    return CurvesNone;
}

void VexlorEntity::Xmlize(XmlIO& io)
{
    VexlorDbObject::Xmlize(io);
    int layer = layer_, linetype = linetype_;
    if (io.IsStoring()) {
        const VexlorDbObject* l = GetLayerObject();
        const VexlorDbObject* lt = GetLinetypeObject();  // the effective line type
        // Missing objects are written as -1 handles.
        layer = l ? l->GetHandle() : -1;
        linetype = lt ? lt->GetHandle() : -1;
    }
    XmlizeHandle(io, "Layer", layer);
    XmlizeHandle(io, "Linetype", linetype);
    // The kinds and the own colour round-trip through locals because they live in packed bits.
    // When loading, TwoBitKind maps an out-of-range kind to 3.
    uint8_t linetypeKind = GetLinetypeKind(), colorKind = GetColorKind();
    Color color = GetOwnColor();
    io("LinetypeType", linetypeKind)("Color", color)("ColotType", colorKind);
    if (io.IsLoading()) {
        // After loading, the layer and line type hold the file's handles.
        layer_ = layer;
        linetype_ = linetype;
        setLinetypeKind(linetypeKind);
        setOwnColor(color);
        setColorKind(colorKind);
    }
}
