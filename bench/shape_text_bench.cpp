// Shape text throughput on the sample bottle: the cost of storing and loading a
// solid in a drawing file.
#include <benchmark/benchmark.h>

#include <cmath>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepLib.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeSegment.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include "database/ShapeOps.h"

namespace {

// The classic bottle: a filleted prism with a neck, hollowed out, plus a thread.
TopoDS_Shape MakeBottle(double width, double height, double thickness)
{
    // The half profile runs from p1 on the X axis down to p3 at y = -thickness/2 and back up to
    // p5; for 50, 70, 30 that is (-25,0), (-25,-7.5), (0,-15), (25,-7.5), (25,0).
    gp_Pnt p1(-width / 2, 0, 0), p2(-width / 2, -thickness / 4, 0), p3(0, -thickness / 2, 0),
        p4(width / 2, -thickness / 4, 0), p5(width / 2, 0, 0);
    // Segment, arc through p3, segment: one open wire from p1 to p5.
    TopoDS_Wire half = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(GC_MakeSegment(p1, p2).Value()),
                                               BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(p2, p3, p4).Value()),
                                               BRepBuilderAPI_MakeEdge(GC_MakeSegment(p4, p5).Value()));
    gp_Trsf mirror;
    // Mirroring about the X axis flips y; since p1 and p5 lie on that axis, the mirrored half
    // meets the first at both ends and the two close the profile.
    mirror.SetMirror(gp::OX());
    BRepBuilderAPI_MakeWire profile;
    profile.Add(half);
    profile.Add(TopoDS::Wire(BRepBuilderAPI_Transform(half, mirror).Shape()));
    TopoDS_Face base = BRepBuilderAPI_MakeFace(profile.Wire());
    TopoDS_Shape body = BRepPrimAPI_MakePrism(base, gp_Vec(0, 0, height));

    // Every edge of the prism gets the same radius, thickness/12, which is 2.5 for the benchmark's
    // bottle.
    BRepFilletAPI_MakeFillet fillet(body);
    for (TopExp_Explorer ex(body, TopAbs_EDGE); ex.More(); ex.Next())
        fillet.Add(thickness / 12, TopoDS::Edge(ex.Current()));
    body = fillet.Shape();

    // The neck stands on the body's top at z = height, with radius thickness/4 and height
    // height/10, which are 7.5 and 7 for the benchmark's bottle.
    const gp_Ax2 neckAxis(gp_Pnt(0, 0, height), gp::DZ());
    const double neckRadius = thickness / 4, neckHeight = height / 10;
    body = BRepAlgoAPI_Fuse(body, BRepPrimAPI_MakeCylinder(neckAxis, neckRadius, neckHeight).Shape()).Shape();

    // Open the top of the neck and hollow the body out.
    TopoDS_Face top;
    // Keeps the planar face whose plane origin has the largest Z; the start value -1 lies below
    // the body's base at z = 0.
    double zMax = -1;
    for (TopExp_Explorer ex(body, TopAbs_FACE); ex.More(); ex.Next()) {
        TopoDS_Face face = TopoDS::Face(ex.Current());
        Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face));
        if (!plane.IsNull() && plane->Location().Z() > zMax) {
            zMax = plane->Location().Z();
            top = face;
        }
    }
    TopTools_ListOfShape removed;
    removed.Append(top);
    BRepOffsetAPI_MakeThickSolid hollow;
    // A negative offset moves the walls inward by thickness/50 (0.6 for the benchmark's bottle)
    // and leaves the removed top face open; 1e-3 is the tolerance.
    hollow.MakeThickSolidByJoin(body, removed, -thickness / 50, 1e-3);
    body = hollow.Shape();

    // The thread: a loft between two half-ellipse wires on cylinders around the neck.
    Handle(Geom_CylindricalSurface) inner = new Geom_CylindricalSurface(neckAxis, neckRadius * 0.99);
    Handle(Geom_CylindricalSurface) outer = new Geom_CylindricalSurface(neckAxis, neckRadius * 1.05);
    // The ellipses live in the cylinders' parameter plane, with u along the angle and v along the
    // neck's axis; the axis starts at u = 2π, half way up the neck, and rises neckHeight/4 over 2π
    // of turn.
    const gp_Ax2d axis(gp_Pnt2d(2 * M_PI, neckHeight / 2), gp_Dir2d(2 * M_PI, neckHeight / 4));
    // Minor radius neckHeight/10 on the inner cylinder and neckHeight/40 on the outer one, so the
    // thread narrows outward.
    Handle(Geom2d_Ellipse) e1 = new Geom2d_Ellipse(axis, 2 * M_PI, neckHeight / 10);
    Handle(Geom2d_Ellipse) e2 = new Geom2d_Ellipse(axis, 2 * M_PI, neckHeight / 40);
    Handle(Geom2d_TrimmedCurve) arc1 = new Geom2d_TrimmedCurve(e1, 0, M_PI);
    Handle(Geom2d_TrimmedCurve) arc2 = new Geom2d_TrimmedCurve(e2, 0, M_PI);
    // e2 shares e1's axis and major radius, so its ends at 0 and π are the same points and this
    // one chord closes both half ellipses.
    Handle(Geom2d_TrimmedCurve) chord = GCE2d_MakeSegment(e1->Value(0), e1->Value(M_PI));
    TopoDS_Wire w1 = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(arc1, inner), BRepBuilderAPI_MakeEdge(chord, inner));
    TopoDS_Wire w2 = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(arc2, outer), BRepBuilderAPI_MakeEdge(chord, outer));
    // Edges built from a 2D curve on a surface carry only that curve; the loft needs their 3D
    // curves, which are built here.
    BRepLib::BuildCurves3d(w1);
    BRepLib::BuildCurves3d(w2);
    BRepOffsetAPI_ThruSections loft(true);
    loft.AddWire(w1);
    loft.AddWire(w2);
    loft.CheckCompatibility(false);
    TopoDS_Shape thread = loft.Shape();

    BRep_Builder builder;
    TopoDS_Compound bottle;
    // The thread sits beside the body in a compound and is not fused with it.
    builder.MakeCompound(bottle);
    builder.Add(bottle, body);
    builder.Add(bottle, thread);
    return bottle;
}

const TopoDS_Shape& Bottle()
{
    // Built once, on the first call, and shared by all three benchmarks, so its construction is
    // never timed.
    static const TopoDS_Shape bottle = MakeBottle(50, 70, 30);
    return bottle;
}

void BM_BottleShapeToText(benchmark::State& state)
{
    const TopoDS_Shape& bottle = Bottle();
    qsizetype size = 0;
    for (auto _ : state) {
        QString text = ShapeToText(bottle);
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
    // size is the QString length of the last text, so this counts characters per iteration.
    state.SetBytesProcessed(state.iterations() * int64_t(size));
    state.counters["text_bytes"] = double(size);
}
BENCHMARK(BM_BottleShapeToText)->Unit(benchmark::kMillisecond);

void BM_BottleTextToShape(benchmark::State& state)
{
    // The text is written once before the loop, so only reading is timed.
    const QString text = ShapeToText(Bottle());
    for (auto _ : state) {
        TopoDS_Shape shape = TextToShape(text);
        if (shape.IsNull())
            state.SkipWithError("the bottle text did not read back");
        benchmark::DoNotOptimize(shape);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_BottleTextToShape)->Unit(benchmark::kMillisecond);

void BM_BottleTextRoundTrip(benchmark::State& state)
{
    const TopoDS_Shape& bottle = Bottle();
    for (auto _ : state) {
        TopoDS_Shape back = TextToShape(ShapeToText(bottle));
        if (back.IsNull())
            state.SkipWithError("the bottle text did not read back");
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BottleTextRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
