/*
 * Exercises the database layer's shape operations on solids built with the modelling kernel:
 * Boolean fuse, cut and common, plane sections and slices, unwrapping, splitting and unifying
 * compounds, text summaries, and the compact text form. Small helpers build boxes and compounds
 * and measure volume, area, bounding boxes and distinct sub-shape counts. The tests compare those
 * numbers with values worked out by hand. Several tests write the operands to text before and
 * after an operation to show that they were left unchanged. The last test damages text at each
 * decoding stage, from Base64 through gzip to the kernel reader, and expects a null shape without
 * an exception.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <OSD.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Pln.hxx>
#include <zlib.h>

#include "common/TestUtil.h"
#include "database/ShapeOps.h"
#include "support/Compression.h"

namespace {

// Axis-aligned box between two opposite corners; for example Box(0, 0, 0, 2, 1, 1) is 2 long in x
// and has volume 2.
TopoDS_Shape Box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape();
}

TopoDS_Shape UnitCube() { return Box(0, 0, 0, 1, 1, 1); }

// Volume from the kernel's global properties, where Mass() is the integrated volume at unit
// density.
double Volume(const TopoDS_Shape& s)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(s, props);
    return props.Mass();
}

// Surface area summed over all faces, so for a single planar section face it is that face's area.
double Area(const TopoDS_Shape& s)
{
    GProp_GProps props;
    BRepGProp::SurfaceProperties(s, props);
    return props.Mass();
}

// Counts distinct sub-shapes: the indexed map keeps each shared edge or vertex once, so a unit
// cube gives 6 faces, 12 edges and 8 vertices.
int Count(const TopoDS_Shape& s, TopAbs_ShapeEnum type)
{
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(s, type, map);
    return map.Extent();
}

// Bounding box from the exact geometry; false keeps any triangulation on the shape from being
// used.
Bnd_Box Bounds(const TopoDS_Shape& s)
{
    Bnd_Box box;
    BRepBndLib::Add(s, box, false);
    return box;
}

// Builds a compound holding the given shapes in order; an empty list gives an empty compound.
TopoDS_Compound Compound(std::initializer_list<TopoDS_Shape> shapes)
{
    BRep_Builder b;
    TopoDS_Compound c;
    b.MakeCompound(c);
    for (const TopoDS_Shape& s : shapes)
        b.Add(c, s);
    return c;
}

// Horizontal plane at height z with its normal along +Z.
gp_Ax3 PlaneZ(double z) { return gp_Ax3(gp_Pnt(0, 0, z), gp::DZ()); }

class ShapeOps : public testing::Test {
protected:
    // Runs once before any test so the kernel's signal handling is installed; false leaves
    // floating-point traps off.
    static void SetUpTestSuite() { OSD::SetSignal(false); }
};

// --- Booleans ---------------------------------------------------------------

using BooleanOp = std::function<bool(const TopoDS_Shape&, const TopoDS_Shape&, TopoDS_Shape&)>;

// One row of the Boolean table: the operation, its two operands, whether it should succeed, and,
// on success, the expected top-level type, solid count, face count and volume.
struct BooleanCase {
    const char* name;
    BooleanOp op;
    TopoDS_Shape a, b;
    bool ok;
    TopAbs_ShapeEnum type;  // of the result, when ok
    int solids, faces;      // faces < 0: not checked (the 7.x engine splits differently)
    double volume;
};

TEST_F(ShapeOps, BooleanTable)
{
    // Volumes are worked out by hand. Overlapping 2 x 1 x 1 boxes share the slab 1 <= x <= 2, so
    // they fuse to 2 + 2 - 1 = 3, cut to 2 - 1 = 1 and meet in 1. The radius-1 cylinder runs from
    // z = -1 to 2 through the 4 x 4 x 1 plate and removes pi x 1^2 x 1, leaving 16 - pi. A
    // disjoint fuse keeps both cubes as a compound of 2 solids and 12 faces. A common with no
    // shared volume, even where faces touch, fails.
    const BooleanCase cases[] = {
        {"fuse overlapping", FuseShapes, Box(0, 0, 0, 2, 1, 1), Box(1, 0, 0, 3, 1, 1), true, TopAbs_SOLID, 1, 6, 3.0},
        {"fuse touching", FuseShapes, Box(0, 0, 0, 1, 1, 1), Box(1, 0, 0, 2, 1, 1), true, TopAbs_SOLID, 1, 6, 2.0},
        {"fuse disjoint", FuseShapes, Box(0, 0, 0, 1, 1, 1), Box(5, 0, 0, 6, 1, 1), true, TopAbs_COMPOUND, 2, 12, 2.0},
        {"cut overlapping", CutShapes, Box(0, 0, 0, 2, 1, 1), Box(1, 0, 0, 3, 1, 1), true, TopAbs_SOLID, 1, 6, 1.0},
        {"cut disjoint", CutShapes, Box(0, 0, 0, 1, 1, 1), Box(5, 0, 0, 6, 1, 1), true, TopAbs_SOLID, 1, 6, 1.0},
        {"cut through hole", CutShapes, Box(0, 0, 0, 4, 4, 1),
         BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(2, 2, -1), gp::DZ()), 1, 3).Shape(), true, TopAbs_SOLID, 1, -1,
         16.0 - M_PI},
        {"common overlapping", CommonShapes, Box(0, 0, 0, 2, 1, 1), Box(1, 0, 0, 3, 1, 1), true, TopAbs_SOLID, 1, 6, 1.0},
        {"common disjoint", CommonShapes, Box(0, 0, 0, 1, 1, 1), Box(5, 0, 0, 6, 1, 1), false, TopAbs_SHAPE, 0, 0, 0},
        {"common face-touching", CommonShapes, Box(0, 0, 0, 1, 1, 1), Box(1, 0, 0, 2, 1, 1), false, TopAbs_SHAPE, 0, 0, 0},
    };
    for (const BooleanCase& c : cases) {
        // All cases share one loop, so every failure below is labelled with the case name.
        SCOPED_TRACE(c.name);
        // The operands are often shapes a drawing stores: they come out as they went in.
        const QString a = ShapeToText(c.a), b = ShapeToText(c.b);
        TopoDS_Shape result;
        // ASSERT stops the whole test on the first case whose success flag differs, because later
        // checks would read an unset result.
        ASSERT_EQ(c.op(c.a, c.b, result), c.ok);
        EXPECT_EQ(ShapeToText(c.a), a);
        EXPECT_EQ(ShapeToText(c.b), b);
        // A failed operation must also leave the output shape null.
        if (!c.ok) {
            EXPECT_TRUE(result.IsNull());
            continue;
        }
        ASSERT_FALSE(result.IsNull());
        EXPECT_EQ(result.ShapeType(), c.type);
        EXPECT_EQ(Count(result, TopAbs_SOLID), c.solids);
        // A negative face count in the table turns this check off for that row.
        if (c.faces >= 0) {
            EXPECT_EQ(Count(result, TopAbs_FACE), c.faces);
        }
        EXPECT_NEAR(Volume(result), c.volume, 1e-6);
    }
}

// The operands are disjoint, so the result could have reused the input solids. Still, no result
// face may be the same face as one of the first operand's. Contains compares with IsSame, so a
// reused face would be found whatever its orientation.
TEST_F(ShapeOps, FuseResultIsADeepCopyOfItsOperands)
{
    TopoDS_Shape a = Box(0, 0, 0, 2, 1, 1), b = Box(5, 0, 0, 6, 1, 1), result;
    ASSERT_TRUE(FuseShapes(a, b, result));
    TopTools_IndexedMapOfShape before;
    TopExp::MapShapes(a, TopAbs_FACE, before);
    for (TopExp_Explorer ex(result, TopAbs_FACE); ex.More(); ex.Next())
        EXPECT_FALSE(before.Contains(ex.Current()));
}

TEST_F(ShapeOps, FuseOfDisjointBoxesSplitsIntoTheTwoSolids)
{
    TopoDS_Shape result;
    // The disjoint fuse yields a compound of two unit cubes, which SplitShape must return as two
    // separate solids of volume 1.
    ASSERT_TRUE(FuseShapes(UnitCube(), Box(5, 0, 0, 6, 1, 1), result));
    std::vector<TopoDS_Shape> parts;
    ASSERT_TRUE(SplitShape(result, parts));
    ASSERT_EQ(parts.size(), 2u);
    for (const TopoDS_Shape& p : parts) {
        EXPECT_EQ(p.ShapeType(), TopAbs_SOLID);
        EXPECT_NEAR(Volume(p), 1.0, 1e-9);
    }
}

// --- Section and slice ---------------------------------------------------------

TEST_F(ShapeOps, SectionOfABoxIsARegionOfItsCrossSection)
{
    TopoDS_Shape region;
    // Cutting the 2 x 1 x 1 box at z = 0.5 gives its 2 x 1 cross-section as one face of area 2
    // lying on the plane.
    ASSERT_TRUE(SectionShape(Box(0, 0, 0, 2, 1, 1), PlaneZ(0.5), region));
    ASSERT_FALSE(region.IsNull());
    EXPECT_EQ(region.ShapeType(), TopAbs_FACE);
    EXPECT_NEAR(Area(region), 2.0, 1e-9);
    EXPECT_NEAR(Bounds(region).CornerMin().Z(), 0.5, 1e-6);
}

TEST_F(ShapeOps, SliceKeepsTheSideOfThePoint)
{
    // side is a point that picks the half to keep; zmin and zmax are the expected z range of that
    // half when ok.
    struct Case {
        gp_Pnt side;
        bool ok;
        double zmin, zmax;
    } cases[] = {
        {gp_Pnt(0.5, 0.5, 0.9), true, 0.5, 1.0},
        {gp_Pnt(0.5, 0.5, 0.1), true, 0.0, 0.5},
        {gp_Pnt(7, -3, 40), true, 0.5, 1.0},       // anywhere on the upper side
        {gp_Pnt(3, 3, 0.5), false, 0, 0},          // on the plane
        {gp_Pnt(3, 3, 0.5 + 5e-8), false, 0, 0},   // within the tolerance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side.Z());
        TopoDS_Shape half;
        // Slicing the unit cube at z = 0.5 keeps the half that contains side. A point on the
        // plane, or within the operation's tolerance of it (5e-8 above, for example), picks no
        // side, and the call fails.
        ASSERT_EQ(SliceShapeKeepSide(UnitCube(), PlaneZ(0.5), c.side, half), c.ok);
        if (!c.ok)
            continue;
        ASSERT_EQ(half.ShapeType(), TopAbs_SOLID);
        EXPECT_NEAR(Volume(half), 0.5, 1e-9);
        // The kept half is a closed 1 x 1 x 0.5 box, so it has a box's six faces and volume 0.5.
        EXPECT_EQ(Count(half, TopAbs_FACE), 6);
        Bnd_Box b = Bounds(half);
        EXPECT_NEAR(b.CornerMin().Z(), c.zmin, 1e-6);
        EXPECT_NEAR(b.CornerMax().Z(), c.zmax, 1e-6);
    }
}

TEST_F(ShapeOps, SliceBothSidesGivesTheLowerPartFirst)
{
    TopoDS_Shape below, above;
    // A tilted plane through the cube's centre: both halves are wedges of half the volume.
    gp_Ax3 plane(gp_Pnt(0.5, 0.5, 0.25), gp::DZ());
    ASSERT_TRUE(SliceShapeBothSides(UnitCube(), plane, below, above));
    EXPECT_NEAR(Volume(below), 0.25, 1e-9);
    EXPECT_NEAR(Volume(above), 0.75, 1e-9);
    EXPECT_NEAR(Bounds(below).CornerMax().Z(), 0.25, 1e-6);
    EXPECT_NEAR(Bounds(above).CornerMin().Z(), 0.25, 1e-6);
}

// A plane through the shape, and one that misses it (the cut leaves the shape whole).
TEST_F(ShapeOps, SectionAndSliceLeaveTheShapeTheyCutAsItWas)
{
    // z = 0.5 cuts through the unit cube and z = 5.0 misses it. The results are ignored; only the
    // cube's text is compared before and after.
    for (const double z : {0.5, 5.0}) {
        SCOPED_TRACE(z);
        const TopoDS_Shape cube = UnitCube();
        const QString before = ShapeToText(cube);
        TopoDS_Shape result, below, above;
        SectionShape(cube, PlaneZ(z), result);
        SliceShapeKeepSide(cube, PlaneZ(z), gp_Pnt(0.5, 0.5, 0.25), result);
        SliceShapeBothSides(cube, PlaneZ(z), below, above);
        EXPECT_EQ(ShapeToText(cube), before);
    }
}

// --- Structure -----------------------------------------------------------------------

TEST_F(ShapeOps, UnwrapDropsSingleWrappers)
{
    // A face inside a shell inside a compound: each wrapper holds one shape, so unwrapping peels
    // both and returns the face itself.
    TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), 0, 1, 0, 1).Face();
    BRep_Builder b;
    TopoDS_Shell shell;
    b.MakeShell(shell);
    b.Add(shell, face);
    TopoDS_Shape unwrapped = UnwrapShape(Compound({shell}));
    EXPECT_EQ(unwrapped.ShapeType(), TopAbs_FACE);
    EXPECT_TRUE(unwrapped.IsSame(face));

    // The inner single-solid compound is unwrapped. The outer one holds two shapes and stays a
    // compound, and both of its top-level shapes are solids.
    TopoDS_Shape two = UnwrapShape(Compound({Compound({UnitCube()}), Box(5, 0, 0, 6, 1, 1)}));
    ASSERT_EQ(two.ShapeType(), TopAbs_COMPOUND);
    std::vector<TopoDS_Shape> top;
    CollectTopLevelShapes(two, top);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].ShapeType(), TopAbs_SOLID);
    EXPECT_EQ(top[1].ShapeType(), TopAbs_SOLID);
}

TEST_F(ShapeOps, SplitRefusesMixedAndNonCompoundShapes)
{
    std::vector<TopoDS_Shape> parts;
    // Splitting needs a compound whose children are all solids; a bare solid, an empty compound
    // and a solid mixed with a face are each refused.
    EXPECT_FALSE(SplitShape(UnitCube(), parts));
    EXPECT_FALSE(SplitShape(Compound({}), parts));
    TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), 0, 1, 0, 1).Face();
    EXPECT_FALSE(SplitShape(Compound({UnitCube(), face}), parts));
}

TEST_F(ShapeOps, UnifyMergesCoplanarFacesOfEachPart)
{
    // Raw kernel unions keep the split faces; unification works part by part.
    TopoDS_Shape left = UnwrapShape(BRepAlgoAPI_Fuse(Box(0, 0, 0, 2, 1, 1), Box(1, 0, 0, 3, 1, 1)).Shape());
    TopoDS_Shape right = UnwrapShape(BRepAlgoAPI_Fuse(Box(0, 5, 0, 2, 6, 1), Box(1, 5, 0, 3, 6, 1)).Shape());
    // The raw kernel union keeps its faces split along x = 1 and x = 2, so it has more than six
    // faces.
    ASSERT_GT(Count(left, TopAbs_FACE), 6);
    // Unifying the compound of both unions must merge coplanar faces within each part, leaving two
    // 3 x 1 x 1 boxes of six faces and volume 3.
    TopoDS_Shape unified = UnifyShape(Compound({left, right}));
    std::vector<TopoDS_Shape> parts;
    ASSERT_TRUE(SplitShape(unified, parts));
    ASSERT_EQ(parts.size(), 2u);
    for (const TopoDS_Shape& p : parts) {
        EXPECT_EQ(Count(p, TopAbs_FACE), 6);
        EXPECT_NEAR(Volume(p), 3.0, 1e-9);
    }
    // A single solid is unified directly, and a null shape passes through as null.
    EXPECT_EQ(Count(UnifyShape(left), TopAbs_FACE), 6);
    EXPECT_TRUE(UnifyShape(TopoDS_Shape()).IsNull());
}

TEST_F(ShapeOps, SummaryOfABox)
{
    // ShapeSummary lists the shape tree depth first, one '&'-terminated line per node, indented
    // four spaces per level. Shared sub-shapes repeat under every parent, so the cube gives 1
    // solid + 1 shell + 6 faces + 6 wires + 24 edges + 48 vertices = 86 lines.
    const QString summary = ShapeSummary(0, UnitCube());
    const QStringList lines = summary.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 86);
    // Counting the separators too shows that the last line also ends with '&'.
    EXPECT_EQ(summary.count(QLatin1Char('&')), 86);
    EXPECT_EQ(lines[0], "SOLID with 1 SHELLS");
    EXPECT_EQ(lines[1], "    SHELL with 6 FACES");
    EXPECT_EQ(lines[2], "        FACE with 1 WIRES");
    EXPECT_EQ(lines[3], "            WIRE with 4 EDGES");
    EXPECT_EQ(lines[4], "                EDGE with 2 VERTICES");
    EXPECT_EQ(lines[5], "                    VERTEX");

    // ShapeInfoText wraps the same summary between a prefix and a closing bracket.
    EXPECT_TRUE(ShapeInfoText(UnitCube()).startsWith("[G1 SOLID with 1 SHELLS&    SHELL with 6 FACES&"));
    EXPECT_TRUE(ShapeInfoText(UnitCube()).endsWith("VERTEX&]"));
}

TEST_F(ShapeOps, SummaryListsLooseSubShapesOfACompound)
{
    TopoDS_Vertex v = TopoDS::Vertex(TopExp_Explorer(UnitCube(), TopAbs_VERTEX).Current());
    // A vertex has no children, so its summary is a single line without "with".
    EXPECT_EQ(ShapeSummary(0, v), "VERTEX&");
    // A compound line names each child type with its count, here one solid and one loose vertex.
    EXPECT_EQ(ShapeSummary(0, Compound({UnitCube(), v})).section('&', 0, 0),
              "COMPOUND with 1 SOLIDS, 1 VERTICES");
    EXPECT_EQ(ShapeTypeName(Compound({})), "COMPOUND");
}

// --- Text form ------------------------------------------------------------------------------

TEST_F(ShapeOps, TextRoundTripKeepsTopologyAndVolume)
{
    TopoDS_Shape drilled;
    ASSERT_TRUE(CutShapes(Box(0, 0, 0, 4, 4, 1),
                          BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(2, 2, -1), gp::DZ()), 1, 3).Shape(), drilled));
    TopoDS_Shape disjoint;
    ASSERT_TRUE(FuseShapes(UnitCube(), Box(5, 0, 0, 6, 1, 1), disjoint));
    // The drilled plate adds curved faces and an inner wire, and the disjoint fuse adds a compound
    // of two solids.
    for (const TopoDS_Shape& shape : {UnitCube(), drilled, disjoint}) {
        const QString text = ShapeToText(shape);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains('\n'));
        // Reading the text back must give the same type, the same count of every sub-shape kind
        // and the same volume.
        TopoDS_Shape back = TextToShape(text);
        ASSERT_FALSE(back.IsNull());
        EXPECT_EQ(back.ShapeType(), shape.ShapeType());
        for (TopAbs_ShapeEnum type : {TopAbs_SOLID, TopAbs_SHELL, TopAbs_FACE, TopAbs_WIRE, TopAbs_EDGE, TopAbs_VERTEX})
            EXPECT_EQ(Count(back, type), Count(shape, type)) << type;
        EXPECT_NEAR(Volume(back), Volume(shape), 1e-9);
    }
}

TEST_F(ShapeOps, TextIsTheSameUnderADecimalCommaLocale)
{
    TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(0.5, 1.25).Shape();
    // The text is written first under the default locale and again with a decimal-comma locale
    // active. The two must match, and the first must still read back to the same volume.
    const QString plain = ShapeToText(cylinder);
    ScopedGermanLocale german;
    if (!german.ok())
        GTEST_SKIP() << "no German locale on this machine";
    EXPECT_EQ(ShapeToText(cylinder), plain);
    EXPECT_NEAR(Volume(TextToShape(plain)), Volume(cylinder), 1e-9);
}

TEST_F(ShapeOps, WritingTextLeavesTheMeshOfASharedShape)
{
    TopoDS_Shape box = UnitCube();
    // Meshing attaches triangulations to the box's faces; after writing the text, every face must
    // still carry one.
    BRepMesh_IncrementalMesh(box, 0.1);
    ShapeToText(box);
    for (TopExp_Explorer ex(box, TopAbs_FACE); ex.More(); ex.Next()) {
        TopLoc_Location loc;
        EXPECT_FALSE(BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc).IsNull());
    }
}

// Packs raw kernel text into the stored form: gzip, then Base64 as Latin-1 text.
QString Pack(const QByteArray& kernelText) { return QString::fromLatin1(ToBase64(GzipCompress(kernelText))); }

// Inverse of Pack for text known to be good; both dereferences assume their decoding step
// succeeds.
QByteArray KernelText(const QString& text) { return *GzipDecompress(*FromBase64(text.toLatin1())); }

// A gzip stream of `size` zero bytes, built without holding them in memory.
QByteArray GzipOfZeros(qsizetype size)
{
    // Window bits 15 + 16 make zlib write a gzip header and trailer, so the stream decodes as gzip
    // rather than raw zlib.
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // One 1 MiB block of zeros is fed repeatedly, and output is drained through a 64 KiB buffer.
    QByteArray zeros(1 << 20, '\0'), out, buf(1 << 16, '\0');
    // The loop runs while left >= 0, so a size of zero still makes one Z_FINISH pass and yields a
    // complete empty stream.
    for (qsizetype left = size; left >= 0;) {
        const qsizetype chunk = std::min<qsizetype>(left, zeros.size());
        left -= chunk;
        zs.next_in = reinterpret_cast<Bytef*>(zeros.data());
        zs.avail_in = uInt(chunk);
        // Only the last chunk finishes the stream; earlier chunks let deflate buffer freely.
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            zs.next_out = reinterpret_cast<Bytef*>(buf.data());
            zs.avail_out = uInt(buf.size());
            deflate(&zs, flush);
            out.append(buf.constData(), buf.size() - qsizetype(zs.avail_out));
        } while (zs.avail_out == 0);
        if (flush == Z_FINISH)
            break;
    }
    deflateEnd(&zs);
    return out;
}

TEST_F(ShapeOps, TextThatDoesNotReadGivesANullShape)
{
    const QString good = ShapeToText(BRepPrimAPI_MakeCylinder(1, 2).Shape());
    const QByteArray kernel = KernelText(good);
    QByteArray badLocation = kernel;
    // A location whose matrix has a null determinant: the kernel reader throws.
    badLocation.replace("Locations 0", "Locations 1\n1\n0 0 0 0\n0 0 0 0\n0 0 0 0\n");

    // Each case damages one stage: Base64 decoding, gzip, the kernel text's structure, the kernel
    // reader's own checks, or the decompressed size limit, which the last case exceeds by one
    // byte.
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"empty", ""},
        {"not Base64", "this is !!! not Base64"},
        {"truncated Base64", good.left(good.size() / 2 + 1)},
        {"Base64 of non-gzip", QString::fromLatin1(ToBase64("plain text, not gzip"))},
        {"gzip of prose", Pack("Hello, world")},
        {"truncated kernel text", Pack(kernel.left(kernel.size() / 2))},
        {"kernel text cut after the header", Pack(kernel.left(kernel.indexOf('\n') + 1))},
        {"null determinant", Pack(badLocation)},
        {"a count beyond the end of the text", Pack("CASCADE Topology V1, (c) Matra-Datavision\nLocations 0\nCurve2ds 2000000000\n")},
        {"gzip bomb", QString::fromLatin1(ToBase64(GzipOfZeros(kMaxShapeTextBytes + 1)))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TopoDS_Shape shape;
        // Every bad text must give a null shape without letting an exception escape.
        EXPECT_NO_THROW(shape = TextToShape(c.text));
        EXPECT_TRUE(shape.IsNull());
    }
}

} // namespace
