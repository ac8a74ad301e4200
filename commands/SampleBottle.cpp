/*
 * Builds a bottle solid in stages. A closed flat profile is extruded along Z and all its edges are
 * filleted. A cylindrical neck is fused on top, and the body is hollowed through its highest
 * planar face. A thread is lofted between cylinders round the neck. The hollow body and the thread
 * go into one compound, not fused, and kernel failures propagate to the caller.
 */
#include "commands/SampleBottle.h"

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
#include <Standard_ProgramError.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2d.hxx>
#include <gp_Dir2d.hxx>

#include <cmath>

namespace {

// The closed profile: half of it in -Y, mirrored about the X axis.
TopoDS_Wire MakeProfile(double width, double thickness)
{
    // Width 50 and thickness 30 give p1 (-25,0), p2 (-25,-7.5), p3 (0,-15), p4 (25,-7.5) and p5
    // (25,0): a segment down, an arc through the lowest point and a segment back up.
    const gp_Pnt p1(-width / 2., 0, 0);
    const gp_Pnt p2(-width / 2., -thickness / 4., 0);
    const gp_Pnt p3(0, -thickness / 2., 0);
    const gp_Pnt p4(width / 2., -thickness / 4., 0);
    const gp_Pnt p5(width / 2., 0, 0);
    const TopoDS_Edge e1 = BRepBuilderAPI_MakeEdge(GC_MakeSegment(p1, p2).Value());
    const TopoDS_Edge e2 = BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(p2, p3, p4).Value());
    const TopoDS_Edge e3 = BRepBuilderAPI_MakeEdge(GC_MakeSegment(p4, p5).Value());
    const TopoDS_Wire half = BRepBuilderAPI_MakeWire(e1, e2, e3);

    // Mirroring about the X axis flips Y, so the copy runs through +Y and shares the end points p1
    // and p5 with the original, closing the wire.
    gp_Trsf mirror;
    mirror.SetMirror(gp::OX());
    const TopoDS_Wire mirrored = TopoDS::Wire(BRepBuilderAPI_Transform(half, mirror).Shape());
    BRepBuilderAPI_MakeWire profile;
    profile.Add(half);
    profile.Add(mirrored);
    return profile.Wire();
}

// Removes the planar face highest up (the neck's top) and hollows the rest.
TopoDS_Shape Hollow(const TopoDS_Shape& body, double thickness)
{
    TopoDS_Face top;
    double zMax = -1.0;
    // Non-planar faces such as the neck side and the fillets are skipped; among the planes, the
    // one whose origin has the largest Z wins.
    for (TopExp_Explorer faces(body, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face face = TopoDS::Face(faces.Current());
        Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face));
        if (plane.IsNull())
            continue;
        const double z = plane->Location().Z();
        if (z > zMax) {
            zMax = z;
            top = face;
        }
    }
    if (top.IsNull())
        throw Standard_ProgramError("sample bottle: no planar top face");
    TopTools_ListOfShape removed;
    removed.Append(top);
    BRepOffsetAPI_MakeThickSolid thick;
    // The offset is negative, thickness/50, with a tolerance of 1e-3; thickness 30 gives walls 0.6
    // thick.
    thick.MakeThickSolidByJoin(body, removed, -thickness / 50., 1.e-3);
    return thick.Shape();
}

// The thread: a loft between two elliptical arcs drawn on cylinders around the neck.
TopoDS_Shape MakeThread(const gp_Ax2& neckFrame, double neckRadius, double neckHeight)
{
    // At 99 and 105 percent of the neck radius, the two cylinders lie just inside and just outside
    // the neck wall.
    Handle(Geom_CylindricalSurface) inner = new Geom_CylindricalSurface(neckFrame, neckRadius * 0.99);
    Handle(Geom_CylindricalSurface) outer = new Geom_CylindricalSurface(neckFrame, neckRadius * 1.05);

    // The ellipses lie in the cylinders' (u, v) parameter space, angle round the neck by height,
    // and the tilted major axis makes each arc climb as it turns.
    const gp_Pnt2d centre(2. * M_PI, neckHeight / 2.);
    const gp_Dir2d direction(2. * M_PI, neckHeight / 4.);
    const gp_Ax2d axis(centre, direction);
    const double major = 2. * M_PI;
    const double minor = neckHeight / 10.;
    Handle(Geom2d_Ellipse) ellipse1 = new Geom2d_Ellipse(axis, major, minor);
    Handle(Geom2d_Ellipse) ellipse2 = new Geom2d_Ellipse(axis, major, minor / 4.);
    Handle(Geom2d_TrimmedCurve) arc1 = new Geom2d_TrimmedCurve(ellipse1, 0, M_PI);
    Handle(Geom2d_TrimmedCurve) arc2 = new Geom2d_TrimmedCurve(ellipse2, 0, M_PI);
    const gp_Pnt2d from = ellipse1->Value(0);
    const gp_Pnt2d to = ellipse1->Value(M_PI);
    // Parameters 0 and π are the ends of the shared major axis, so this one segment closes both
    // arcs.
    Handle(Geom2d_TrimmedCurve) segment = GCE2d_MakeSegment(from, to);

    const TopoDS_Edge arcEdge1 = BRepBuilderAPI_MakeEdge(arc1, inner);
    const TopoDS_Edge segmentEdge1 = BRepBuilderAPI_MakeEdge(segment, inner);
    const TopoDS_Edge arcEdge2 = BRepBuilderAPI_MakeEdge(arc2, outer);
    const TopoDS_Edge segmentEdge2 = BRepBuilderAPI_MakeEdge(segment, outer);
    const TopoDS_Wire wire1 = BRepBuilderAPI_MakeWire(arcEdge1, segmentEdge1);
    const TopoDS_Wire wire2 = BRepBuilderAPI_MakeWire(arcEdge2, segmentEdge2);
    // Edges built from 2D curves on surfaces have no 3D curves until these calls, and the loft
    // works on the 3D shape.
    BRepLib::BuildCurves3d(wire1);
    BRepLib::BuildCurves3d(wire2);

    BRepOffsetAPI_ThruSections loft(Standard_True, Standard_False, 1.e-6);
    loft.AddWire(wire1);
    loft.AddWire(wire2);
    loft.CheckCompatibility(Standard_False);
    return loft.Shape();
}

}  // namespace

TopoDS_Shape BuildSampleBottle(double width, double height, double thickness)
{
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(MakeProfile(width, thickness));
    TopoDS_Shape body = BRepPrimAPI_MakePrism(face, gp_Vec(0, 0, height));

    BRepFilletAPI_MakeFillet fillet(body);
    for (TopExp_Explorer edges(body, TopAbs_EDGE); edges.More(); edges.Next())
        fillet.Add(thickness / 12., TopoDS::Edge(edges.Current()));
    body = fillet.Shape();

    const gp_Ax2 neckFrame(gp_Pnt(0, 0, height), gp::DZ());
    const double neckRadius = thickness / 4.;
    // The neck stands at Z = height with radius thickness/4 and height height/10; height 70 gives
    // a neck 7 high.
    const double neckHeight = height / 10.;
    const TopoDS_Shape neck = BRepPrimAPI_MakeCylinder(neckFrame, neckRadius, neckHeight);
    body = BRepAlgoAPI_Fuse(body, neck);
    // Hollowing runs after the fuse, so the highest planar face found is on the neck.
    body = Hollow(body, thickness);

    const TopoDS_Shape thread = MakeThread(neckFrame, neckRadius, neckHeight);
    TopoDS_Compound bottle;
    BRep_Builder builder;
    builder.MakeCompound(bottle);
    builder.Add(bottle, body);
    builder.Add(bottle, thread);
    return bottle;
}
