#pragma once
// A named shading material: the parameters of the kernel's material aspect plus
// an optional texture and how that texture is laid on a shape.
#include <Graphic3d_MaterialAspect.hxx>

#include "database/VexlorDbObject.h"

class VexlorTexture;

class VexlorMaterial : public DbCloneable<VexlorMaterial, VexlorDbObject> {
public:
    VexlorMaterial() = default;
    VexlorMaterial(const VexlorMaterial& other) = default;
    // Every parameter and the texture of `material`, under a new name.
    VexlorMaterial(const QString& name, const VexlorMaterial& material);
    VexlorMaterial(const QString& name, const VexlorMaterial& material, int textureId);

    bool IsMaterial() const override { return true; }
    QString GetName() const override { return Name; }
    // Fractions read from a file are clamped to [0, 1] and the ratio to the
    // range the material dialog offers: the kernel rejects the former.
    void Xmlize(XmlIO& io) override;

    // Chainable setters. Coefficients, transparency, shininess and reflexion
    // are fractions and are clamped to [0, 1] (NaN gives 0).
    VexlorMaterial& SetDiffuseCoefficient(double v);
    VexlorMaterial& SetDiffuseColor(const Color& c);
    VexlorMaterial& SetDiffuseActivity(bool on);
    VexlorMaterial& SetAmbientCoefficient(double v);
    VexlorMaterial& SetAmbientColor(const Color& c);
    VexlorMaterial& SetAmbientActivity(bool on);
    VexlorMaterial& SetSpecularCoefficient(double v);
    VexlorMaterial& SetSpecularColor(const Color& c);
    VexlorMaterial& SetSpecularActivity(bool on);
    VexlorMaterial& SetEmissiveCoefficient(double v);
    VexlorMaterial& SetEmissiveColor(const Color& c);
    VexlorMaterial& SetEmissiveActivity(bool on);
    VexlorMaterial& SetTransparencyCoefficient(double v);
    VexlorMaterial& SetShininess(double v);
    VexlorMaterial& SetEnvReflexion(double v);
    VexlorMaterial& SetPhysical(bool on);
    VexlorMaterial& SetTextureScale(double v);
    VexlorMaterial& SetTextureRatio(double v);  // a non-finite or non-positive ratio becomes 1
    VexlorMaterial& SetTextureTile(bool on);
    VexlorMaterial& SetTextureModulate(bool on);
    VexlorMaterial& SetTextureKeepAspect(bool on);
    VexlorMaterial& SetTexture(int textureId);

    // Every parameter, the texture id and the name of another material (not the base fields).
    void Assign(const VexlorMaterial& other);
    bool IsEqual(const VexlorMaterial& other) const;

    int GetTexture() const { return texture_; }
    bool HasTexture() const { return texture_ != -1; }
    // The texture's object as this material sees it; null without a texture.
    VexlorTexture* GetTextureObject() const;

    // The kernel aspect: each component is its colour scaled by its coefficient,
    // black when inactive; out-of-range fractions are clamped, never thrown.
    Graphic3d_MaterialAspect GetMaterialAspect() const;

    // The ratios the material dialog offers for typing; stored ratios may lie outside.
    static constexpr double MinTextureRatio = 0.1;
    static constexpr double MaxTextureRatio = 10.0;

    bool Physical = true;
    double DiffuseCoefficient = 1.0;
    Color DiffuseColor = Color::White();
    bool DiffuseActivity = true;
    double AmbientCoefficient = 1.0;
    Color AmbientColor = Color::White();
    bool AmbientActivity = true;
    double SpecularCoefficient = 1.0;
    Color SpecularColor = Color::White();
    bool SpecularActivity = true;
    double EmissiveCoefficient = 0.0;
    Color EmissiveColor = Color::White();
    bool EmissiveActivity = false;
    double TransparencyCoefficient = 0.0;
    double Shininess = 0.2;
    double EnvReflexion = 0.0;
    double TextureScale = 1.0;
    double TextureRatio = 1.0;
    bool TextureTile = false;
    bool TextureKeepAspect = false;
    bool TextureModulate = false;
    QString Name;

private:
    void assignParameters(const VexlorMaterial& other);
    int texture_ = -1;
};

// A fraction limited to [0, 1]; NaN gives 0.
double ClampFraction(double v);

// Three fractions 0..1 as 0-255 channels, each multiplied by 255 and truncated.
Color ColorFromFractions(double r, double g, double b);
