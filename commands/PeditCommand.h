#pragma once
// PEDIT: converts a curve into a polyline, opens or closes a polyline and joins
// other curves to it.
class VexlorDocument;

// True when an empty input ends it at "Select polyline"; false on a later cancel.
bool PeditCommand(VexlorDocument* doc);
