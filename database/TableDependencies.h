#pragma once
// How display-relevant references between table objects and entities are read
// without the store knowing every class: materials and surfaced entities plug
// in here.
#include <functional>

#include "support/OrderedSet.h"

class VexlorDbObject;

// The texture id a material uses, -1 for none or for other objects.
int MaterialTextureOf(const VexlorDbObject& object);
// Whether an entity's look depends on a changed material, directly or through
// a changed layer whose material it takes.
bool DependsOnChangedMaterial(const VexlorDbObject& entity, const IdSet& materials, const IdSet& layers);
// Turns the handles read from a file into ids for references beyond layer and
// line type: a surfaced entity's material, a material's texture.
void ResolveEntityExtras(VexlorDbObject& entity, const std::function<int(int)>& idOfHandle);
void ResolveTableExtras(VexlorDbObject& object, const std::function<int(int)>& idOfHandle);
