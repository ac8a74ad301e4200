/*
 * Holds the defaults new entities take and the values commands remember between runs. Layer and
 * line type are kept as ids, with -1 meaning none. Colour and line type each carry a kind from
 * AttributeKind.h, so they can be ByLayer, ByBlock or the object's own. Cloning goes through the
 * copy constructor via DbCloneable.
 */
#pragma once
// The one settings object of a drawing: the current layer, line type and colour,
// and the values commands remember between runs.
#include <QVariant>

#include "database/AttributeKind.h"
#include "database/VexlorDbObject.h"

class VexlorDocSettings : public DbCloneable<VexlorDocSettings, VexlorDbObject> {
public:
    bool IsDocSettings() const override { return true; }
    void Xmlize(XmlIO& io) override;

    VexlorDbObject* GetLayerObject() const override;
    int GetLayer() const override { return layer_; }
    VexlorDbObject* SetLayer(int id) override;
    Color GetColor() const override { return color_; }
    bool IsColorByLayer() const override { return colorKind_ == KindByLayer; }
    bool IsColorByBlock() const override { return colorKind_ == KindByBlock; }
    VexlorDbObject* SetColor(const Color& c) override;
    VexlorDbObject* SetColorByLayer() override;
    VexlorDbObject* SetColorByBlock() override;
    VexlorDbObject* GetLinetypeObject() const override;
    int GetLinetype() const override { return linetype_; }
    bool IsLinetypeByLayer() const override { return linetypeKind_ == KindByLayer; }
    bool IsLinetypeByBlock() const override { return linetypeKind_ == KindByBlock; }
    VexlorDbObject* SetLinetypeByLayer() override;
    VexlorDbObject* SetLinetypeByBlock() override;

    uint8_t GetColorKind() const { return colorKind_; }
    uint8_t GetLinetypeKind() const { return linetypeKind_; }
    // Not part of the base interface. It also switches the line-type kind to own.
    VexlorDocSettings* SetLinetype(int id);

    QVariant GetStoredValue(const QString& key) const;  // invalid (Null) when absent
    VexlorDocSettings* SetStoredValue(const QString& key, const QVariant& value);
    const OrderedMap<QString, QVariant>& GetStoredValues() const { return storedValues_; }

private:
    // Ids into the store, or -1; they hold handles only between reading and handle resolution.
    int layer_ = -1;
    int linetype_ = -1;
    uint8_t linetypeKind_ = KindByLayer;
    Color color_ = Color::White();
    uint8_t colorKind_ = KindByLayer;
    // Keeps keys in the order they were added, and the file is written in that order.
    OrderedMap<QString, QVariant> storedValues_;
};
