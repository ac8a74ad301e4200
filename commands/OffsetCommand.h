#pragma once
// OFFSET: curves parallel to a picked curve.
class VexlorDocument;

bool OffsetCommand(VexlorDocument* doc);
