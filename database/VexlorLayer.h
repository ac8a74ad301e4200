/*
 * A named layer with its colour, line type, material, line weight, transparency and the On, Locked
 * and Print flags. Entities with ByLayer kinds read the colour and line type through GetColor and
 * GetLinetype.
 */
#pragma once
#include <optional>

#include "database/VexlorDbObject.h"

class VexlorLayer : public DbCloneable<VexlorLayer, VexlorDbObject> {
public:
    VexlorLayer() = default;
    explicit VexlorLayer(const QString& name) : Name(name) {}

    bool IsLayer() const override { return true; }
    QString GetName() const override { return Name; }
    void Xmlize(XmlIO& io) override;

    Color GetColor() const override { return LayerColor; }
    VexlorDbObject* SetColor(const Color& c) override;
    // This returns the stored id; GetLinetypeObject resolves it to an object.
    int GetLinetype() const override { return linetype_; }
    VexlorDbObject* GetLinetypeObject() const override;

    VexlorLayer* SetLinetype(int id);
    VexlorDbObject* GetMaterialObject() const;
    int GetMaterial() const { return material_; }
    VexlorLayer* SetMaterial(int id);
    // -1 is the value that HasMaterial treats as no material.
    VexlorLayer* ClearMaterial() { return SetMaterial(-1); }
    bool HasMaterial() const { return material_ != -1; }
    double GetTransparency() const { return Transparency; }
    std::optional<double> GetLineWeight() const { return LineWeight; }

    VexlorLayer* SetOn(bool on);
    VexlorLayer* SetLocked(bool locked);
    // Copies every layer field from another layer (not the base fields).
    void Assign(const VexlorLayer& other);
    // Every layer field equal (a Null line weight equals a Null line weight).
    bool IsEqual(const VexlorLayer& other) const;

    QString Name;
    Color LayerColor = Color::White();
    std::optional<double> LineWeight;  // Null: no line weight
    // Loading keeps this in [0, 1]; direct assignment is not checked.
    double Transparency = 0;
    bool On = true;
    bool Locked = false;
    bool Print = true;

private:
    // These are object ids, with -1 for none; the file holds handles in their place.
    int linetype_ = -1;
    int material_ = -1;
};
