/*
 * Reads the material and texture references of surfaced entities and materials through casts. The
 * store uses them for two things: deciding which entities need redisplay after table rows change,
 * and turning the handles read from a file into ids.
 */
#include "database/TableDependencies.h"

#include "database/VexlorDbObject.h"
#include "database/VexlorLayer.h"
#include "database/VexlorMaterial.h"
#include "database/VexlorSurfaced.h"

int MaterialTextureOf(const VexlorDbObject& object)
{
    const auto* material = dynamic_cast<const VexlorMaterial*>(&object);
    return material ? material->GetTexture() : -1;
}

bool DependsOnChangedMaterial(const VexlorDbObject& entity, const IdSet& materials, const IdSet& layers)
{
    const VexlorSurfaced* surfaced = AsSurfaced(entity);
    if (!surfaced)
        return false;
    // An own material is judged by the material set alone; layers matter only to ByLayer
    // materials.
    if (surfaced->GetMaterialKind() == KindOwn)
        return materials.Contains(surfaced->GetOwnMaterial());
    if (!surfaced->IsMaterialByLayer())
        return false;
    // A changed layer counts on its own, whatever material it names now.
    if (layers.Contains(surfaced->GetLayer()))
        return true;
    const auto* layer = dynamic_cast<const VexlorLayer*>(surfaced->GetLayerObject());
    // A layer id that names no VexlorLayer gives false.
    return layer && materials.Contains(layer->GetMaterial());
}

void ResolveEntityExtras(VexlorDbObject& entity, const std::function<int(int)>& idOfHandle)
{
    // The file holds the handle of the effective material; an own material
    // keeps it as its id, a ByLayer one ignores it.
    if (auto* surfaced = dynamic_cast<VexlorSurfaced*>(&entity))
        surfaced->ReplaceOwnMaterial(idOfHandle(surfaced->GetOwnMaterial()));
}

void ResolveTableExtras(VexlorDbObject& object, const std::function<int(int)>& idOfHandle)
{
    if (auto* material = dynamic_cast<VexlorMaterial*>(&object))
        material->SetTexture(idOfHandle(material->GetTexture()));
}
