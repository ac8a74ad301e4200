// The tab strip of views: titles, the active view and drawing, closing tabs.
#include <gtest/gtest.h>

#include "TestViewHost.h"
#include "common/TestUtil.h"
#include "interaction/VexlorView.h"
#include "interaction/VexlorViewsCtrl.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

// Each test gets a fresh controller whose WhenView and WhenDocumentsClosed callbacks are recorded
// into reported and closedDocs, so a test can check what was reported, in what order and how
// often.
class VexlorViewsCtrlGuiTest : public testing::Test {
protected:
    void SetUp() override
    {
        ctrl = std::make_unique<VexlorViewsCtrl>();
        ctrl->resize(400, 300);
        ctrl->WhenView = [this](VexlorView* v) { reported.push_back(v); };
        ctrl->WhenDocumentsClosed = [this](const std::vector<ViewHost*>& docs) { closedDocs.push_back(docs); };
    }
    void TearDown() override
    {
        ctrl.reset();  // the views go before their drawings
    }

    std::vector<QString> Titles() const
    {
        std::vector<QString> titles;
        for (int i = 0; i < ctrl->count(); ++i)
            titles.push_back(ctrl->tabText(i));
        return titles;
    }

    // Declared before ctrl so they outlive it, since members are destroyed in reverse order. c
    // carries a path, so its tabs are titled by the file name, as in part.vxd:1.
    TestViewHost a{1}, b{2}, c{3, "/work/part.vxd"};
    std::unique_ptr<VexlorViewsCtrl> ctrl;
    std::vector<VexlorView*> reported;
    std::vector<std::vector<ViewHost*>> closedDocs;
};

TEST_F(VexlorViewsCtrlGuiTest, WithoutTabsThereIsNothingActiveAndNothingToAddTo)
{
    EXPECT_EQ(ctrl->GetActiveView(), nullptr);
    EXPECT_EQ(ctrl->GetActiveDocument(), nullptr);
    EXPECT_EQ(ctrl->AddView(), nullptr);
    EXPECT_EQ(ctrl->count(), 0);
    EXPECT_TRUE(reported.empty());
}

TEST_F(VexlorViewsCtrlGuiTest, AddingTitlesSelectsAndReportsOnce)
{
    TestViewHost third(3);
    VexlorView* v1 = ctrl->AddView(&third);
    VexlorView* v2 = ctrl->AddView(&c);
    VexlorView* v3 = ctrl->AddView();  // the active drawing: c
    // A drawing without a path is titled by its number, one with a path by its file name. The
    // suffix counts that drawing's views, so c's two views give part.vxd:1 and part.vxd:2.
    EXPECT_EQ(Titles(), (std::vector<QString>{"drawing 3:1", "part.vxd:1", "part.vxd:2"}));
    EXPECT_EQ(reported, (std::vector<VexlorView*>{v1, v2, v3}));
    EXPECT_EQ(ctrl->GetActiveView(), v3);
    EXPECT_EQ(ctrl->GetActiveDocument(), &c);
    EXPECT_EQ(c.views, (std::vector<VexlorView*>{v2, v3}));
    ctrl.reset();  // before `third` goes
}

TEST_F(VexlorViewsCtrlGuiTest, AUserTabChangeReportsTheNewViewOnce)
{
    VexlorView* first = ctrl->AddView(&a);
    ctrl->AddView(&b);
    // Clearing drops the reports from adding, so only the tab change itself is counted, and it
    // must come exactly once.
    reported.clear();
    ctrl->setCurrentIndex(0);
    EXPECT_EQ(reported, (std::vector<VexlorView*>{first}));
    EXPECT_EQ(ctrl->GetActiveDocument(), &a);
}

TEST_F(VexlorViewsCtrlGuiTest, ClosingSeveralTabsTakesTheirViewsBeforeRemovingAny)
{
    VexlorView* a1 = ctrl->AddView(&a);
    QPointer<VexlorView> b1 = ctrl->AddView(&b);
    VexlorView* a2 = ctrl->AddView(&a);
    QPointer<VexlorView> c1 = ctrl->AddView(&c);
    QPointer<VexlorView> a1Guard = a1;
    ctrl->show();
    // Waits until c1's kernel view exists after showing, so the closing runs on views that were
    // shown and set up.
    ASSERT_TRUE(PumpUntil([&] { return !c1->View().IsNull(); }));

    // The indices are positions before any removal (a1, b1 and c1). Removing tabs one by one would
    // shift them, and index 3 would no longer be c1.
    ctrl->TabsClosed({0, 1, 3});

    ASSERT_EQ(ctrl->count(), 1);
    EXPECT_EQ(ctrl->widget(0), a2);
    EXPECT_EQ(ctrl->Views().size(), 1u);
    // a keeps a2; b and c lost their only views.
    ASSERT_EQ(closedDocs.size(), 1u);
    EXPECT_EQ(closedDocs[0], (std::vector<ViewHost*>{&b, &c}));
    // The closed views left their drawings at once and are deleted from the event loop.
    EXPECT_EQ(a.views, (std::vector<VexlorView*>{a2}));
    EXPECT_TRUE(b.views.empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the event loop's job
    // The QPointer guards turn null only once the deferred deletes have run.
    EXPECT_TRUE(!a1Guard && !b1 && !c1);
    EXPECT_EQ(reported.back(), a2);
}

TEST_F(VexlorViewsCtrlGuiTest, TheCloseGateHearsOnlyAboutDrawingsLosingTheirLastView)
{
    ctrl->AddView(&a);
    ctrl->AddView(&a);
    ctrl->AddView(&b);
    std::vector<std::vector<ViewHost*>> asked;
    bool cancel = true;
    ctrl->CanCloseDocuments = [&](const std::vector<ViewHost*>& docs) {
        asked.push_back(docs);
        return cancel;
    };

    emit ctrl->tabCloseRequested(2);  // b's only view: cancelled
    EXPECT_EQ(ctrl->count(), 3);
    EXPECT_TRUE(closedDocs.empty());

    cancel = false;
    emit ctrl->tabCloseRequested(0);  // one of a's two views
    emit ctrl->tabCloseRequested(1);  // b's only view
    // The gate was asked for {&b} and cancelled, then for {} because a still keeps a view, then
    // for {&b} again. closedDocs holds only the two closes that went through.
    EXPECT_EQ(asked, (std::vector<std::vector<ViewHost*>>{{&b}, {}, {&b}}));
    EXPECT_EQ(closedDocs, (std::vector<std::vector<ViewHost*>>{{}, {&b}}));
    EXPECT_EQ(ctrl->count(), 1);
    EXPECT_EQ(ctrl->GetActiveDocument(), &a);
}

TEST_F(VexlorViewsCtrlGuiTest, WithoutAGateClosingIsNeverCancelled)
{
    ctrl->AddView(&a);
    EXPECT_FALSE(ctrl->CanCloseTabs({0}));
    emit ctrl->tabCloseRequested(0);
    EXPECT_EQ(ctrl->count(), 0);
    EXPECT_EQ(closedDocs, (std::vector<std::vector<ViewHost*>>{{&a}}));
    // Once the last tab is gone, WhenView reports nullptr as the active view.
    EXPECT_EQ(reported.back(), nullptr);
}

TEST_F(VexlorViewsCtrlGuiTest, RemovingAViewItDoesNotOwnIsIgnored)
{
    ctrl->AddView(&a);
    VexlorView stranger(&b);
    reported.clear();
    // stranger belongs to b but was never added to ctrl. Removing it must leave the tabs, the
    // reports and b's view list untouched.
    ctrl->RemoveView(&stranger);
    EXPECT_EQ(ctrl->count(), 1);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(b.views, (std::vector<VexlorView*>{&stranger}));
}
