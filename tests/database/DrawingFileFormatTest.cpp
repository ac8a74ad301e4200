// The bytes of the drawing file: a drawing holding every kind of object writes
// exactly the text kept in tests/fixtures/drawing-format, and that file reads
// back and writes itself unchanged.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax3.hxx>

#include "DrawingFileTestKit.h"
#include "database/VexlorArc.h"
#include "database/VexlorCircle.h"
#include "database/VexlorEllipse.h"
#include "database/VexlorEllipseArc.h"
#include "database/VexlorLayer.h"
#include "database/VexlorLine.h"
#include "database/VexlorLinetype.h"
#include "database/VexlorMaterial.h"
#include "database/VexlorPolyLine.h"
#include "database/VexlorRegion.h"
#include "database/VexlorShape.h"
#include "database/VexlorTexture.h"
#include "database/VexlorTransaction.h"
#include "database/VexlorXLine.h"
#include "support/XmlIO.h"

namespace {

QString keptFile() { return qEnvironmentVariable("DRAVON_FIXTURES") + "/drawing-format/every-kind.vxd"; }

QByteArray keptText()
{
    QFile f(keptFile());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << keptFile().toStdString();
    return f.readAll();
}

// A new drawing with an element of a later version among its objects: mixed
// text and elements, nesting, an empty element, escapes.
const char StartText[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<!DOCTYPE Vexlor>\r\n<Vexlor><NextHandle value=\"7\"/><Objects>"
    "<key value=\"0\"/><VexlorLinetype><handle value=\"0\"/><Name>CONTINUOUS</Name></VexlorLinetype>"
    "<key value=\"4\"/><VexlorLayer><handle value=\"4\"/><Name>0</Name><Color red=\"255\" green=\"255\" "
    "blue=\"255\"/><On value=\"1\"/><Locked value=\"0\"/><Print value=\"1\"/><LineWeight value=\"\"/>"
    "<Transparency value=\"0\"/><Linetype value=\"0\"/><Material value=\"4294967295\"/></VexlorLayer>"
    "<key value=\"5\"/><VexlorDocSettings><handle value=\"5\"/><Layer value=\"4\"/><Linetype value=\"0\"/>"
    "<LinetypeType value=\"1\"/><Color red=\"255\" green=\"255\" blue=\"255\"/><ColorType value=\"1\"/>"
    "<StoredValues/></VexlorDocSettings>"
    "<key value=\"6\"/><FutureThing kind=\"x &lt; y\"><handle value=\"6\"/><Nested a=\"1\">text &amp; more"
    "<Deeper b=\"2\"/></Nested><Empty/><Blank></Blank></FutureThing>"
    "</Objects></Vexlor>";

gp_Ax3 tilted() { return gp_Ax3(gp_Pnt(1.5, -2, 0.25), gp_Dir(0.1, 0.2, 1), gp_Dir(1, 0, -0.1)); }

// Every class the file knows, with values that need escapes and all 17 digits.
std::unique_ptr<VexlorDatabase> drawingOfEveryKind()
{
    RegisterDbClasses();
    auto db = std::make_unique<VexlorDatabase>();
    QString error;
    EXPECT_TRUE(LoadDrawingXml(*db, StartText, {}, &error)) << error.toStdString();
    VexlorTransaction* t = db->StartTransaction();
    const int dashed = t->Add(std::make_unique<VexlorLinetype>("Dashed <&> \"x\" 'y'"));
    auto layer = std::make_unique<VexlorLayer>("Wände\tTabs");
    layer->LineWeight = 0.35;
    layer->Transparency = 0.1 + 0.2;
    layer->SetColor(Color(10, 20, 30));
    layer->SetLinetype(dashed);
    const int walls = t->Add(std::move(layer));
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const int texture = t->Add(std::make_unique<VexlorTexture>("Grain", image));
    auto material = std::make_unique<VexlorMaterial>();
    material->Name = "Wood";
    material->SetDiffuseColor(Color(200, 150, 100)).SetTransparencyCoefficient(1.0 / 3.0);
    material->SetTexture(texture);
    const int wood = t->Add(std::move(material));

    auto line = std::make_unique<VexlorLine>(gp_Pnt(0.1, 1.0 / 3.0, -0.0), gp_Pnt(1e-300, -2.5e17, 7));
    line->SetLayer(walls);
    line->SetColor(Color(1, 2, 3));
    t->Add(std::move(line));
    t->Add(std::make_unique<VexlorXLine>(gp_Pnt(1, 2, 3), gp_Dir(1, 1, 0)));
    t->Add(std::make_unique<VexlorCircle>(tilted(), 2.0 / 3.0));
    t->Add(std::make_unique<VexlorArc>(tilted(), 4.5, 0.25, 2.75));
    t->Add(std::make_unique<VexlorEllipse>(tilted(), 3, 1.25, 0.5));
    t->Add(std::make_unique<VexlorEllipseArc>(tilted(), 3, 1, 0.2, 2, -0.4));
    auto poly = std::make_unique<VexlorPolyLine>(tilted());
    poly->AddSegment(gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0));
    poly->AddArc3Points(gp_Pnt(4, 0, 0), gp_Pnt(5, 1, 0), gp_Pnt(4, 2, 0));
    poly->Close();
    t->Add(std::move(poly));
    auto entity = std::make_unique<VexlorEntity>();
    entity->SetColorByBlock();
    entity->SetLinetypeByBlock();
    t->Add(std::move(entity));

    const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 20, 10, 5).Shape();
    const TopoDS_Shape hole = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10, 5, -1), gp::DZ()), 2, 7).Shape();
    auto solid = std::make_unique<VexlorShape>(BRepAlgoAPI_Cut(block, hole).Shape());
    solid->SetMaterial(wood);
    solid->SetTransparency(0.25);
    t->Add(std::move(solid));
    BRepBuilderAPI_MakePolygon outline(gp_Pnt(0, 0, 0), gp_Pnt(3, 0, 0), gp_Pnt(3, 2, 0), gp_Pnt(0, 2, 0), true);
    t->Add(std::make_unique<VexlorRegion>(BRepBuilderAPI_MakeFace(outline.Wire()).Face()));

    t->SetStoredValue("Radius", 0.1 + 0.2);
    t->SetStoredValue("Count", -7);
    t->SetStoredValue("Flag", true);
    t->SetStoredValue("Text", QString("a <b> & \"c\" \x01 ü"));
    EXPECT_TRUE(t->Commit());
    return db;
}

}  // namespace

// Read back from its file, as the kept one was: reading renormalises
// directions, so a drawing made in memory may differ from it in the last digit.
TEST(DrawingFileFormat, ADrawingOfEveryKindWritesTheKeptText)
{
    EXPECT_EQ(fileOf(*reloaded(*drawingOfEveryKind())).toStdString(), keptText().toStdString());
}

TEST(DrawingFileFormat, TheKeptFileReadsBackAndWritesItselfByteForByte)
{
    const QByteArray kept = keptText();
    VexlorDatabase db;
    QString error;
    ASSERT_TRUE(LoadDrawingXml(db, kept, {}, &error)) << error.toStdString();
    EXPECT_EQ(fileOf(db).toStdString(), kept.toStdString());

    // The same bytes through a file on disk.
    QTemporaryDir dir;
    const QString path = dir.filePath("copy.vxd");
    ASSERT_TRUE(SaveDrawingFile(db, path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), kept.toStdString());
}

// The file is written straight to its text; the archive's element tree, which
// settings and menus use, writes the same drawing to the same bytes.
TEST(DrawingFileFormat, TheTreeArchiveWritesTheSameText)
{
    auto db = reloaded(*drawingOfEveryKind());
    const QByteArray viaTree = StoreAsXml("Vexlor", [&](XmlIO& io) { db->Xmlize(io); });
    EXPECT_EQ(viaTree.toStdString(), fileOf(*db).toStdString());
}
