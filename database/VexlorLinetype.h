#pragma once
#include <Aspect_TypeOfLine.hxx>

#include "database/VexlorDbObject.h"

class VexlorLinetype : public DbCloneable<VexlorLinetype, VexlorDbObject> {
public:
    VexlorLinetype() = default;
    explicit VexlorLinetype(const QString& name) : Name(name) {}

    bool IsLinetype() const override { return true; }
    QString GetName() const override { return Name; }
    void Xmlize(XmlIO& io) override;

    QString Name = QStringLiteral("Continuous");
};

// The display line style of a line type (solid when there is none).
Aspect_TypeOfLine LinetypeStyle(const VexlorDbObject* linetype);
