/*
 * Registers each database class with the class registry, under a name equal to the class's own
 * name, once per process however often or from however many threads it is called.
 */
#include "database/DbClassRegistry.h"
#include "database/VexlorArc.h"
#include "database/VexlorCircle.h"
#include "database/VexlorDocSettings.h"
#include "database/VexlorEllipse.h"
#include "database/VexlorEllipseArc.h"
#include "database/VexlorEntity.h"
#include "database/VexlorLayer.h"
#include "database/VexlorLine.h"
#include "database/VexlorLinetype.h"
#include "database/VexlorMaterial.h"
#include "database/VexlorPolyLine.h"
#include "database/VexlorRegion.h"
#include "database/VexlorShape.h"
#include "database/VexlorSurfaced.h"
#include "database/VexlorTexture.h"
#include "database/VexlorXLine.h"

void RegisterDbClasses()
{
    // A function-local static is initialised exactly once, and C++ makes that initialisation
    // thread-safe, so concurrent first calls run the lambda once while the others wait for it.
    static const bool once = [] {
        DbClassRegistry::Register<VexlorShape>("VexlorShape");
        DbClassRegistry::Register<VexlorXLine>("VexlorXLine");
        DbClassRegistry::Register<VexlorLine>("VexlorLine");
        DbClassRegistry::Register<VexlorCircle>("VexlorCircle");
        DbClassRegistry::Register<VexlorArc>("VexlorArc");
        DbClassRegistry::Register<VexlorEllipse>("VexlorEllipse");
        DbClassRegistry::Register<VexlorEllipseArc>("VexlorEllipseArc");
        DbClassRegistry::Register<VexlorPolyLine>("VexlorPolyLine");
        DbClassRegistry::Register<VexlorSurfaced>("VexlorSurfaced");
        DbClassRegistry::Register<VexlorRegion>("VexlorRegion");
        DbClassRegistry::Register<VexlorDbObject>("VexlorDbObject");
        DbClassRegistry::Register<VexlorMaterial>("VexlorMaterial");
        DbClassRegistry::Register<VexlorTexture>("VexlorTexture");
        DbClassRegistry::Register<VexlorDocSettings>("VexlorDocSettings");
        DbClassRegistry::Register<VexlorLayer>("VexlorLayer");
        DbClassRegistry::Register<VexlorLinetype>("VexlorLinetype");
        DbClassRegistry::Register<VexlorEntity>("VexlorEntity");
        // The value only exists so the lambda can initialise the static; later calls skip the
        // whole block.
        return true;
    }();
    (void)once;
}
