#pragma once
// DIST and ID measure: they print distances and coordinates, in world
// coordinates, into the command log. Both loop until an empty first point.
#include <QString>
#include <gp_Pnt.hxx>

class VexlorDocument;

// False when a point request is cancelled, true at an empty first point.
bool DistCommand(VexlorDocument* doc);
bool IdCommand(VexlorDocument* doc);

// The log entries, as printf's "%15.6f" fields in the C locale: scripts read them.
// "Distance=%15.6f\ndx=%15.6f  dy=%15.6f  dz=%15.6f"
QString DistanceText(const gp_Pnt& from, const gp_Pnt& to);
// "X=%15.6f  Y=%15.6f  Z=%15.6f"
QString PointText(const gp_Pnt& p);

// DIST, ID, in that order.
void RegisterQueryCommands();
