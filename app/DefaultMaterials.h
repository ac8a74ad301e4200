#pragma once
// The default material library: seven textures made from pictures the program
// carries and twenty-six named materials, added to a drawing by DEFAULTMATERIALS.
// Names the drawing already has (in any letter case) are left alone.
#include <QString>

class VexlorDocument;
class VexlorDatabase;

// DRAFTING, OSNAP and DEFAULTMATERIALS, in that order.
void RegisterDefaultMaterialsCommands();

// Adds what is missing in one transaction (one undo step when anything was added). True.
bool DefaultMaterialsCommand(VexlorDocument* drawing);
void AddDefaultMaterials(VexlorDatabase& database);
