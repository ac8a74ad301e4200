#pragma once
// The polyline command group: POLYLINE, then PEDIT.
void RegisterPolylineCommands();
