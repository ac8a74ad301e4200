#pragma once
// Clicks on the rows of the layer drop-down's open list, as the mouse gives them.
class LayersDrop;

// Sends a press and a release at x pixels from the control's left edge, on row
// `row` of the open list (the icons lie left of the name, which chooses).
void ClickLayerRow(LayersDrop& drop, int row, int x);
