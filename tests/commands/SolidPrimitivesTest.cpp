// The placed primitives and the extrusion of one entity, with the kernel alone.
#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>

#include <cmath>
#include <limits>

#include "commands/ExtrudeCommand.h"
#include "commands/SolidPrimitives.h"
#include "database/VexlorCircle.h"
#include "database/VexlorLine.h"
#include "database/VexlorPolyLine.h"

namespace {

// With the default unit density, the mass from VolumeProperties is the volume.
double VolumeOf(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

struct Bounds {
    double x0, y0, z0, x1, y1, z1;
};

Bounds BoundsOf(const TopoDS_Shape& shape)
{
    Bnd_Box box;
    // Without triangulation or shape tolerances the box is tight to the exact geometry, so bounds
    // can be compared to 1e-9.
    BRepBndLib::AddOptimal(shape, box, false, false);
    Bounds b{};
    box.Get(b.x0, b.y0, b.z0, b.x1, b.y1, b.z1);
    return b;
}

bool HasSolid(const TopoDS_Shape& shape)
{
    // True when the shape holds at least one solid; a shell or a face alone gives false.
    return TopExp_Explorer(shape, TopAbs_SOLID).More();
}

TEST(SolidPrimitivesTest, BoxRunsAlongTheSegmentCentredAcrossIt)
{
    // From start point, end point, up direction, width and height: length 20 along X, width 10
    // across as y ±5, height 5 up.
    const TopoDS_Shape box = MakePlacedBox(gp_Pnt(0, 0, 0), gp_Pnt(20, 0, 0), gp::DZ(), 10, 5);
    const Bounds b = BoundsOf(box);
    EXPECT_NEAR(b.x0, 0, 1e-9);
    EXPECT_NEAR(b.y0, -5, 1e-9);
    EXPECT_NEAR(b.z0, 0, 1e-9);
    EXPECT_NEAR(b.x1, 20, 1e-9);
    EXPECT_NEAR(b.y1, 5, 1e-9);
    EXPECT_NEAR(b.z1, 5, 1e-9);
    EXPECT_TRUE(BRepCheck_Analyzer(box).IsValid());

    // Along Y the width runs across X; a rising segment tilts the box's Z.
    const Bounds along = BoundsOf(MakePlacedBox(gp_Pnt(1, 1, 0), gp_Pnt(1, 11, 0), gp::DZ(), 4, 2));
    // At x 1, a width of 4 spans x from −1 to 3.
    EXPECT_NEAR(along.x0, -1, 1e-9);
    EXPECT_NEAR(along.x1, 3, 1e-9);
    // The segment from 0,0,0 to 3,0,4 is 5 long, so the volume is 5·2·1 = 10 even though the box
    // is tilted.
    const TopoDS_Shape tilted = MakePlacedBox(gp_Pnt(0, 0, 0), gp_Pnt(3, 0, 4), gp::DZ(), 2, 1);
    EXPECT_NEAR(VolumeOf(tilted), 5 * 2 * 1, 1e-9);
}

TEST(SolidPrimitivesTest, ConeStandsOnItsBaseTowardsTheTop)
{
    const TopoDS_Shape cone = MakePlacedCone(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 30), gp::DX(), 10, 0);
    // The base radius is 10 and the top radius 0 over a height of 30: π·100·30/3.
    EXPECT_NEAR(VolumeOf(cone), M_PI * 100 * 30 / 3, 1e-6);
    const Bounds b = BoundsOf(cone);
    EXPECT_NEAR(b.z0, 0, 1e-9);
    EXPECT_NEAR(b.z1, 30, 1e-9);  // the apex

    // A cone lying along Y from its base at y 0 to its top at y 20.
    const Bounds side = BoundsOf(MakePlacedCone(gp_Pnt(5, 0, 0), gp_Pnt(5, 20, 0), gp::DX(), 2, 1));
    EXPECT_NEAR(side.y0, 0, 1e-9);
    EXPECT_NEAR(side.y1, 20, 1e-9);
}

TEST(SolidPrimitivesTest, SphereAboutItsCentre)
{
    const TopoDS_Shape sphere = MakePlacedSphere(gp_Pnt(1, 2, 3), 4);
    // 4/3·π·4³ ≈ 268.1, and its top is at z 3 + 4 = 7.
    EXPECT_NEAR(VolumeOf(sphere), 4. / 3. * M_PI * 64, 1e-6);
    EXPECT_NEAR(BoundsOf(sphere).z1, 7, 1e-9);
}

TEST(SolidPrimitivesTest, DegenerateSizesThrow)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Coinciding ends, a segment along the up direction, zero or NaN width, a cone top along the
    // given X, equal cone radii, coinciding cone centres and a zero or negative radius all throw
    // Standard_Failure.
    EXPECT_THROW(MakePlacedBox(gp_Pnt(1, 1, 1), gp_Pnt(1, 1, 1), gp::DZ(), 10, 5), Standard_Failure);
    EXPECT_THROW(MakePlacedBox(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 9), gp::DZ(), 10, 5), Standard_Failure);
    EXPECT_THROW(MakePlacedBox(gp_Pnt(0, 0, 0), gp_Pnt(9, 0, 0), gp::DZ(), 0, 5), Standard_Failure);
    EXPECT_THROW(MakePlacedBox(gp_Pnt(0, 0, 0), gp_Pnt(9, 0, 0), gp::DZ(), nan, 5), Standard_Failure);
    EXPECT_THROW(MakePlacedCone(gp_Pnt(0, 0, 0), gp_Pnt(20, 0, 0), gp::DX(), 10, 5), Standard_Failure);
    EXPECT_THROW(MakePlacedCone(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 9), gp::DX(), 10, 10), Standard_Failure);
    EXPECT_THROW(MakePlacedCone(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 0), gp::DX(), 10, 5), Standard_Failure);
    EXPECT_THROW(MakePlacedSphere(gp_Pnt(0, 0, 0), 0), Standard_Failure);
    EXPECT_THROW(MakePlacedSphere(gp_Pnt(0, 0, 0), -1), Standard_Failure);
}

TEST(ExtrudeEntityTest, ACircleBecomesACylinderOnEitherSide)
{
    const VexlorCircle circle(gp_Ax3(gp::Origin(), gp::DZ()), 5);
    // Both signs are checked: the solid rises from the circle's plane or sinks below it, with the
    // same volume π·25·10 ≈ 785.4.
    for (double h : {10., -10.}) {
        SCOPED_TRACE(h);
        const TopoDS_Shape solid = ExtrudeEntity(circle, h);
        ASSERT_TRUE(HasSolid(solid));
        EXPECT_NEAR(VolumeOf(solid), M_PI * 25 * 10, 1e-3);
        const Bounds b = BoundsOf(solid);
        EXPECT_NEAR(b.z0, h > 0 ? 0 : -10, 1e-6);
        EXPECT_NEAR(b.z1, h > 0 ? 10 : 0, 1e-6);
    }
}

TEST(ExtrudeEntityTest, AnOpenPolylineGivesASurfaceAndALineNothing)
{
    VexlorPolyLine l;
    ASSERT_TRUE(l.AddSegment(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0)));
    ASSERT_TRUE(l.AddSegment(gp_Pnt(10, 0, 0), gp_Pnt(10, 5, 0)));
    // An open L-shaped polyline sweeps into faces but encloses no solid.
    const TopoDS_Shape surface = ExtrudeEntity(l, 3);
    ASSERT_FALSE(surface.IsNull());
    EXPECT_FALSE(HasSolid(surface));
    EXPECT_TRUE(TopExp_Explorer(surface, TopAbs_FACE).More());

    // A lone line extrudes to a null shape rather than to a face.
    EXPECT_TRUE(ExtrudeEntity(VexlorLine(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)), 3).IsNull());
}

TEST(ExtrudeEntityTest, AZeroHeightThrowsInsteadOfBuilding)
{
    const VexlorCircle circle(gp_Ax3(gp::Origin(), gp::DZ()), 5);
    // A height of 0 throws instead of returning a flat or null shape.
    EXPECT_THROW(ExtrudeEntity(circle, 0), Standard_Failure);
}

}  // namespace
