/*
 * Stores a line type's name and maps it, in upper case and compared with translated names, to a
 * kernel line style. A missing object, an object that is not a line type, or an unknown name gives
 * solid.
 */
#include "database/VexlorLinetype.h"

#include "support/Translate.h"
#include "support/XmlIO.h"

void VexlorLinetype::Xmlize(XmlIO& io)
{
    VexlorDbObject::Xmlize(io);
    io("Name", Name);
}

Aspect_TypeOfLine LinetypeStyle(const VexlorDbObject* linetype)
{
    if (!linetype || !linetype->IsLinetype())
        return Aspect_TOL_SOLID;
    const QString name = static_cast<const VexlorLinetype*>(linetype)->Name.toUpper();
    if (name == tr_("HIDDEN"))
        return Aspect_TOL_DASH;
    if (name == tr_("DOT"))
        return Aspect_TOL_DOT;
    if (name == tr_("DASHDOT"))
        return Aspect_TOL_DOTDASH;
    return Aspect_TOL_SOLID;
}
