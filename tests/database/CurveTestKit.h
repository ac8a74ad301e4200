#pragma once
// Helpers of the curve entity tests: sample points, point comparison, and a
// drawing-file round trip of one entity through the class factory.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gp_Pnt.hxx>

#include "database/VexlorDbObject.h"
#include "database/VexlorPlanarCurve.h"

// Nine points along every curve of the entity, in world coordinates.
std::vector<gp_Pnt> SampleWorldPoints(const VexlorPlanarCurve& entity);
// Nine points along a 2-D curve.
std::vector<gp_Pnt2d> SamplePoints2d(const Handle(Geom2d_Curve)& curve);

::testing::AssertionResult SamePoint(const gp_Pnt& a, const gp_Pnt& b, double tol = 1e-9);
::testing::AssertionResult SamePoints(const PointList& a, const PointList& b, double tol = 1e-9);

// The entity written as its class's element, and read back into a new object
// of that class; null (and a test failure) when reading fails.
std::string StoreEntity(VexlorDbObject& object);
std::unique_ptr<VexlorDbObject> LoadEntity(const std::string& className, const std::string& xml);
