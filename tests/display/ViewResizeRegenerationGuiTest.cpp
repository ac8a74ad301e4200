// A view whose window changes size: the window tells its new size at once, the
// view's camera takes the new aspect only when the view is told. Curves sampled
// in between were sampled for a picture the view never shows; once the camera
// has the window's shape (and the view tells the display), they are sampled
// again for what it shows.
#include <gtest/gtest.h>

#include <gp_Ax3.hxx>

#include <memory>

#include "TexturedViewKit.h"
#include "common/DisplayWait.h"
#include "common/TestUtil.h"
#include "database/VexlorCircle.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorTransaction.h"
#include "display/DisplayCheck.h"
#include "display/DrawingDisplay.h"
#include "display/ViewProjection.h"

namespace {

class ViewResizeRegeneration : public TexturedView {
protected:
    void TearDown() override
    {
        context_->RemoveAll(false);
        if (db_)
            db_->SetDisplay(nullptr);
        db_.reset();
        display_.reset();
        TexturedView::TearDown();
    }

    std::shared_ptr<DrawingDisplay> display_;
    std::unique_ptr<VexlorDatabase> db_;
};

TEST_F(ViewResizeRegeneration, CurvesSampledBeforeTheCameraTookTheNewShapeAreSampledAgain)
{
    view_->SetProj(V3d_Zpos);
    display_ = std::make_shared<DrawingDisplay>(context_);
    db_ = std::make_unique<VexlorDatabase>();
    db_->SetDisplay(display_);
    VexlorTransaction* t = db_->StartTransaction();
    const int circle = t->Add(std::make_unique<VexlorCircle>(gp_Ax3(gp::Origin(), gp::DZ(), gp::DX()), 100.));
    ASSERT_TRUE(t->Commit());
    display_->EnsurePickable();
    view_->FitAll(0.01, false);
    // Close to the circle's right side: it needs sampling for the view.
    view_->SetZoom(8.);
    view_->SetAt(100., 0., 0.);
    view_->Redraw();
    display_->ViewChanged(view_);
    ASSERT_TRUE(WaitShownExactly(*display_, view_));

    // The window grows across; the camera keeps its old aspect meanwhile.
    QWidget* host = window_.findChild<QWidget*>();
    ASSERT_NE(host, nullptr);
    window_.resize(2 * kViewSize, kViewSize);
    host->setGeometry(0, 0, 2 * kViewSize, kViewSize);
    ASSERT_TRUE(PumpUntil([&] {
        int width = 0, height = 0;
        view_->Window()->Size(width, height);
        return width == 2 * kViewSize;
    }));
    display_->ViewChanged(view_);
    ASSERT_TRUE(WaitShownExactly(*display_, view_));

    view_->MustBeResized();
    EXPECT_FALSE(display_->ShowsExactly(view_)) << "the view shows its curves elsewhere across now";
    display_->ViewChanged(view_);
    ASSERT_TRUE(WaitShownExactly(*display_, view_));

    const Handle(CurveBatch) batch = display_->BatchOf(circle);
    ASSERT_FALSE(batch.IsNull());
    const ViewProjection* sampledFor = display_->ProjectionOfRegion(batch->Region());
    ASSERT_NE(sampledFor, nullptr) << "the circle is sampled for the view";
    const ViewProjection shown(view_);
    for (const gp_XYZ& p : {gp_XYZ(100., 0., 0.), gp_XYZ(95., 20., 0.)}) {
        EXPECT_NEAR(sampledFor->Pixel(p).X(), shown.Pixel(p).X(), 1e-6);
        EXPECT_NEAR(sampledFor->Pixel(p).Y(), shown.Pixel(p).Y(), 1e-6);
    }
    EXPECT_TRUE(CheckDisplay(*db_, *display_).empty());
}

}  // namespace
