/*
 * Gives the drawing's settings object its attribute setters and stores it as XML. Setters return
 * the object so calls can be chained. On storing, the layer and line-type ids are written as the
 * handles of the objects they name. On reading, those handles are kept as numbers, and only a
 * later handle resolution turns them back into ids. The remembered values are written as sibling
 * `key` and `value` nodes.
 */
#include "database/VexlorDocSettings.h"

#include "database/DbXml.h"

// -1 means no current layer, so no lookup is made.
VexlorDbObject* VexlorDocSettings::GetLayerObject() const { return layer_ == -1 ? nullptr : GetObject(layer_); }

VexlorDbObject* VexlorDocSettings::SetLayer(int id)
{
    layer_ = id;
    return this;
}

VexlorDbObject* VexlorDocSettings::SetColor(const Color& c)
{
    color_ = c;
    // Setting a colour also switches the kind to an own colour, away from ByLayer or ByBlock.
    colorKind_ = KindOwn;
    return this;
}

VexlorDbObject* VexlorDocSettings::SetColorByLayer()
{
    colorKind_ = KindByLayer;
    return this;
}

VexlorDbObject* VexlorDocSettings::SetColorByBlock()
{
    colorKind_ = KindByBlock;
    return this;
}

VexlorDbObject* VexlorDocSettings::GetLinetypeObject() const
{
    return linetype_ == -1 ? nullptr : GetObject(linetype_);
}

VexlorDbObject* VexlorDocSettings::SetLinetypeByLayer()
{
    linetypeKind_ = KindByLayer;
    return this;
}

VexlorDbObject* VexlorDocSettings::SetLinetypeByBlock()
{
    linetypeKind_ = KindByBlock;
    return this;
}

VexlorDocSettings* VexlorDocSettings::SetLinetype(int id)
{
    linetype_ = id;
    linetypeKind_ = KindOwn;
    return this;
}

QVariant VexlorDocSettings::GetStoredValue(const QString& key) const
{
    // Falls back to a default QVariant, so an absent key gives an invalid value.
    return storedValues_.Get(key, QVariant());
}

VexlorDocSettings* VexlorDocSettings::SetStoredValue(const QString& key, const QVariant& value)
{
    storedValues_.Set(key, value);
    return this;
}

void VexlorDocSettings::Xmlize(XmlIO& io)
{
    VexlorDbObject::Xmlize(io);
    int layer = layer_, linetype = linetype_;
    if (io.IsStoring()) {
        const VexlorDbObject* l = GetObject(layer_);
        const VexlorDbObject* lt = GetObject(linetype_);
        // Ids are turned into the handles of the objects they name. An id with no object is
        // written as -1, which the uint32_t cast turns into 4294967295.
        layer = l ? l->GetHandle() : -1;
        linetype = lt ? lt->GetHandle() : -1;
        io.Child("Layer").SetAttr("value", std::to_string(uint32_t(layer)));
        io.Child("Linetype").SetAttr("value", std::to_string(uint32_t(linetype)));
    } else {
        // Written as handles, read as signed numbers; anything that names no
        // object's handle resolves to none afterwards.
        io("Layer", layer)("Linetype", linetype);
        // Until the handles are resolved, these fields hold handles rather than ids.
        layer_ = layer;
        linetype_ = linetype;
    }
    // Reading and writing run through the same fields in the same order.
    io("LinetypeType", linetypeKind_)("Color", color_)("ColorType", colorKind_);
    XmlIO values = io.Child("StoredValues");
    if (io.IsStoring()) {
        for (const auto& [key, value] : storedValues_) {
            QString k = key;
            QVariant v = value;
            // Copies are taken because the serialisers take non-const references.
            values("key", k);
            XmlIO valueIo = values.Child("value");
            XmlizeValue(valueIo, v);
        }
    } else if (values) {
        // Cleared only when a StoredValues node exists; without one, the current values stay.
        storedValues_.Clear();
        // Pairs of `key` then `value` until the pattern breaks.
        pugi::xml_node n = values.Node().first_child();
        // A pair needs both nodes. A trailing lone `key` ends the loop, so key, value, key reads
        // one pair.
        while (n && n.next_sibling()) {
            pugi::xml_node v = n.next_sibling();
            if (std::string_view(n.name()) != "key" || std::string_view(v.name()) != "value")
                break;
            XmlIO keyIo = values.At(n), valueIo = values.At(v);
            QString k;
            QVariant value;
            ::Xmlize(keyIo, k);
            XmlizeValue(valueIo, value);
            storedValues_.Add(k, value);
            n = v.next_sibling();
        }
    }
}
