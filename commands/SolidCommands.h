#pragma once
// BOX, SPHERE and CONE: primitive solids placed by picked points and the UCS.
class VexlorDocument;

bool BoxCommand(VexlorDocument* doc);
bool SphereCommand(VexlorDocument* doc);
bool ConeCommand(VexlorDocument* doc);

void RegisterSolidCommands();
