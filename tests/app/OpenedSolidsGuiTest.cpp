// Solids saved and opened again: each one shaded, pickable and the same solid.
#include "MainWindowFixture.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Image_PixMap.hxx>
#include <STEPControl_Writer.hxx>
#include <V3d_View.hxx>
#include <gp_Ax2.hxx>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands/SampleBottle.h"
#include "common/DisplayWait.h"
#include "common/PostedEvents.h"
#include "common/TestUtil.h"
#include "database/VexlorShape.h"
#include "database/VexlorTransaction.h"
#include "display/DrawingDisplay.h"
#include "interaction/LineInput.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorView.h"

namespace {

double Volume(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

TopoDS_Shape Moved(const TopoDS_Shape& shape, double x)
{
    gp_Trsf move;
    move.SetTranslation(gp_Vec(x, 0, 0));
    return BRepBuilderAPI_Transform(shape, move, /*copy*/ true).Shape();
}

// Each solid of the drawing, by where its first vertex lies along X, and a point
// on a face of it that the axonometric view sees from in front.
struct Solid {
    const char* name;
    double x;        // where it stands
    gp_Pnt visible;  // on its top face, seen from VIEW Axo
};
const std::vector<Solid> kSolids = {
    {"box", 0, gp_Pnt(10, 10, 20)},
    {"bottle", 100, gp_Pnt(115, 0, 70)},    // the body's shoulder, beside the neck
    {"boolean", 200, gp_Pnt(203, 3, 20)},   // a box with a hole through its middle
    {"STEP part", 300, gp_Pnt(304, 4, 20)},  // a box read through STEPIN
};

class OpenedSolids : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        doc = NewThroughMenu();
        ASSERT_TRUE(doc);
    }

    // A command and its answers, typed one line after another.
    void Type(VexlorDocument& in, const QStringList& lines)
    {
        for (const QString& line : lines)
            TypeLine(in, line);
        ASSERT_TRUE(WaitIdle(in));
    }

    // The volume of each solid entity of the drawing, by its name.
    std::map<std::string, double> Volumes(VexlorDatabase& db)
    {
        std::map<std::string, double> volumes;
        for (int id = 0; id < db.GetCount(); ++id)
            if (const auto* shape = dynamic_cast<const VexlorShape*>(db.GetObjectPtr(id)))
                volumes[NameOf(shape->GetShape())] = Volume(shape->GetShape());
        return volumes;
    }

    // The solid whose place along X the shape's box starts at.
    static std::string NameOf(const TopoDS_Shape& shape)
    {
        Bnd_Box box;
        BRepBndLib::Add(shape, box);
        const double x = box.CornerMin().X();
        for (const Solid& solid : kSolids)
            if (x > solid.x - 30 && x < solid.x + 30)
                return solid.name;
        return "?";
    }

    VexlorDocument* doc = nullptr;
};

TEST_F(OpenedSolids, EverySolidOpenedIsShadedPickableAndTheSameSolid)
{
    // The STEP part comes in as STEPIN reads it, the others as commands add them.
    const QString step = Path("part.stp");
    {
        STEPControl_Writer writer;
        writer.Transfer(BRepPrimAPI_MakeBox(gp_Pnt(300, 0, 0), 20, 20, 20).Shape(), STEPControl_AsIs);
        ASSERT_EQ(writer.Write(QFile::encodeName(step).constData()), IFSelect_RetDone);
    }
    ASSERT_TRUE(RunWithFile(*doc, "STEPIN", step));
    {
        const TopoDS_Shape box = BRepPrimAPI_MakeBox(20, 20, 20).Shape();
        const TopoDS_Shape hole = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(210, 10, -1), gp::DZ()), 5, 22).Shape();
        VexlorTransaction* t = doc->GetDatabase().StartTransaction();
        ASSERT_TRUE(t);
        t->Add(std::make_unique<VexlorShape>(box));
        t->Add(std::make_unique<VexlorShape>(Moved(BuildSampleBottle(50, 70, 30), 100)));
        t->Add(std::make_unique<VexlorShape>(BRepAlgoAPI_Cut(Moved(box, 200), hole).Shape()));
        ASSERT_TRUE(t->Commit());
    }
    const std::map<std::string, double> before = Volumes(doc->GetDatabase());
    ASSERT_EQ(before.size(), kSolids.size());
    ASSERT_EQ(before.count("?"), 0u);
    const QString file = Path("solids.vxd");
    ASSERT_TRUE(RunWithFile(*doc, "SAVEAS", file));

    // A copy: the file itself is open already.
    const QString copy = Path("solids-copy.vxd");
    ASSERT_TRUE(QFile::copy(file, copy));
    ASSERT_TRUE(RunWithFile(*doc, "OPEN", copy));
    ASSERT_EQ(window->GetDrawings().size(), 2u);
    VexlorDocument& opened = *window->GetDrawings()[1];
    ASSERT_TRUE(WaitIdle(opened));
    const DrawingDisplay& display = opened.GetDisplay();
    ASSERT_TRUE(WaitSettled(display));

    const std::map<std::string, double> after = Volumes(opened.GetDatabase());
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, volume] : before) {
        SCOPED_TRACE(name);
        ASSERT_EQ(after.count(name), 1u);
        EXPECT_NEAR(after.at(name), volume, 1e-9 * volume);
        EXPECT_GT(volume, 0.);
    }

    Type(opened, {"VIEW", "a"});
    Type(opened, {"SHADE", "g"});
    ASSERT_TRUE(WaitSettled(display));
    VexlorView* view = opened.GetActiveView();
    ASSERT_TRUE(view && !view->View().IsNull());
    const Handle(V3d_View)& v = view->View();
    const auto pixelOf = [&](const gp_Pnt& p) {
        int px = 0, py = 0;
        v->Convert(p.X(), p.Y(), p.Z(), px, py);
        return QPoint(px, py);
    };
    v->Redraw();
    Image_PixMap shot;
    ASSERT_TRUE(v->ToPixMap(shot, view->width(), view->height()));
    const Quantity_Color background = v->BackgroundColor();

    for (const Solid& solid : kSolids) {
        SCOPED_TRACE(solid.name);
        int id = -1;
        for (int i = 0; i < opened.GetDatabase().GetCount(); ++i)
            if (const auto* shape = dynamic_cast<const VexlorShape*>(opened.GetDatabase().GetObjectPtr(i)))
                if (NameOf(shape->GetShape()) == solid.name)
                    id = i;
        ASSERT_GE(id, 0);
        const Handle(AIS_InteractiveObject) shown = display.ObjectOf(id);
        ASSERT_FALSE(shown.IsNull());
        EXPECT_TRUE(opened.Context()->IsDisplayed(shown, 1));  // shaded
        EXPECT_TRUE(opened.Context()->SelectionManager()->IsActivated(shown, 0));

        // The face under the point is filled, not the background between edges.
        const QPoint pixel = pixelOf(solid.visible);
        ASSERT_TRUE(QRect(0, 0, view->width(), view->height()).contains(pixel));
        const Quantity_Color drawn = shot.PixelColor(pixel.x(), pixel.y()).GetRGB();
        EXPECT_GT(drawn.Distance(background), 0.1);

        // A click there takes it alone.
        QTest::mouseMove(view, pixel);
        ASSERT_TRUE(HandlePostedEvents());
        QTest::mouseClick(view, Qt::LeftButton, {}, pixel);
        ASSERT_TRUE(WaitIdle(opened));
        EXPECT_EQ(opened.GetSelectedIds(), std::vector<int>{id});
        QTest::keyClick(opened.GetLineInput().InputLine(), Qt::Key_Escape);
        ASSERT_TRUE(WaitIdle(opened));
    }
}

}  // namespace
