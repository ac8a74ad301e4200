#include "database/DbClassRegistry.h"
#include "database/VexlorDocSettings.h"
#include "database/VexlorEntity.h"
#include "database/VexlorLayer.h"
#include "database/VexlorLinetype.h"
#include "database/VexlorMaterial.h"
#include "database/VexlorTexture.h"

void RegisterDbClasses()
{
    static const bool once = [] {
        DbClassRegistry::Register<VexlorDbObject>("VexlorDbObject");
        DbClassRegistry::Register<VexlorMaterial>("VexlorMaterial");
        DbClassRegistry::Register<VexlorTexture>("VexlorTexture");
        DbClassRegistry::Register<VexlorDocSettings>("VexlorDocSettings");
        DbClassRegistry::Register<VexlorLayer>("VexlorLayer");
        DbClassRegistry::Register<VexlorLinetype>("VexlorLinetype");
        DbClassRegistry::Register<VexlorEntity>("VexlorEntity");
        return true;
    }();
    (void)once;
}
