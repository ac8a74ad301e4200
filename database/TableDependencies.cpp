#include "database/TableDependencies.h"

#include "database/VexlorDbObject.h"
#include "database/VexlorMaterial.h"

int MaterialTextureOf(const VexlorDbObject& object)
{
    const auto* material = dynamic_cast<const VexlorMaterial*>(&object);
    return material ? material->GetTexture() : -1;
}

bool DependsOnChangedMaterial(const VexlorDbObject&, const IdSet&, const IdSet&) { return false; }

void ResolveEntityExtras(VexlorDbObject&, const std::function<int(int)>&) {}

void ResolveTableExtras(VexlorDbObject& object, const std::function<int(int)>& idOfHandle)
{
    if (auto* material = dynamic_cast<VexlorMaterial*>(&object))
        material->SetTexture(idOfHandle(material->GetTexture()));
}
