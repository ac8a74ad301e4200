#pragma once
// Clicks on the rows of the layer drop-down's open list, as the mouse gives them.
class LayersDrop;
class QPoint;
class QString;

// Sends a press and a release at x pixels from the control's left edge, on row
// `row` of the open list (the icons lie left of the name, which chooses).
void ClickLayerRow(LayersDrop& drop, int row, int x);

// A move of the pointer over the open list, to `global` (a point on the screen).
void MovePointerOverList(LayersDrop& drop, const QPoint& global);

// Opens the list with a click on the control and chooses the layer `name` with a
// click on its name; false when the list does not open.
bool ChooseLayer(LayersDrop& drop, const QString& name);
