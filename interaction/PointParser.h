#pragma once
// Typed coordinates, distances and angles as the command line receives them.
// Everything is read in a UCS (the requesting view's) and returned in world
// coordinates; numbers are read without the C library, so any locale gives the
// same result. Angles are returned in radians.
#include <gp_Ax3.hxx>
#include <gp_Pnt.hxx>

#include <QString>

#include <optional>

// What typed coordinates are read against.
struct PointInputFrame {
    gp_Ax3 ucs;                    // the UCS of the view that asked
    gp_Pnt base;                   // base of relative input (world)
    int axis = 0;                  // a bare number: 0 towards the cursor, 1, 2, 3 along UCS X, Y, Z
    std::optional<gp_Pnt> cursor;  // the dragger's last dragged point; set only while a dragger exists
    int angularUnits = 0;          // 0: degrees, anything else: radians
};

// Results of ParsePoint and ParseAngleInput.
enum PointParseResult { kParseMalformed = -1, kParseEmpty = 0, kParsePoint = 1, kParseBareNumber = 2 };

// Blanks skipped; one leading sign, digits, at most one point. 1 with the value,
// 0 for empty text, -1 for anything else.
int ParseNumber(const QString& text, double& value);

// A typed angle in the angular units, in radians.
double ToRadians(double value, int angularUnits);

// "x,y,z" absolute, "@dx,dy,dz" relative to the base, "@d<a<e" polar (angles in
// the angular units), a bare number along the frame's axis when a cursor is known.
// Empty fields count as 0. Returns a PointParseResult; the point only for kParsePoint.
int ParsePoint(const QString& text, const PointInputFrame& frame, gp_Pnt& point);

// As ParsePoint, except that a single bare number is an angle a in the angular
// units, giving base + (10 cos a, 10 sin a, 0) in the UCS.
int ParseAngleInput(const QString& text, const PointInputFrame& frame, gp_Pnt& point);

// The angle of the direction base -> p seen in the UCS: from its X axis,
// counter-clockwise about its Z axis, in -pi..pi. Null when p is within 1e-9 of
// the base.
std::optional<double> AngleInUcs(const gp_Ax3& ucs, const gp_Pnt& base, const gp_Pnt& p);

// Where the line through the point along the UCS Z axis meets the plane (1e-9);
// the point itself when that line is parallel to the plane.
gp_Pnt IntersectAlongUcsNormal(const gp_Ax3& ucs, const gp_Pnt& point, const gp_Ax3& plane);
