// A solid meshed for a view that then looks elsewhere: it keeps the mesh made
// for the view while the copies stay within the budget, and goes back to its
// first mesh when they do not.
#include "TexturedViewKit.h"

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Graphic3d_Camera.hxx>

#include <QElapsedTimer>

#include "common/ProgressWait.h"
#include "database/ShapeDisplayMesh.h"
#include "display/DisplayStep.h"
#include "display/SolidRefinement.h"

namespace {

struct BudgetCase {
    const char* name;
    size_t budget;
    bool keeps;  // the solid that left the view keeps its mesh made for it
};

void PrintTo(const BudgetCase& c, std::ostream* os) { *os << c.name; }

class SolidRefinementGuiTest : public TexturedView, public ::testing::WithParamInterface<BudgetCase> {
protected:
    Handle(AIS_TexShape) Cylinder(double x)
    {
        const TopoDS_Shape shape = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 0, 0), gp::DZ()), 30., 50.).Shape();
        MeshForDisplay(shape);  // as the worker does before display
        Handle(AIS_TexShape) shown = new AIS_TexShape(shape);
        context_->Display(shown, AIS_Shaded, -1, false);
        return shown;
    }
    // The view from the top, a pixel a thousandth of a unit, over the point.
    void LookAt(const gp_Pnt& p)
    {
        view_->SetProj(V3d_Zpos);
        view_->SetTwist(0.);
        view_->SetAt(p.X(), p.Y(), p.Z());
        view_->SetEye(p.X(), p.Y(), p.Z() + 500.);
        view_->SetSize(kViewSize / 1000.);
        view_->Redraw();
    }
};

TEST_P(SolidRefinementGuiTest, ASolidThatLeftTheViewGoesBackToItsFirstMeshWhenTheBudgetAsks)
{
    const Handle(AIS_TexShape) left = Cylinder(0.), right = Cylinder(1000.);
    const TopoDS_Shape leftFirst = left->Shape(), rightFirst = right->Shape();
    SolidRefinement refinement(context_, nullptr, GetParam().budget);
    std::vector<Handle(AIS_InteractiveObject)> solids;
    solids.push_back(left);
    solids.push_back(right);
    // A step of the display's, with its frame.
    const auto exact = [&] {
        QElapsedTimer clock;
        clock.start();
        if (refinement.FrameDue()) {
            context_->UpdateCurrentViewer();
            refinement.FrameDrawn();
        }
        refinement.DrawResults(clock, kDisplayStepMs);
        refinement.Look(view_, solids, clock, kDisplayStepMs);
        return refinement.ShowsExactly(view_);
    };
    const auto drawn = [&] { return refinement.Redrawn(); };

    LookAt(gp_Pnt(0., 30., 50.));  // the left one's rim
    ASSERT_TRUE(PumpWhileProgressing(exact, drawn));
    EXPECT_FALSE(left->Shape().IsEqual(leftFirst)) << "not meshed for the view";
    EXPECT_TRUE(right->Shape().IsEqual(rightFirst));
    const size_t oneSolid = refinement.Bytes();
    EXPECT_GT(oneSolid, 0u);

    LookAt(gp_Pnt(1000., 30., 50.));  // the right one's
    ASSERT_TRUE(PumpWhileProgressing(exact, drawn));
    EXPECT_FALSE(right->Shape().IsEqual(rightFirst)) << "not meshed for the view";
    EXPECT_EQ(!left->Shape().IsEqual(leftFirst), GetParam().keeps);
    EXPECT_EQ(refinement.RefinedCount(), GetParam().keeps ? 2u : 1u);
}

const BudgetCase kBudgets[] = {
    {"WithinTheBudget", SolidRefinement::kBudgetBytes, true},
    {"OverTheBudget", 0, false},
};

INSTANTIATE_TEST_SUITE_P(Budgets, SolidRefinementGuiTest, ::testing::ValuesIn(kBudgets),
                         [](const ::testing::TestParamInfo<BudgetCase>& info) { return std::string(info.param.name); });

}  // namespace
