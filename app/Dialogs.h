#pragma once
// The dialog runners. Each builds its dialog on the GUI thread, runs it
// application-modal and destroys it before returning (a command's worker waits in
// the call; on the GUI thread, as for a dialog opened from another one, the call
// is direct). The table editors (textures, materials, layers) work inside one
// transaction of the drawing's database, nested in the transaction of the dialog
// that opened them, so their changes reach the drawing only when the outermost
// dialog is accepted.
#include <QString>

#include "app/TableTarget.h"

class TopoDS_Shape;
class VexlorDocument;

// The id of the texture selected at OK, or -1 (Cancel, or no drawing).
int TextureDialog(VexlorDocument* drawing, const QString& initialName);
int TextureDialog(const TableTarget& target, const QString& initialName);
// The id of the material selected at OK, or -1 (Cancel, or no drawing).
int MaterialDialog(VexlorDocument* drawing, const QString& initialName);
int MaterialDialog(const TableTarget& target, const QString& initialName);
// The id of the layer under the table's cursor at OK, or -1. The name is not used.
int LayerDialog(VexlorDocument* drawing, const QString& initialName);
int LayerDialog(const TableTarget& target, const QString& initialName);

// Each runs its dialog with no initial name.
int EditTextures(VexlorDocument* drawing);
int EditMaterials(VexlorDocument* drawing);
int EditLayers(VexlorDocument* drawing);

// The topology of the shape in a resizable window.
void ShowShapeInfo(const TopoDS_Shape& shape);

// 1 after OK, 0 after Cancel or without a drawing.
int DraftingDialog(VexlorDocument* drawing);
// The object-snap bits after OK, 0 after Cancel or without a drawing.
int OsnapDialog(VexlorDocument* drawing);
