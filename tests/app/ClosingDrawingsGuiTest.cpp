// Unsaved work is never thrown away without asking: closing a tab or the main
// window with changes asks "Save changes to <name>?", and a SAVE that cannot
// write says so. Tabs, buttons and answers are clicked with the mouse.
#include "MainWindowFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <functional>

#include "common/PostedEvents.h"
#include "common/TestUtil.h"
#include "database/DrawingFile.h"
#include "database/VexlorLine.h"
#include "database/VexlorTransaction.h"
#include "interaction/LineInput.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorViewsCtrl.h"

namespace {

// Answers every message box while it lives: the answer function picks the button
// from the box's text; each text is recorded.
class MessageBoxAnswers {
public:
    // Polls every 10 ms for the active modal widget and answers a message box by clicking its
    // button with the mouse, so the box's own button handling runs; texts keeps every question in
    // the order it came.
    explicit MessageBoxAnswers(std::function<QMessageBox::StandardButton(const QString&)> pick)
        : pick_(std::move(pick))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Nothing to do while no message box is modal, or while the shown one was already
            // answered; last_ is a QPointer, so a destroyed box no longer counts as answered even
            // if a new one gets its address.
            if (!box || box == last_)
                return;
            last_ = box;
            texts << box->text();
            QAbstractButton* button = box->button(pick_(box->text()));
            // The pick named a button this box lacks: the test fails, and reject() ends the box so
            // its modal loop returns instead of hanging.
            if (!button) {
                ADD_FAILURE() << "no such button for " << box->text().toStdString();
                box->reject();
                return;
            }
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        });
        timer_.start();
    }
    QStringList texts;

private:
    std::function<QMessageBox::StandardButton(const QString&)> pick_;
    QTimer timer_;
    QPointer<QMessageBox> last_;
};

// The caller owns the result and wraps it in a unique_ptr; the answering stops when that is
// destroyed, since the timer is a member.
MessageBoxAnswers* Always(QMessageBox::StandardButton button)
{
    return new MessageBoxAnswers([button](const QString&) { return button; });
}

// Each test begins with one new drawing, made through the menu and held in doc, in the tab at
// position 0.
class ClosingDrawings : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        doc = NewThroughMenu();
        ASSERT_TRUE(doc);
    }

    // The expected question names an unsaved drawing by its number and a saved one by its file
    // name without the folder, e.g. number 2 gives "Save changes to drawing 2?" and ".../kept.vxd"
    // gives "Save changes to kept.vxd?".
    QString Question(VexlorDocument& d) const
    {
        const QString name = d.FileName().isEmpty() ? QString("drawing %1").arg(d.Number())
                                                     : QFileInfo(d.FileName()).fileName();
        return "Save changes to " + name + "?";
    }

    // Adds one line from (0,0,0) to (10,10,0) in a committed transaction, which leaves the drawing
    // with unsaved changes.
    void Change(VexlorDocument& d)
    {
        VexlorTransaction* t = d.GetDatabase().StartTransaction();
        ASSERT_TRUE(t);
        t->Add(std::make_unique<VexlorLine>(gp_Pnt(0, 0, 0), gp_Pnt(10, 10, 0)));
        ASSERT_TRUE(t->Commit());
    }

    void SaveAs(const QString& path)
    {
        // The file selector's answer is set up before SAVEAS is typed and must live until the
        // command is idle, because the command opens the selector while it runs.
        auto answer = AnswerFileSelector(path);
        TypeLine(*doc, "SAVEAS");
        ASSERT_TRUE(WaitIdle(*doc));
        ASSERT_EQ(doc->FileName(), path);
    }

    // A click on the close button of the tab.
    void ClickTabClose(int position)
    {
        QTabBar* bar = window->GetViewsCtrl()->tabBar();
        QWidget* button = bar->tabButton(position, QTabBar::RightSide);
        ASSERT_TRUE(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        // Handles the events the click posted, so the close has been carried out before the test
        // checks the tabs.
        ASSERT_TRUE(HandlePostedEvents());
    }

    // Reads the file into a fresh database and counts its entities that are not erased; -1 when
    // loading fails, so a missing file differs from an empty drawing.
    int Entities(const QString& path)
    {
        VexlorDatabase db;
        if (!LoadDrawingFile(db, path))
            return -1;
        int count = 0;
        for (int id = 0; id < db.GetCount(); ++id)
            if (db.GetObjectPtr(id)->IsEntity() && !db.GetObjectPtr(id)->IsErased())
                ++count;
        return count;
    }

    VexlorDocument* doc = nullptr;
};

TEST_F(ClosingDrawings, ADrawingWithoutChangesClosesWithoutAQuestion)
{
    // Cancel would keep the tab, so a closed tab together with no recorded text shows that no
    // question was asked.
    std::unique_ptr<MessageBoxAnswers> answers(Always(QMessageBox::Cancel));
    ClickTabClose(0);
    EXPECT_TRUE(answers->texts.isEmpty());
    EXPECT_EQ(TabCount(), 0);
    EXPECT_TRUE(doc->IsFinished());
}

TEST_F(ClosingDrawings, CancelKeepsAChangedDrawingsTabAndDiscardClosesIt)
{
    Change(*doc);
    {
        std::unique_ptr<MessageBoxAnswers> answers(Always(QMessageBox::Cancel));
        ClickTabClose(0);
        EXPECT_EQ(answers->texts, QStringList{Question(*doc)});
    }
    EXPECT_EQ(TabCount(), 1);
    EXPECT_FALSE(doc->IsStopRequested());
    // A command that still runs to idle shows the document kept working after Cancel.
    TypeLine(*doc, "QUIT");  // still working
    ASSERT_TRUE(WaitIdle(*doc));

    std::unique_ptr<MessageBoxAnswers> answers(Always(QMessageBox::Discard));
    ClickTabClose(0);
    EXPECT_EQ(answers->texts.size(), 1);
    EXPECT_EQ(TabCount(), 0);
    EXPECT_TRUE(doc->IsFinished());
}

TEST_F(ClosingDrawings, SaveWritesTheChangesBeforeTheTabCloses)
{
    const QString file = Path("kept.vxd");
    SaveAs(file);
    // The saved file starts with no entities; afterwards the one line from Change must be in it.
    ASSERT_EQ(Entities(file), 0);
    Change(*doc);
    std::unique_ptr<MessageBoxAnswers> answers(Always(QMessageBox::Save));
    ClickTabClose(0);
    EXPECT_EQ(answers->texts, QStringList{"Save changes to kept.vxd?"});
    EXPECT_EQ(Entities(file), 1);
    EXPECT_EQ(TabCount(), 0);
}

TEST_F(ClosingDrawings, ASaveThatFailsIsReportedAndTheTabStays)
{
    const QString folder = Path("gone");
    ASSERT_TRUE(QDir().mkpath(folder));
    SaveAs(folder + "/d.vxd");
    // Removing the folder after SAVEAS leaves the drawing a file name it cannot write to.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    Change(*doc);
    std::unique_ptr<MessageBoxAnswers> answers(new MessageBoxAnswers([](const QString& text) {
        return text.startsWith("Save changes") ? QMessageBox::Save : QMessageBox::Ok;
    }));
    ClickTabClose(0);
    // Two boxes: the question, answered Save, and then the error, answered Ok.
    ASSERT_EQ(answers->texts.size(), 2);
    EXPECT_TRUE(answers->texts[1].startsWith("<center><b>Error saving file</b></center><p>" +
                                             QDir::toNativeSeparators(folder + "/d.vxd")))
        << answers->texts[1].toStdString();
    EXPECT_EQ(TabCount(), 1);
    EXPECT_FALSE(doc->IsStopRequested());
}

TEST_F(ClosingDrawings, SaveThatCannotWriteSaysSo)
{
    const QString folder = Path("gone");
    ASSERT_TRUE(QDir().mkpath(folder));
    SaveAs(folder + "/d.vxd");
    ASSERT_TRUE(QDir(folder).removeRecursively());
    std::unique_ptr<MessageBoxAnswers> answers(Always(QMessageBox::Ok));
    TypeLine(*doc, "SAVE");
    ASSERT_TRUE(WaitIdle(*doc));
    // The error box can appear after the command is idle, so the events are pumped until it has
    // been answered.
    ASSERT_TRUE(PumpUntil([&] { return !answers->texts.isEmpty(); }));
    ASSERT_EQ(answers->texts.size(), 1);
    EXPECT_TRUE(answers->texts[0].startsWith("<center><b>Error saving file</b></center><p>" +
                                             QDir::toNativeSeparators(folder + "/d.vxd")))
        << answers->texts[0].toStdString();
    EXPECT_EQ(doc->GetLineInput().Model().GetCommandHistory().value(0), "SAVEAS");  // SAVE failed
}

TEST_F(ClosingDrawings, ClosingTheWindowAsksAboutEachChangedDrawingInATab)
{
    VexlorDocument* other = NewThroughMenu();
    ASSERT_TRUE(other);
    Change(*doc);
    {
        std::unique_ptr<MessageBoxAnswers> answers(Always(QMessageBox::Cancel));
        // The first changed drawing's Cancel stops the close, so only its question is asked and
        // the window stays.
        window->close();
        EXPECT_EQ(answers->texts, QStringList{Question(*doc)});
    }
    EXPECT_TRUE(window->isVisible());

    Change(*other);
    std::unique_ptr<MessageBoxAnswers> answers(Always(QMessageBox::Discard));
    window->close();
    // With both drawings changed, each is asked about in tab order, and Discard for both lets the
    // window close.
    EXPECT_EQ(answers->texts, (QStringList{Question(*doc), Question(*other)}));
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
