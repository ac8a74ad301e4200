#include "database/ShapeOps.h"

#include <iterator>
#include <locale>
#include <sstream>
#include <string>
#include <utility>

#include <BOPAlgo_PaveFiller.hxx>
#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <StdFail_NotDone.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Pln.hxx>

#include "database/ShapeTextCheck.h"
#include "support/Compression.h"
#include "support/Tolerance.h"
#include "support/Translate.h"

namespace {

// Types below a compound, largest first: the order of every listing here.
const TopAbs_ShapeEnum kSubShapeTypes[] = {TopAbs_COMPSOLID, TopAbs_SOLID, TopAbs_SHELL, TopAbs_FACE,
                                           TopAbs_WIRE,      TopAbs_EDGE,  TopAbs_VERTEX};

using ShapeList = std::vector<TopoDS_Shape>;

// For each type below the shape's own, the sub-shapes of that type that do not
// lie inside a sub-shape of the type just above it (all of them for the type
// directly below the shape's).
std::vector<std::pair<TopAbs_ShapeEnum, ShapeList>> TopLevelByType(const TopoDS_Shape& shape)
{
    std::vector<std::pair<TopAbs_ShapeEnum, ShapeList>> lists;
    if (shape.IsNull())
        return lists;
    const TopAbs_ShapeEnum own = shape.ShapeType();
    if (own == TopAbs_SHAPE)
        return lists;
    for (TopAbs_ShapeEnum type : kSubShapeTypes) {
        if (type <= own)
            continue;
        ShapeList found;
        TopExp_Explorer ex = type == own + 1 ? TopExp_Explorer(shape, type)
                                             : TopExp_Explorer(shape, type, TopAbs_ShapeEnum(type - 1));
        for (; ex.More(); ex.Next())
            found.push_back(ex.Current());
        lists.emplace_back(type, std::move(found));
    }
    return lists;
}

TopoDS_Compound MakeCompound(const ShapeList& shapes)
{
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (const TopoDS_Shape& s : shapes)
        builder.Add(compound, s);
    return compound;
}

// The shape under a top node of its own, its sub-shapes, geometry and meshes
// shared: the Boolean engine puts an operand that it leaves whole into its result
// as it stands, which marks that node as no longer free, and an operand is often
// a shape a drawing stores, whose text would change with the mark.
TopoDS_Shape WithOwnTop(const TopoDS_Shape& shape)
{
    if (shape.IsNull())
        return shape;
    // The children go to the copy as the node holds them: no location or
    // orientation of the node may be folded into them on the way.
    const TopoDS_Shape bare = shape.Located(TopLoc_Location()).Oriented(TopAbs_FORWARD);
    TopoDS_Shape top = bare.EmptyCopied();
    BRep_Builder builder;
    for (TopoDS_Iterator it(bare, /*cumOri*/ false, /*cumLoc*/ false); it.More(); it.Next()) {
        TopoDS_Shape child = it.Value();
        const bool free = child.Free();
        builder.Add(top, child);
        child.Free(free);  // adding marks the child too
    }
    if (top.ShapeType() == TopAbs_FACE) {  // a face's empty copy has no mesh
        TopLoc_Location at;
        if (const Handle(Poly_Triangulation)& mesh = BRep_Tool::Triangulation(TopoDS::Face(bare), at); !mesh.IsNull())
            builder.UpdateFace(TopoDS::Face(top), mesh);
    }
    top.Checked(bare.Checked());
    top.Orientable(bare.Orientable());
    top.Closed(bare.Closed());
    top.Infinite(bare.Infinite());
    top.Convex(bare.Convex());
    top.Location(shape.Location());
    top.Orientation(shape.Orientation());
    return top;
}

// Runs the operation on the two shapes and leaves both as they were: by default
// the engine adds the curves it finds on the faces to the operands' own edges.
void Perform(BRepAlgoAPI_BooleanOperation& op, const TopoDS_Shape& a, const TopoDS_Shape& b)
{
    TopTools_ListOfShape arguments, tools;
    arguments.Append(WithOwnTop(a));
    tools.Append(WithOwnTop(b));
    op.SetArguments(arguments);
    op.SetTools(tools);
    op.SetNonDestructive(Standard_True);
    op.Build();
}

// The clean-up every Boolean result gets.
TopoDS_Shape CleanUp(const TopoDS_Shape& shape) { return UnifyShape(CopyShapeDeep(UnwrapShape(shape))); }

void ThrowIfFailed(const BRepAlgoAPI_BooleanOperation& op, const char* what)
{
    if (op.IsDone() && !op.HasErrors())
        return;
    std::ostringstream report;
    op.DumpErrors(report);
    throw StdFail_NotDone((std::string(what) + " failed: " + report.str()).c_str());
}

bool HasNoSubShapes(const TopoDS_Shape& shape)
{
    return shape.IsNull() || !TopExp_Explorer(shape, TopAbs_VERTEX).More();
}

TopoDS_Face InfiniteFace(const gp_Ax3& plane) { return BRepBuilderAPI_MakeFace(gp_Pln(plane)).Face(); }

// The half-space solid on the side of the plane where `side` lies.
TopoDS_Solid HalfSpace(const gp_Ax3& plane, const gp_Pnt& side)
{
    return BRepPrimAPI_MakeHalfSpace(InfiniteFace(plane), side).Solid();
}

// A filler prepared for the two shapes; false when the kernel fails to build it.
bool PrepareFiller(BOPAlgo_PaveFiller& filler, const TopoDS_Shape& a, const TopoDS_Shape& b)
{
    TopTools_ListOfShape arguments;
    arguments.Append(a);
    arguments.Append(b);
    filler.SetArguments(arguments);
    filler.SetNonDestructive(Standard_True);  // the operands stay as they were
    filler.Perform();
    return !filler.HasErrors();
}

const char* PluralName(TopAbs_ShapeEnum type)
{
    switch (type) {
    case TopAbs_COMPSOLID: return "COMPSOLIDS";
    case TopAbs_SOLID: return "SOLIDS";
    case TopAbs_SHELL: return "SHELLS";
    case TopAbs_FACE: return "FACES";
    case TopAbs_WIRE: return "WIRES";
    case TopAbs_EDGE: return "EDGES";
    case TopAbs_VERTEX: return "VERTICES";
    default: return "SHAPES";
    }
}

// Reads a byte array in place, without the copy a string stream would make.
class ByteReader : public std::streambuf {
public:
    explicit ByteReader(const QByteArray& bytes)
    {
        char* begin = const_cast<char*>(bytes.constData());
        setg(begin, begin, begin + bytes.size());
    }
};

} // namespace

bool FuseShapes(const TopoDS_Shape& a, const TopoDS_Shape& b, TopoDS_Shape& result)
{
    OCC_CATCH_SIGNALS
    BRepAlgoAPI_Fuse op;
    Perform(op, a, b);
    ThrowIfFailed(op, "Fuse");
    result = CleanUp(op.Shape());
    return true;
}

bool CutShapes(const TopoDS_Shape& a, const TopoDS_Shape& b, TopoDS_Shape& result)
{
    OCC_CATCH_SIGNALS
    BRepAlgoAPI_Cut op;
    Perform(op, a, b);
    ThrowIfFailed(op, "Cut");
    result = CleanUp(op.Shape());
    return true;
}

bool CommonShapes(const TopoDS_Shape& a, const TopoDS_Shape& b, TopoDS_Shape& result)
{
    OCC_CATCH_SIGNALS
    BRepAlgoAPI_Common op;
    Perform(op, a, b);
    ThrowIfFailed(op, "Common");
    // The 7.x engine gives an empty compound for shapes that do not interfere
    // (disjoint or only touching).
    if (HasNoSubShapes(op.Shape()))
        return false;
    result = CleanUp(op.Shape());
    return true;
}

bool SectionShape(const TopoDS_Shape& shape, const gp_Ax3& plane, TopoDS_Shape& result)
{
    OCC_CATCH_SIGNALS
    TopoDS_Face face = InfiniteFace(plane);
    const TopoDS_Shape own = WithOwnTop(shape);
    BOPAlgo_PaveFiller filler;
    if (!PrepareFiller(filler, own, face))
        return false;
    BRepAlgoAPI_Common op(own, face, filler);
    if (!op.IsDone() || op.HasErrors())
        return false;
    result = UnwrapShape(op.Shape());
    return true;
}

bool SliceShapeKeepSide(const TopoDS_Shape& shape, const gp_Ax3& plane, const gp_Pnt& side, TopoDS_Shape& result)
{
    if (gp_Pln(plane).Distance(side) <= kTolerance)
        return false;
    OCC_CATCH_SIGNALS
    // Cut away the half-space on the other side.
    gp_Pnt mirrored = side.Mirrored(gp_Ax2(plane.Location(), plane.Direction(), plane.XDirection()));
    TopoDS_Solid away = HalfSpace(plane, mirrored);
    const TopoDS_Shape own = WithOwnTop(shape);
    BOPAlgo_PaveFiller filler;
    if (!PrepareFiller(filler, own, away))
        return false;
    BRepAlgoAPI_Cut op(own, away, filler);
    if (!op.IsDone() || op.HasErrors())
        return false;
    result = CleanUp(op.Shape());
    return true;
}

bool SliceShapeBothSides(const TopoDS_Shape& shape, const gp_Ax3& plane, TopoDS_Shape& below, TopoDS_Shape& above)
{
    OCC_CATCH_SIGNALS
    const gp_Pnt origin = plane.Location();
    const gp_Vec normal(plane.Direction());
    TopoDS_Solid upper = HalfSpace(plane, origin.Translated(normal * 100.0));
    TopoDS_Solid lower = HalfSpace(plane, origin.Translated(normal * -100.0));
    BRepAlgoAPI_Cut cutUpper;
    Perform(cutUpper, shape, upper);
    ThrowIfFailed(cutUpper, "Slice");
    BRepAlgoAPI_Cut cutLower;
    Perform(cutLower, shape, lower);
    ThrowIfFailed(cutLower, "Slice");
    below = CleanUp(cutUpper.Shape());
    above = CleanUp(cutLower.Shape());
    return true;
}

TopoDS_Shape UnifyShape(const TopoDS_Shape& shape)
{
    if (shape.IsNull())
        return shape;
    ShapeList parts;
    if (!SplitShape(shape, parts))
        parts = {shape};
    for (TopoDS_Shape& part : parts) {
        try {
            OCC_CATCH_SIGNALS
            ShapeUpgrade_UnifySameDomain unify(part, /*UnifyEdges*/ false, /*UnifyFaces*/ true,
                                               /*ConcatBSplines*/ false);
            unify.Build();
            part = unify.Shape();
        } catch (const Standard_Failure&) {
            // The part stays as it was.
        }
    }
    return parts.size() == 1 ? parts.front() : TopoDS_Shape(MakeCompound(parts));
}

TopoDS_Shape FixShape(const TopoDS_Shape& shape)
{
    if (shape.IsNull())
        return shape;
    OCC_CATCH_SIGNALS
    ShapeFix_Shape fix(shape);
    fix.Perform();
    return fix.Shape();
}

TopoDS_Shape CopyShapeDeep(const TopoDS_Shape& shape)
{
    if (shape.IsNull())
        return shape;
    OCC_CATCH_SIGNALS
    return BRepBuilderAPI_Copy(shape, /*copyGeom*/ true, /*copyMesh*/ false).Shape();
}

void CollectTopLevelShapes(const TopoDS_Shape& shape, std::vector<TopoDS_Shape>& result)
{
    result.clear();
    if (shape.IsNull())
        return;
    if (shape.ShapeType() == TopAbs_VERTEX) {
        result.push_back(shape);
        return;
    }
    for (auto& [type, list] : TopLevelByType(shape))
        result.insert(result.end(), list.begin(), list.end());
}

TopoDS_Shape UnwrapShape(const TopoDS_Shape& shape)
{
    if (shape.IsNull())
        return shape;
    switch (shape.ShapeType()) {
    case TopAbs_COMPOUND: {
        ShapeList top;
        CollectTopLevelShapes(shape, top);
        if (top.size() == 1)
            return UnwrapShape(top.front());
        for (TopoDS_Shape& s : top)
            s = UnwrapShape(s);
        return MakeCompound(top);
    }
    case TopAbs_COMPSOLID:
    case TopAbs_SHELL: {
        ShapeList top;
        CollectTopLevelShapes(shape, top);
        return top.size() == 1 ? UnwrapShape(top.front()) : shape;
    }
    default:
        return shape;
    }
}

bool SplitShape(const TopoDS_Shape& shape, std::vector<TopoDS_Shape>& parts)
{
    if (shape.IsNull() || (shape.ShapeType() != TopAbs_COMPOUND && shape.ShapeType() != TopAbs_COMPSOLID))
        return false;
    ShapeList top;
    CollectTopLevelShapes(shape, top);
    if (top.empty())
        return false;
    for (const TopoDS_Shape& s : top)
        if (s.ShapeType() != top.front().ShapeType())
            return false;
    parts.clear();
    for (const TopoDS_Shape& s : top)
        parts.push_back(UnwrapShape(s));
    return true;
}

QString ShapeTypeName(const TopoDS_Shape& shape)
{
    static const char* const names[] = {"COMPOUND", "COMPSOLID", "SOLID",  "SHELL", "FACE",
                                        "WIRE",     "EDGE",      "VERTEX", "SHAPE"};
    const int type = int(shape.ShapeType());
    return type >= 0 && type < int(std::size(names)) ? QString::fromLatin1(names[type]) : QStringLiteral("UNKNOWN");
}

QString ShapeSummary(int depth, const TopoDS_Shape& shape)
{
    const auto lists = TopLevelByType(shape);
    QString counts;
    for (const auto& [type, list] : lists)
        if (!list.empty())
            counts += QStringLiteral("%1 %2, ").arg(list.size()).arg(QLatin1String(PluralName(type)));
    if (!counts.isEmpty()) {
        counts.chop(2);
        counts.prepend(tr_(" with "));
    }
    QString text = QString(4 * depth, QLatin1Char(' ')) + ShapeTypeName(shape) + counts + QLatin1Char('&');
    for (const auto& [type, list] : lists)
        for (const TopoDS_Shape& s : list)
            text += ShapeSummary(depth + 1, s);
    return text;
}

QString ShapeInfoText(const TopoDS_Shape& shape)
{
    return QStringLiteral("[G1 ") + ShapeSummary(0, shape) + QLatin1Char(']');
}

QString ShapeToText(const TopoDS_Shape& shape)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    {
        OCC_CATCH_SIGNALS
        // Without triangles: nothing has to be cleaned off the shape first, so a
        // shape that a presentation shares is left untouched.
        BRepTools::Write(shape, out, /*withTriangles*/ false, /*withNormals*/ false,
                         TopTools_FormatVersion_VERSION_1);
    }
    const std::string raw = out.str();
    return QString::fromLatin1(ToBase64(GzipCompress(QByteArray(raw.data(), qsizetype(raw.size())))));
}

TopoDS_Shape TextToShape(const QString& text)
{
    if (text.isEmpty())
        return {};
    std::optional<QByteArray> packed = FromBase64(text.toLatin1());
    if (!packed || packed->isEmpty())
        return {};
    std::optional<QByteArray> raw = GzipDecompress(*packed, kMaxShapeTextBytes);
    packed.reset();
    if (!raw || raw->isEmpty())
        return {};
    // The reader allocates what the text declares before reading it.
    if (!ShapeTextWithinBounds(raw->constData(), std::size_t(raw->size())))
        return {};
    ByteReader bytes(*raw);
    std::istream in(&bytes);
    in.imbue(std::locale::classic());
    // Parts of the kernel reader loop on a failed stream (truncated text, huge
    // counts): a read past the end must end the reading.
    in.exceptions(std::ios::failbit | std::ios::badbit);
    TopoDS_Shape shape;
    try {
        OCC_CATCH_SIGNALS
        BRep_Builder builder;
        BRepTools::Read(shape, in, builder);
    } catch (const Standard_Failure&) {
        return {};
    } catch (const std::exception&) {
        return {};
    }
    return shape;
}
