#include "database/TableDependencies.h"

#include "database/VexlorDbObject.h"

int MaterialTextureOf(const VexlorDbObject&) { return -1; }

bool DependsOnChangedMaterial(const VexlorDbObject&, const IdSet&, const IdSet&) { return false; }

void ResolveEntityExtras(VexlorDbObject&, const std::function<int(int)>&) {}

void ResolveTableExtras(VexlorDbObject&, const std::function<int(int)>&) {}
