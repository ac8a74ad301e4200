#pragma once
// Snap and offset geometry shared by segments and construction lines, each
// given as a point A of the line and its unit direction u. Kernel failures
// (parallel directions in the cross products) reach the caller.
#include <optional>

#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include "database/VexlorDbObject.h"

// The foot of the perpendicular from P on the infinite line; empty when P lies on it.
PointList PerpendicularFoot(const gp_Pnt& A, const gp_Dir& u, const gp_Pnt& P);
// The point of the line closest to the ray through Q along e. Throws when the ray
// is parallel to the line.
std::optional<gp_Pnt> ClosestToRay(const gp_Pnt& A, const gp_Dir& u, const gp_Pnt& Q, const gp_Dir& e);
// The move of Offset(d): d along (0, 0, 1) x u, the left of u seen from +Z.
// Throws Standard_ConstructionError when u is parallel to the world Z axis.
gp_Vec OffsetMove(const gp_Dir& u, double d);
// The move that takes the line |d| towards P (OffsetToSide) or onto P
// (OffsetThrough, d unset); empty when P lies on the line within 1e-7.
std::optional<gp_Vec> SideMove(const gp_Pnt& A, const gp_Dir& u, const gp_Pnt& P, std::optional<double> d);
