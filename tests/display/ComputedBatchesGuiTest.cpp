// Batches computed ahead of the frame that shows them wait hidden with the
// renderer's buffers made, also when their curves changed while a step computed
// them: a drawing read on the worker reaches the display a slice at a time, its
// update after the last, and the turns between run the display's steps.
#include <gtest/gtest.h>

#include <V3d_View.hxx>

#include <memory>
#include <vector>

#include "common/DisplayWait.h"
#include "common/TestUtil.h"
#include "TexturedViewKit.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorLine.h"
#include "database/VexlorTransaction.h"
#include "display/DrawingDisplay.h"
#include "display/RendererBuffers.h"

namespace {

class ComputedBatches : public TexturedView {};

TEST_F(ComputedBatches, ChangedBeforeTheirUpdateTheyKeepTheirBuffersUntilShown)
{
    constexpr int kBatchSize = 10, kBatches = 60;
    auto display = std::make_shared<DrawingDisplay>(context_, kBatchSize);
    VexlorDatabase db;
    db.SetDisplay(display);
    std::vector<int> ids;
    VexlorTransaction* t = db.StartTransaction();
    ASSERT_TRUE(t);
    for (int i = 0; i < kBatchSize * kBatches; ++i)
        ids.push_back(t->Add(std::make_unique<VexlorLine>(gp_Pnt(i, 0, 0), gp_Pnt(i + 0.5, 0.5, 0))));
    ASSERT_TRUE(t->Commit());  // more batches than an update brings on: the steps compute them
    ASSERT_GT(display->Batches().size(), DrawingDisplay::kComputedAtOnce);

    // A later slice of the same change reaches every batch before the steps run.
    for (int id : ids)
        display->Show(id, *db.GetObjectPtr(id));
    ASSERT_TRUE(WaitForDisplay(*display, [&] {
        for (const Handle(CurveBatch)& batch : display->Batches())
            if (batch->GetStage() == DisplayStage::Waiting)
                return false;
        return true;
    }));
    display->Update();  // the change's update: what the steps computed meanwhile is computed again

    int hidden = 0;
    for (const Handle(CurveBatch)& batch : display->Batches()) {
        if (batch->GetStage() != DisplayStage::Computed)
            continue;
        ++hidden;
        EXPECT_TRUE(view_->View()->HiddenObjects()->Contains(batch.get()));
        EXPECT_TRUE(RendererBuffersMade(batch));
    }
    // Shown a few a frame: some still wait to be shown.
    ASSERT_GT(hidden, 0);

    ASSERT_TRUE(WaitSettled(*display));
    for (const Handle(CurveBatch)& batch : display->Batches()) {
        EXPECT_FALSE(view_->View()->HiddenObjects()->Contains(batch.get()));
        EXPECT_TRUE(RendererBuffersMade(batch));
    }
    db.SetDisplay(nullptr);
}

}  // namespace
