// What the shading modes show of a solid: faces at different angles in different
// tones, and the colours of a material.
#include "CommandFixture.h"
#include "FramePixels.h"

#include <Image_PixMap.hxx>
#include <V3d_View.hxx>

#include <QApplication>
#include <QMouseEvent>

#include <cstdlib>
#include <utility>
#include <vector>

#include "database/VexlorLayer.h"
#include "database/VexlorMaterial.h"
#include "database/VexlorTransaction.h"
#include "interaction/VexlorView.h"

namespace {

const QString kView = "View [Left,RIght,Front,REar,Top,Bottom,Axo] : ";
const QString kShade = "Shade [Wireframe,Flat,Gouraud,Textured,Hidden] : ";

int Grey(const Rgb& c) { return (c.r + c.g + c.b) / 3; }

// A face of the box from (0,0,0) to (40,40,40): its outward normal and its centre.
struct Face {
    const char* name;
    gp_Dir normal;
    gp_Pnt centre;
};

const Face kFaces[] = {
    {"+X", gp_Dir(1, 0, 0), gp_Pnt(40, 20, 20)},  {"-X", gp_Dir(-1, 0, 0), gp_Pnt(0, 20, 20)},
    {"+Y", gp_Dir(0, 1, 0), gp_Pnt(20, 40, 20)},  {"-Y", gp_Dir(0, -1, 0), gp_Pnt(20, 0, 20)},
    {"+Z", gp_Dir(0, 0, 1), gp_Pnt(20, 20, 40)},  {"-Z", gp_Dir(0, 0, -1), gp_Pnt(20, 20, 0)},
};

}  // namespace

class ShadingGuiTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        if (!HasView())
            GTEST_SKIP() << "needs a display";
        box = AddEntity(std::make_unique<TestBox>(gp_Pnt(0, 0, 0), 40));
    }

    void Run(const QString& command, const QString& prompt, const QString& answer)
    {
        Type(command);
        ASSERT_TRUE(Answer({{prompt, answer}}));
        ASSERT_TRUE(WaitIdle());
    }

    // Turns the view with a Shift+Ctrl middle-button drag, as a person does.
    void Rotate(const QPoint& from, const QPoint& to)
    {
        const Qt::KeyboardModifiers mods = Qt::ShiftModifier | Qt::ControlModifier;
        const auto send = [&](QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent e(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, held, mods);
            QApplication::sendEvent(view, &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::MiddleButton, Qt::MiddleButton);
        for (int step = 1; step <= 10; ++step)
            send(QEvent::MouseMove, from + (to - from) * step / 10, Qt::NoButton, Qt::MiddleButton);
        send(QEvent::MouseButtonRelease, to, Qt::MiddleButton, Qt::NoButton);
        // The hover follows the still pointer over the box: off it, the shades show.
        MoveMouse(QPoint(10, 10));
        ASSERT_TRUE(PumpUntil([&] { return !doc->Context()->HasDetected(); }));
    }

    const Image_PixMap& Shot()
    {
        view->View()->Redraw();
        EXPECT_TRUE(view->View()->ToPixMap(shot_, kViewWidth, kViewHeight));
        return shot_;
    }

    Rgb PixelAt(const gp_Pnt& p)
    {
        const QPoint at = PixelOf(p);
        return ::PixelAt(shot_, at.x(), at.y());
    }

    // The tones of the faces turned towards the viewer (not edge-on), in a fresh shot.
    std::vector<std::pair<const char*, Rgb>> VisibleFaces()
    {
        double x, y, z;
        view->View()->Proj(x, y, z);
        const gp_Dir towardsEye(x, y, z);
        Shot();
        std::vector<std::pair<const char*, Rgb>> faces;
        for (const Face& f : kFaces)
            if (f.normal.Dot(towardsEye) > 0.15)
                faces.emplace_back(f.name, PixelAt(f.centre));
        return faces;
    }

    // Every two faces differ by at least `apart` grey levels.
    ::testing::AssertionResult TonesDiffer(const std::vector<std::pair<const char*, Rgb>>& faces, int apart)
    {
        for (size_t i = 0; i < faces.size(); ++i)
            for (size_t j = i + 1; j < faces.size(); ++j)
                if (std::abs(Grey(faces[i].second) - Grey(faces[j].second)) < apart)
                    return ::testing::AssertionFailure()
                           << faces[i].first << " " << faces[i].second << " and " << faces[j].first << " "
                           << faces[j].second << " look alike";
        return ::testing::AssertionSuccess();
    }

    int box = -1;

private:
    Image_PixMap shot_;
};

TEST_F(ShadingGuiTest, FacesAtDifferentAnglesShadeDifferentlyInFlatAndGouraudFromAnySide)
{
    Run("VIEW", kView, "a");
    for (const char* mode : {"f", "g"}) {
        SCOPED_TRACE(mode);
        Run("SHADE", kShade, mode);
        const auto axo = VisibleFaces();
        ASSERT_EQ(axo.size(), 3u);
        EXPECT_TRUE(TonesDiffer(axo, 20));
    }
    Rotate(QPoint(320, 200), QPoint(390, 160));
    const auto turned = VisibleFaces();
    ASSERT_EQ(turned.size(), 3u);
    EXPECT_TRUE(TonesDiffer(turned, 20));
    Run("SHADE", kShade, "f");
    EXPECT_TRUE(TonesDiffer(VisibleFaces(), 20));
}

TEST_F(ShadingGuiTest, AMaterialWithoutTextureShowsItsColours)
{
    struct Case {
        const char* name;
        bool onLayer;   // the layer's material, else the entity's own
        bool physical;  // a material that is not physical takes the entity's colour
        Color entity;
        // What the faces must show: blue, or red, standing out.
        bool blue;
    };
    const Case cases[] = {
        {"the layer's", true, true, Color(255, 255, 255), true},
        {"the entity's own", false, true, Color(255, 255, 255), true},
        {"not physical, on a red entity", false, false, Color(255, 0, 0), false},
    };
    Run("VIEW", kView, "a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            TransactionGuard t(Db().StartTransaction());
            auto blue = std::make_unique<VexlorMaterial>();
            blue->Name = QString("Blue %1").arg(c.name);
            blue->SetPhysical(c.physical);
            blue->SetDiffuseColor(Color(40, 60, 230)).SetAmbientColor(Color(40, 60, 230));
            if (!c.physical)  // colours scale the entity's: white keeps it as it is
                blue->SetDiffuseColor(Color(255, 255, 255)).SetAmbientColor(Color(255, 255, 255));
            const int material = t->Add(std::move(blue));
            auto* shape = static_cast<VexlorSurfaced*>(t->GetWrite(box));
            shape->SetColor(c.entity);
            if (c.onLayer) {
                static_cast<VexlorLayer*>(t->GetWrite(t->FindLayer("0")))->SetMaterial(material);
                shape->SetMaterialByLayer();
            } else {
                shape->SetMaterial(material);
            }
            ASSERT_TRUE(t.Commit());
        }
        for (const char* mode : {"f", "g"}) {
            SCOPED_TRACE(mode);
            Run("SHADE", kShade, mode);
            for (const auto& [face, rgb] : VisibleFaces()) {
                if (c.blue)
                    EXPECT_TRUE(rgb.b > rgb.r + 50 && rgb.b > rgb.g + 40) << face << " " << rgb;
                else
                    EXPECT_TRUE(rgb.r > rgb.g + 50 && rgb.r > rgb.b + 50) << face << " " << rgb;
            }
        }
    }
}
