/*
 * Implements layer setters, comparison, copying and file I/O. Line-type and material references
 * are object ids, with -1 for none, resolved through GetObject. The setters return the layer, so
 * calls can be chained. Xmlize turns ids into file handles when storing. When loading, it gives a
 * missing line weight the value 0 and forces transparency into [0, 1].
 */
#include "database/VexlorLayer.h"

#include <algorithm>
#include <cmath>

#include "database/DbXml.h"

VexlorDbObject* VexlorLayer::SetColor(const Color& c)
{
    LayerColor = c;
    return this;
}

// An id of -1 returns null without a lookup.
VexlorDbObject* VexlorLayer::GetLinetypeObject() const { return linetype_ == -1 ? nullptr : GetObject(linetype_); }

VexlorLayer* VexlorLayer::SetLinetype(int id)
{
    linetype_ = id;
    return this;
}

VexlorDbObject* VexlorLayer::GetMaterialObject() const { return material_ == -1 ? nullptr : GetObject(material_); }

VexlorLayer* VexlorLayer::SetMaterial(int id)
{
    material_ = id;
    return this;
}

VexlorLayer* VexlorLayer::SetOn(bool on)
{
    On = on;
    return this;
}

VexlorLayer* VexlorLayer::SetLocked(bool locked)
{
    Locked = locked;
    return this;
}

void VexlorLayer::Assign(const VexlorLayer& o)
{
    On = o.On;
    Locked = o.Locked;
    Print = o.Print;
    LayerColor = o.LayerColor;
    linetype_ = o.linetype_;
    material_ = o.material_;
    LineWeight = o.LineWeight;
    Transparency = o.Transparency;
    Name = o.Name;
}

bool VexlorLayer::IsEqual(const VexlorLayer& o) const
{
    // Line weights and transparency are compared exactly, not within a tolerance.
    return On == o.On && Locked == o.Locked && Print == o.Print && LayerColor == o.LayerColor &&
           linetype_ == o.linetype_ && material_ == o.material_ && LineWeight == o.LineWeight &&
           Transparency == o.Transparency && Name == o.Name;
}

void VexlorLayer::Xmlize(XmlIO& io)
{
    VexlorDbObject::Xmlize(io);
    io("Name", Name)("Color", LayerColor)("On", On)("Locked", Locked)("Print", Print);
    std::optional<double> transparency = Transparency;
    io("LineWeight", LineWeight)("Transparency", transparency);
    // The file holds handles where the layer holds ids; references that name no
    // object are written as -1.
    int linetype = linetype_, material = material_;
    if (io.IsStoring()) {
        const VexlorDbObject* lt = GetObject(linetype_);
        const VexlorDbObject* mat = GetObject(material_);
        // An id that finds no object, including -1, is written as -1.
        linetype = lt ? lt->GetHandle() : -1;
        material = mat ? mat->GetHandle() : -1;
    }
    XmlizeHandle(io, "Linetype", linetype);
    XmlizeHandle(io, "Material", material);
    if (io.IsLoading()) {
        linetype_ = linetype;
        material_ = material;
        // A loaded layer never has a Null line weight: an absent one becomes 0.0.
        if (!LineWeight)
            LineWeight = 0.0;
        double t = transparency.value_or(0.0);
        // For example, 1.5 becomes 1.0, -0.2 becomes 0, and NaN or an absent value becomes 0.
        Transparency = std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
    }
}
