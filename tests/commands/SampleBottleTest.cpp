// The sample bottle and its placed copies, with the kernel alone.
#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Iterator.hxx>

#include <cmath>

#include "commands/BottleCommands.h"
#include "commands/SampleBottle.h"

TEST(SampleBottleTest, IsABodyAndAThreadStandingOnXYWithTheNeckTopAt77)
{
    const TopoDS_Shape bottle = BuildSampleBottle(50, 70, 30);
    // The shape must be a compound whose direct children are exactly two solids, each valid by the
    // analyser.
    ASSERT_EQ(bottle.ShapeType(), TopAbs_COMPOUND);
    int solids = 0;
    for (TopoDS_Iterator it(bottle); it.More(); it.Next()) {
        EXPECT_EQ(it.Value().ShapeType(), TopAbs_SOLID);
        EXPECT_TRUE(BRepCheck_Analyzer(it.Value()).IsValid());
        ++solids;
    }
    EXPECT_EQ(solids, 2);

    Bnd_Box box;
    // The two false arguments mean no triangulation and no tolerance enlargement, so the bounds
    // follow the exact geometry and can be checked to 1e-6.
    BRepBndLib::AddOptimal(bottle, box, false, false);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(z0, 0., 1e-6);
    EXPECT_NEAR(z1, 77., 1e-6);
    EXPECT_NEAR(x0, -25., 1e-6);
    EXPECT_NEAR(x1, 25., 1e-6);
    EXPECT_NEAR(y0, -15., 1e-6);
    EXPECT_NEAR(y1, 15., 1e-6);
}

TEST(SampleBottleTest, CopiesShareTheGeometryAndMoveByWholeNumbersBelow1000)
{
    const TopoDS_Shape bottle = BuildSampleBottle(50, 70, 30);
    // Each of the 200 copies must share the bottle's TShape; only its location differs.
    const std::vector<TopoDS_Shape> copies = PlaceCopiesAtRandom(bottle, 200);
    ASSERT_EQ(copies.size(), 200u);
    for (const TopoDS_Shape& copy : copies) {
        EXPECT_TRUE(copy.IsPartner(bottle));  // one TShape, another location
        const gp_XYZ move = copy.Location().Transformation().TranslationPart();
        for (double c : {move.X(), move.Y(), move.Z()}) {
            // Each translation component must be a whole number from 0 to 999.
            EXPECT_EQ(c, std::floor(c));
            EXPECT_GE(c, 0.);
            EXPECT_LE(c, 999.);
        }
    }
}
