/*
 * Implements material parameters, their kernel aspect and file I/O. Coefficients set through the
 * setters or read from a file are clamped to [0, 1], with NaN as 0. The texture ratio is kept
 * finite and positive, and the texture is an object id with -1 for none. GetMaterialAspect turns
 * each component's activity, coefficient and colour into a kernel colour, and clamps transparency
 * and shininess again. Xmlize stores the texture as a handle. On loading it clamps the
 * coefficients, repairs the ratio and replaces a non-finite scale with 1.
 */
#include "database/VexlorMaterial.h"

#include <algorithm>
#include <cmath>

#include "database/DbXml.h"
#include "database/VexlorTexture.h"

// For example, 1.7 becomes 1, -0.3 becomes 0, and NaN becomes 0.
double ClampFraction(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

// For example, (1.0, 0.5, 2.0) gives (255, 127, 255).
Color ColorFromFractions(double r, double g, double b)
{
    auto channel = [](double f) { return int(ClampFraction(f) * 255.0); };  // truncates: 0.5 gives 127
    return Color(channel(r), channel(g), channel(b));
}

namespace {

// Any finite positive ratio is the user's and stays; only one the texture
// scale would divide by zero or infinity with becomes 1.
double soundRatio(double v) { return std::isfinite(v) && v > 0.0 ? v : 1.0; }

// A component of the kernel aspect. The coefficient scales the 0-255 channels
// before they are read as sRGB, as the channels themselves are.
Quantity_Color componentColor(bool active, double coefficient, const Color& c)
{
    // An inactive component contributes black.
    if (!active)
        return Quantity_Color(Quantity_NOC_BLACK);
    const Color colour = c.IsNull() ? Color::White() : c;
    // For example, a coefficient of 0.5 on channel 200 gives 200 * 0.5 / 255, about 0.392.
    const double k = ClampFraction(coefficient) / 255.0;
    return Quantity_Color(colour.GetR() * k, colour.GetG() * k, colour.GetB() * k, Quantity_TOC_sRGB);
}

}  // namespace

// The base part is default-constructed, not copied from `material`; only the parameters, the
// texture id and the new name are set.
VexlorMaterial::VexlorMaterial(const QString& name, const VexlorMaterial& material)
{
    assignParameters(material);
    texture_ = material.texture_;
    Name = name;
}

VexlorMaterial::VexlorMaterial(const QString& name, const VexlorMaterial& material, int textureId)
    : VexlorMaterial(name, material)
{
    // Runs after the delegated copy, so it replaces the texture id copied from `material`.
    texture_ = textureId;
}

void VexlorMaterial::assignParameters(const VexlorMaterial& o)
{
    Physical = o.Physical;
    DiffuseCoefficient = o.DiffuseCoefficient;
    DiffuseColor = o.DiffuseColor;
    DiffuseActivity = o.DiffuseActivity;
    AmbientCoefficient = o.AmbientCoefficient;
    AmbientColor = o.AmbientColor;
    AmbientActivity = o.AmbientActivity;
    SpecularCoefficient = o.SpecularCoefficient;
    SpecularColor = o.SpecularColor;
    SpecularActivity = o.SpecularActivity;
    EmissiveCoefficient = o.EmissiveCoefficient;
    EmissiveColor = o.EmissiveColor;
    EmissiveActivity = o.EmissiveActivity;
    TransparencyCoefficient = o.TransparencyCoefficient;
    Shininess = o.Shininess;
    EnvReflexion = o.EnvReflexion;
    TextureScale = o.TextureScale;
    TextureRatio = o.TextureRatio;
    TextureTile = o.TextureTile;
    TextureKeepAspect = o.TextureKeepAspect;
    TextureModulate = o.TextureModulate;
}

void VexlorMaterial::Assign(const VexlorMaterial& other)
{
    // Unlike the naming constructor, this copies the other material's name as well.
    assignParameters(other);
    texture_ = other.texture_;
    Name = other.Name;
}

bool VexlorMaterial::IsEqual(const VexlorMaterial& o) const
{
    // The doubles are compared exactly, and the texture is compared by id.
    return Physical == o.Physical && DiffuseCoefficient == o.DiffuseCoefficient && DiffuseColor == o.DiffuseColor &&
           DiffuseActivity == o.DiffuseActivity && AmbientCoefficient == o.AmbientCoefficient &&
           AmbientColor == o.AmbientColor && AmbientActivity == o.AmbientActivity &&
           SpecularCoefficient == o.SpecularCoefficient && SpecularColor == o.SpecularColor &&
           SpecularActivity == o.SpecularActivity && EmissiveCoefficient == o.EmissiveCoefficient &&
           EmissiveColor == o.EmissiveColor && EmissiveActivity == o.EmissiveActivity &&
           TransparencyCoefficient == o.TransparencyCoefficient && Shininess == o.Shininess &&
           EnvReflexion == o.EnvReflexion && Name == o.Name && texture_ == o.texture_ &&
           TextureScale == o.TextureScale && TextureRatio == o.TextureRatio && TextureTile == o.TextureTile &&
           TextureKeepAspect == o.TextureKeepAspect && TextureModulate == o.TextureModulate;
}

VexlorTexture* VexlorMaterial::GetTextureObject() const
{
    if (texture_ == -1)
        return nullptr;
    VexlorDbObject* o = GetObject(texture_);
    // A -1 id, a missing object or an object that is not a texture all give null.
    return o && o->IsTexture() ? static_cast<VexlorTexture*>(o) : nullptr;
}

Graphic3d_MaterialAspect VexlorMaterial::GetMaterialAspect() const
{
    Graphic3d_MaterialAspect aspect;
    aspect.SetDiffuseColor(componentColor(DiffuseActivity, DiffuseCoefficient, DiffuseColor));
    aspect.SetAmbientColor(componentColor(AmbientActivity, AmbientCoefficient, AmbientColor));
    aspect.SetSpecularColor(componentColor(SpecularActivity, SpecularCoefficient, SpecularColor));
    aspect.SetEmissiveColor(componentColor(EmissiveActivity, EmissiveCoefficient, EmissiveColor));
    // Both setters throw outside [0, 1]. The environment reflexion is a view
    // setting on this kernel and stays stored data only.
    aspect.SetTransparency(float(ClampFraction(TransparencyCoefficient)));
    aspect.SetShininess(float(ClampFraction(Shininess)));
    // Physical selects the kernel's physical material type; otherwise the aspect type is used.
    aspect.SetMaterialType(Physical ? Graphic3d_MATERIAL_PHYSIC : Graphic3d_MATERIAL_ASPECT);
    return aspect;
}

// ---- setters

#define VEXLOR_MATERIAL_SETTER(Setter, Type, Field, Filter) \
    VexlorMaterial& VexlorMaterial::Setter(Type v)          \
    {                                                       \
        Field = Filter(v);                                  \
        return *this;                                       \
    }

namespace {
// keep is the identity filter, so the setter macro applies to every field the same way.
template <class T>
T keep(T v) { return v; }
}  // namespace

// The coefficients, Shininess and EnvReflexion are clamped. TextureRatio goes through soundRatio,
// while TextureScale and the texture id are stored as given.
VEXLOR_MATERIAL_SETTER(SetDiffuseCoefficient, double, DiffuseCoefficient, ClampFraction)
VEXLOR_MATERIAL_SETTER(SetDiffuseColor, const Color&, DiffuseColor, keep)
VEXLOR_MATERIAL_SETTER(SetDiffuseActivity, bool, DiffuseActivity, keep)
VEXLOR_MATERIAL_SETTER(SetAmbientCoefficient, double, AmbientCoefficient, ClampFraction)
VEXLOR_MATERIAL_SETTER(SetAmbientColor, const Color&, AmbientColor, keep)
VEXLOR_MATERIAL_SETTER(SetAmbientActivity, bool, AmbientActivity, keep)
VEXLOR_MATERIAL_SETTER(SetSpecularCoefficient, double, SpecularCoefficient, ClampFraction)
VEXLOR_MATERIAL_SETTER(SetSpecularColor, const Color&, SpecularColor, keep)
VEXLOR_MATERIAL_SETTER(SetSpecularActivity, bool, SpecularActivity, keep)
VEXLOR_MATERIAL_SETTER(SetEmissiveCoefficient, double, EmissiveCoefficient, ClampFraction)
VEXLOR_MATERIAL_SETTER(SetEmissiveColor, const Color&, EmissiveColor, keep)
VEXLOR_MATERIAL_SETTER(SetEmissiveActivity, bool, EmissiveActivity, keep)
VEXLOR_MATERIAL_SETTER(SetTransparencyCoefficient, double, TransparencyCoefficient, ClampFraction)
VEXLOR_MATERIAL_SETTER(SetShininess, double, Shininess, ClampFraction)
VEXLOR_MATERIAL_SETTER(SetEnvReflexion, double, EnvReflexion, ClampFraction)
VEXLOR_MATERIAL_SETTER(SetPhysical, bool, Physical, keep)
VEXLOR_MATERIAL_SETTER(SetTextureScale, double, TextureScale, keep)
VEXLOR_MATERIAL_SETTER(SetTextureRatio, double, TextureRatio, soundRatio)
VEXLOR_MATERIAL_SETTER(SetTextureTile, bool, TextureTile, keep)
VEXLOR_MATERIAL_SETTER(SetTextureModulate, bool, TextureModulate, keep)
VEXLOR_MATERIAL_SETTER(SetTextureKeepAspect, bool, TextureKeepAspect, keep)
VEXLOR_MATERIAL_SETTER(SetTexture, int, texture_, keep)

#undef VEXLOR_MATERIAL_SETTER

// ---- file

void VexlorMaterial::Xmlize(XmlIO& io)
{
    // The base fields come first, then the material fields in a fixed order shared by storing and
    // loading.
    VexlorDbObject::Xmlize(io);
    io("Name", Name)("Physical", Physical);
    io("DiffuseCoefficient", DiffuseCoefficient)("DiffuseColor", DiffuseColor)("DiffuseActivity", DiffuseActivity);
    io("AmbientCoefficient", AmbientCoefficient)("AmbientColor", AmbientColor)("AmbientActivity", AmbientActivity);
    io("SpecularCoefficient", SpecularCoefficient)("SpecularColor", SpecularColor)(
        "SpecularActivity", SpecularActivity);
    io("EmissiveCoefficient", EmissiveCoefficient)("EmissiveColor", EmissiveColor)(
        "EmissiveActivity", EmissiveActivity);
    io("TransparencyCoefficient", TransparencyCoefficient)("Shininess", Shininess)("EnvReflexion", EnvReflexion);
    // The file holds the texture's handle; a texture that does not exist is written as -1.
    int texture = texture_;
    if (io.IsStoring()) {
        // -1 skips the lookup, and an id that finds no object is also written as -1.
        const VexlorDbObject* t = texture_ == -1 ? nullptr : GetObject(texture_);
        texture = t ? t->GetHandle() : -1;
    }
    XmlizeHandle(io, "Texture", texture);
    io("TextureTile", TextureTile)("TextureKeepAspect", TextureKeepAspect)("TextureModulate", TextureModulate);
    io("TextureScale", TextureScale)("TextureRatio", TextureRatio);
    if (io.IsLoading()) {
        texture_ = texture;  // a handle until the database resolves it
        // Values from a file get the same clamping as the setters; for example, a stored shininess
        // of 3 becomes 1.
        for (double* f : {&DiffuseCoefficient, &AmbientCoefficient, &SpecularCoefficient, &EmissiveCoefficient,
                          &TransparencyCoefficient, &Shininess, &EnvReflexion})
            *f = ClampFraction(*f);
        // A ratio of 0, a negative ratio or a non-finite ratio becomes 1.
        TextureRatio = soundRatio(TextureRatio);
        // Only a NaN or infinite scale becomes 1; a finite zero or negative scale is kept.
        if (!std::isfinite(TextureScale))
            TextureScale = 1.0;
    }
}
