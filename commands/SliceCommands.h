#pragma once
// SLICE and SECTION cut solids by a plane; UNIFYFACES and FIXSHAPE clean solids
// up; SEPARATE splits solids and regions into their parts.
class VexlorDocument;

bool SliceCommand(VexlorDocument* doc);
bool SectionCommand(VexlorDocument* doc);
bool UnifyFacesCommand(VexlorDocument* doc);
bool FixShapeCommand(VexlorDocument* doc);
bool SeparateCommand(VexlorDocument* doc);

void RegisterSliceCommands();
