// Its own program: the reader parameters are checked on the first import of a process.
#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_Writer.hxx>
#include <TDocStd_Document.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shell.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/StepImport.h"

namespace {

// Each test writes its STEP files into its own temporary folder.
class StepImport : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // Two separate roots: a 10 x 20 x 30 box and a sphere of radius 8 centred at (50, 0, 0).
    // EXPECT is used instead of ASSERT because the function returns a value.
    QString WriteParts()
    {
        const QString path = Path("parts.stp");
        STEPControl_Writer writer;
        writer.Transfer(BRepPrimAPI_MakeBox(10., 20., 30.).Shape(), STEPControl_AsIs);
        writer.Transfer(BRepPrimAPI_MakeSphere(gp_Pnt(50., 0., 0.), 8.).Shape(), STEPControl_AsIs);
        EXPECT_EQ(writer.Write(QFile::encodeName(path).constData()), IFSelect_RetDone);
        return path;
    }

    // An assembly of placed parts, as CAD programs write them (through the
    // kernel's XDE writer): its geometry sits under NEXT_ASSEMBLY_USAGE_OCCURRENCE.
    QString WriteAssembly(const QString& name, const std::vector<std::pair<TopoDS_Shape, gp_Vec>>& parts)
    {
        Handle(TDocStd_Document) doc;
        XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", doc);
        Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
        // The assembly label gets one placed component per part; AddShape with false adds each
        // part as a plain shape, not as an assembly of its subshapes.
        const TDF_Label assembly = tool->NewShape();
        for (const auto& [shape, offset] : parts) {
            gp_Trsf placement;
            placement.SetTranslation(offset);
            tool->AddComponent(assembly, tool->AddShape(shape, false), TopLoc_Location(placement));
        }
        // Brings the assembly's stored shape up to date with its new components before the writer
        // transfers the document.
        tool->UpdateAssemblies();
        STEPCAFControl_Writer writer;
        EXPECT_TRUE(writer.Transfer(doc, STEPControl_AsIs));
        const QString path = Path(name);
        EXPECT_EQ(writer.Write(QFile::encodeName(path).constData()), IFSelect_RetDone);
        // The document is closed once the file is written, so documents do not pile up across
        // calls.
        XCAFApp_Application::GetApplication()->Close(doc);
        return path;
    }

    QTemporaryDir dir;
};

int FaceCount(const TopoDS_Shape& shape)
{
    // The indexed map holds each distinct face once, so a face met again through another path is
    // not counted twice.
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    return faces.Extent();
}

double Volume(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    // With unit density, the mass of the volume properties is the volume; in Area below it is the
    // surface area.
    return props.Mass();
}

double Area(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props);
    return props.Mass();
}

// The corners of a shape's bounding box, without the tolerance gap.
std::pair<gp_Pnt, gp_Pnt> Bounds(const TopoDS_Shape& shape)
{
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    // Without the gap, the corners are close enough to be compared within 1e-4.
    box.SetGap(0);
    return {box.CornerMin(), box.CornerMax()};
}

void ExpectBounds(const TopoDS_Shape& shape, const gp_Pnt& low, const gp_Pnt& high)
{
    const auto [min, max] = Bounds(shape);
    // Prints the actual corner when it is too far off.
    EXPECT_LT(min.Distance(low), 1e-4) << min.X() << " " << min.Y() << " " << min.Z();
    EXPECT_LT(max.Distance(high), 1e-4) << max.X() << " " << max.Y() << " " << max.Z();
}

// An open shell: five faces of a 10 x 20 x 30 box.
TopoDS_Shell OpenBox()
{
    TopoDS_Shell shell;
    BRep_Builder builder;
    builder.MakeShell(shell);
    // The explorer stops after five faces, so one face of the box is left out and the shell is
    // open; which face that is follows the explorer's order.
    int faces = 0;
    for (TopExp_Explorer e(BRepPrimAPI_MakeBox(10., 20., 30.).Shape(), TopAbs_FACE); e.More() && faces < 5; e.Next())
        builder.Add(shell, e.Current()), ++faces;
    return shell;
}

TEST_F(StepImport, TheFirstImportOfTheProcessReadsWithTheProgramsParameters)
{
    SetStepReaderParameters();
    // These values must hold right after SetStepReaderParameters; the assembly test checks them
    // again after a read.
    EXPECT_EQ(Interface_Static::IVal("read.step.assembly.level"), 4);
    EXPECT_EQ(Interface_Static::IVal("read.step.shape.repr"), 2);
}

TEST_F(StepImport, OneShapePerRootWithProgress)
{
    SetStepReaderParameters();
    const QString path = WriteParts();
    std::vector<std::pair<int, int>> steps;
    QString error;
    // The callback receives a 1-based root index and the number of roots.
    const auto shapes = ReadStepShapes(path, [&](int i, int n) { steps.emplace_back(i, n); }, &error);
    ASSERT_EQ(shapes.size(), 2u) << error.toStdString();
    // One call per root, in order: (1, 2) and then (2, 2).
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
    EXPECT_TRUE(error.isEmpty());
    for (const TopoDS_Shape& shape : shapes)
        EXPECT_EQ(shape.ShapeType(), TopAbs_SOLID);
}

// The parts of an assembly come in with their faces, volumes and placements,
// and the program's reader parameters stay as they were.
TEST_F(StepImport, AnAssemblysPartsComeInPlaced)
{
    SetStepReaderParameters();
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10., 20., 30.).Shape();
    const TopoDS_Shape sphere = BRepPrimAPI_MakeSphere(5.).Shape();
    // The box is moved by 100 in x, and the sphere of radius 5 is centred at (0, 50, 0).
    const QString path = WriteAssembly("assembly.stp", {{box, gp_Vec(100, 0, 0)}, {sphere, gp_Vec(0, 50, 0)}});
    QString error;
    const auto shapes = ReadStepShapes(path, {}, &error);
    // The whole assembly comes back as one shape that holds both parts.
    ASSERT_EQ(shapes.size(), 1u) << error.toStdString();
    EXPECT_EQ(FaceCount(shapes[0]), FaceCount(box) + FaceCount(sphere));
    EXPECT_NEAR(Volume(shapes[0]), Volume(box) + Volume(sphere), 1e-3);
    std::vector<TopoDS_Shape> solids;
    for (TopExp_Explorer e(shapes[0], TopAbs_SOLID); e.More(); e.Next())
        solids.push_back(e.Current());
    ASSERT_EQ(solids.size(), 2u);
    // The order of the solids is not fixed; the box is picked out by its face count.
    if (FaceCount(solids[0]) != FaceCount(box))
        std::swap(solids[0], solids[1]);
    // The 10 x 20 x 30 box moved by (100, 0, 0) spans (100, 0, 0) to (110, 20, 30); the sphere
    // spans 5 each way around (0, 50, 0).
    ExpectBounds(solids[0], gp_Pnt(100, 0, 0), gp_Pnt(110, 20, 30));
    ExpectBounds(solids[1], gp_Pnt(-5, 45, -5), gp_Pnt(5, 55, 5));
    EXPECT_EQ(Interface_Static::IVal("read.step.assembly.level"), 4);
    EXPECT_EQ(Interface_Static::IVal("read.step.shape.repr"), 2);
}

// Surface models without a solid: on their own, and placed in an assembly.
TEST_F(StepImport, ShellBasedModelsComeInWithTheirFaces)
{
    SetStepReaderParameters();
    const TopoDS_Shell shell = OpenBox();
    const QString alone = Path("shell.stp");
    STEPControl_Writer writer;
    // Writes the open shell as a surface model, without a solid.
    ASSERT_EQ(writer.Transfer(shell, STEPControl_ShellBasedSurfaceModel), IFSelect_RetDone);
    ASSERT_EQ(writer.Write(QFile::encodeName(alone).constData()), IFSelect_RetDone);
    const QString placed = WriteAssembly("placed-shell.stp", {{shell, gp_Vec(0, 0, 100)}});
    // The lift is the z offset of the placed copy: 0 when the shell is alone, 100 when it is
    // placed, so the placed box spans z from 100 to 130.
    const std::pair<QString, double> cases[] = {{alone, 0.0}, {placed, 100.0}};
    for (const auto& [path, lift] : cases) {
        SCOPED_TRACE(path.toStdString());
        const auto shapes = ReadStepShapes(path);
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_EQ(FaceCount(shapes[0]), 5);
        // The read shell must have the same area as the five faces that were written.
        EXPECT_NEAR(Area(shapes[0]), Area(shell), 1e-6);
        ExpectBounds(shapes[0], gp_Pnt(0, 0, lift), gp_Pnt(10, 20, 30 + lift));
    }
}

TEST_F(StepImport, UnreadableFilesGiveNoShapesAndSayWhy)
{
    const QString path = WriteParts();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray valid = f.readAll();
    // The cases are an empty file, half of a valid file, a file cut inside its header, plain text
    // that is not STEP, and 4096 zero bytes.
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty.stp", QByteArray()},
        {"truncated.stp", valid.left(valid.size() / 2)},
        {"cut-in-header.stp", valid.left(40)},
        {"text.stp", QByteArray("solid cube\nendsolid\n")},
        {"binary.stp", QByteArray(4096, '\0')},
    };
    for (const auto& [name, bytes] : cases) {
        const QString file = Path(name);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        QString error;
        EXPECT_TRUE(ReadStepShapes(file, {}, &error).empty()) << name;
        // Besides returning no shapes, each failure must leave a message in the error string.
        EXPECT_FALSE(error.isEmpty()) << name;
    }
    QString error;
    // A path where no file exists must fail the same way.
    EXPECT_TRUE(ReadStepShapes(Path("missing.stp"), {}, &error).empty());
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
