#pragma once
// The commands that open the settings and query dialogs.
class VexlorDocument;

// TEXTURES, MATERIALS and LAYERS (in that order), then SHAPEINFO.
void RegisterDialogCommands();

// Each opens its dialog on the drawing and returns true.
bool TexturesCommand(VexlorDocument* drawing);
bool MaterialsCommand(VexlorDocument* drawing);
bool LayersCommand(VexlorDocument* drawing);
bool DraftingCommand(VexlorDocument* drawing);
bool OsnapCommand(VexlorDocument* drawing);

// Picks objects one after another and shows the shape of each one that has one.
// False without a drawing or when a pick is cancelled, true after an empty input.
bool ShapeInfoCommand(VexlorDocument* drawing);
