/*
 * Reads and writes handles as unsigned decimal text, and stored setting values tagged with their
 * type.
 */
#include "database/DbXml.h"

#include <cstdint>
#include <string>

#include "support/Numbers.h"

int ReadHandleText(const char* text)
{
    // A null text or a leading non-digit reads as 0; reading stops at the first non-digit, so
    // "12ab" gives 12.
    if (!text || *text < '0' || *text > '9')
        return 0;
    uint32_t v = 0;
    // Accumulated modulo 2^32 and then taken as int32_t: "4294967295" gives -1, and longer runs of
    // digits wrap around.
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p)
        v = v * 10u + uint32_t(*p - '0');  // wraps like the unsigned field it stands for
    return int32_t(v);
}

void XmlizeHandle(XmlIO& io, const char* tag, int& handle)
{
    if (io.IsLoading()) {
        // A missing tag leaves `handle` unchanged.
        XmlIO c = io.Child(tag);
        if (c)
            handle = ReadHandleText(c.Node().attribute("value").value());
    } else {
        io.Child(tag).SetAttr("value", std::to_string(uint32_t(handle)));
    }
}

void XmlizeValue(XmlIO& io, QVariant& value)
{
    if (io.IsStoring()) {
        switch (value.typeId()) {
        case QMetaType::Double: {
            double d = value.toDouble();
            io.SetAttr("type", QStringLiteral("double"));
            Xmlize(io, d);
            break;
        }
        case QMetaType::Int:
        // A LongLong is written through toInt under the "int" type.
        case QMetaType::LongLong: {
            int i = value.toInt();
            io.SetAttr("type", QStringLiteral("int"));
            Xmlize(io, i);
            break;
        }
        case QMetaType::Bool: {
            bool b = value.toBool();
            io.SetAttr("type", QStringLiteral("bool"));
            Xmlize(io, b);
            break;
        }
        default: {
            QString s = value.toString();
            io.SetAttr("type", QStringLiteral("String"));
            Xmlize(io, s);
            break;
        }
        }
        return;
    }
    QString type = io.GetAttr("type");
    if (type == "double") {
        // Read into an optional, so a value that Xmlize leaves empty becomes a null QVariant; a
        // bool instead defaults to false.
        std::optional<double> d;
        Xmlize(io, d);
        value = d ? QVariant(*d) : QVariant();
    } else if (type == "int") {
        std::optional<int> i;
        Xmlize(io, i);
        value = i ? QVariant(*i) : QVariant();
    } else if (type == "bool") {
        bool b = false;
        Xmlize(io, b);
        value = b;
    } else if (type == "String") {
        QString s;
        Xmlize(io, s);
        value = s;
    } else {
        // Any other type attribute throws.
        throw XmlError("unknown stored value type");
    }
}
