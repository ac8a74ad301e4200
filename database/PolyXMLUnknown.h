#pragma once
// Keeps an element of the drawing file whose class this program does not know,
// so that it is written back as it came in.
#include "database/VexlorDbObject.h"

class PolyXMLUnknown : public DbCloneable<PolyXMLUnknown, VexlorDbObject> {
public:
    PolyXMLUnknown() = default;
    PolyXMLUnknown(const QString& tag, const QByteArray& xml) : Tag(tag), Xml(xml) {}

    QString Tag;     // the element's name
    QByteArray Xml;  // the element's whole text as read
};
