// Curves drawn in batches in a real OpenGL view: a frame of batches big enough to
// be handed to the renderer in parts shows every curve of every batch, and still
// does after one batch is computed again.
#include <gtest/gtest.h>

#include <gp_Trsf.hxx>

#include "TexturedViewKit.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorLine.h"
#include "database/VexlorTransaction.h"
#include "display/DrawingDisplay.h"

namespace {

constexpr int kLines = 40;  // seen, ten a batch
constexpr int kFiller = 10000;  // a batch: the renderer is flushed every two or so
constexpr int kBatchSize = kFiller + kLines / 4;

class CurveBatchView : public TexturedView {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TexturedView::SetUp());
        view_->SetProj(V3d_Zpos);  // from above: the lines stand upright
        display_ = std::make_shared<DrawingDisplay>(context_, kBatchSize);
        db_.SetDisplay(display_);
        VexlorTransaction* t = db_.StartTransaction();
        for (int i = 0; i < kLines; ++i) {  // upright lines, 8 apart (6 pixels), in a square
            if (i % (kLines / 4) == 0)  // and in each batch many on one spot below them
                for (int j = 0; j < kFiller; ++j)
                    t->Add(std::make_unique<VexlorLine>(gp_Pnt(0, -20, 0), gp_Pnt(8, -20, 0)));
            ids_.push_back(t->Add(std::make_unique<VexlorLine>(gp_Pnt(8 * i, 0, 0), gp_Pnt(8 * i, 8 * kLines, 0))));
        }
        ASSERT_TRUE(t->Commit());
        display_->EnsurePickable();
    }
    void TearDown() override
    {
        db_.SetDisplay(nullptr);
        TexturedView::TearDown();
    }

    // Where lines cross the middle row: the centre of each run of pixels unlike
    // the background, left to right.
    std::vector<double> LinesAcrossTheMiddle()
    {
        const Handle(Image_AlienPixMap) shot = Screenshot();
        const int y = kViewSize / 2;
        const Quantity_Color background = shot->PixelColor(1, y).GetRGB();
        std::vector<double> centres;
        int first = -1;
        for (int x = 0; x <= kViewSize; ++x) {
            const bool lit = x < kViewSize && shot->PixelColor(x, y).GetRGB().Distance(background) > 0.2;
            if (lit && first < 0)
                first = x;
            if (!lit && first >= 0) {
                centres.push_back(0.5 * (first + x - 1));
                first = -1;
            }
        }
        return centres;
    }

    std::shared_ptr<DrawingDisplay> display_;
    VexlorDatabase db_;
    std::vector<int> ids_;
};

TEST_F(CurveBatchView, AFrameOfManyBatchesShowsEveryCurve)
{
    ASSERT_EQ(display_->BatchCount(), 4);
    EXPECT_EQ(LinesAcrossTheMiddle().size(), size_t(kLines));
}

TEST_F(CurveBatchView, ABatchComputedAgainStillShowsWithTheOthers)
{
    const std::vector<double> before = LinesAcrossTheMiddle();
    ASSERT_EQ(before.size(), size_t(kLines));
    const Handle(CurveBatch) batch = display_->BatchOf(ids_[5]);
    const int computed = batch->Computations();
    VexlorTransaction* t = db_.StartTransaction();
    gp_Trsf step;
    step.SetTranslation(gp_Vec(4, 0, 0));  // half way to its right neighbour
    t->GetWrite(ids_[5])->Transform(step);
    ASSERT_TRUE(t->Commit());
    ASSERT_GT(batch->Computations(), computed);
    const std::vector<double> after = LinesAcrossTheMiddle();
    ASSERT_EQ(after.size(), size_t(kLines));
    EXPECT_NEAR(after[5], 0.5 * (before[5] + before[6]), 1.);
    for (int i : {0, 4, 6, kLines - 1})  // in its batch and in others
        EXPECT_NEAR(after[size_t(i)], before[size_t(i)], 0.5) << i;
}

}  // namespace
