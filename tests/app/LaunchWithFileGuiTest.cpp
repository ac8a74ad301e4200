// The program started with a file: the drawing read while the window came up
// is the one its tab shows, fitted, and a file that is no drawing is reported.
#include "FittedOnScreen.h"
#include "MainWindowFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gp_Vec.hxx>

#include "AppTestUtil.h"
#include "app/Application.h"
#include "common/TestUtil.h"
#include "database/DrawingFile.h"
#include "database/VexlorEntity.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorView.h"
#include "interaction/VexlorViewsCtrl.h"
#include "support/GuiThread.h"

namespace {

class LaunchWithFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.IsValid()); }

    // Runs the program with `file` named; `act` runs once the window is up.
    void Launch(const QString& file, const std::function<void(Vexlor&)>& act)
    {
        RunApplication({file}, [act](Vexlor& window) {
            QTimer::singleShot(0, &window, [&window, act] {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, WindowWaitMs()));
                act(window);
                window.close();
            });
        });
        ResetGuiShutdown();
    }

    ScopedConfigHome home;
    QTemporaryDir files;
};

TEST_F(LaunchWithFile, TheDrawingNamedOpensInItsTabShownWithItsLayers)
{
    const QString file = files.filePath("curves.vxd");
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("DRAVON_FIXTURES") + "/drawing-corpus/curves.vxd", file));
    VexlorDatabase expected;
    ASSERT_TRUE(LoadDrawingFile(expected, file));
    // A drawing that cannot be shown (the OpenGL driver did not load) is reported in a
    // box, with the driver's reason: the test fails with it rather than waiting.
    auto cannotShow = OnNextModal<QMessageBox>([](QMessageBox& box) {
        ADD_FAILURE() << box.text().toStdString();
        QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    });

    Launch(file, [&](Vexlor& window) {
        ASSERT_EQ(window.GetDrawings().size(), 1u);
        VexlorDocument& drawing = *window.GetDrawings()[0];
        ASSERT_TRUE(PumpUntil([&] { return drawing.FileName() == file; }));
        ASSERT_TRUE(WaitIdle(drawing));
        VexlorDatabase& db = drawing.GetDatabase();
        EXPECT_EQ(StoreDrawingXml(db), StoreDrawingXml(expected));
        EXPECT_FALSE(drawing.IsModified());
        EXPECT_EQ(db.GetNameTable(TableKind::Layer).names, expected.GetNameTable(TableKind::Layer).names);
        int entities = 0;
        for (int id = 0; id < db.GetCount(); ++id)
            if (db.GetObjectPtr(id)->IsEntity() && !db.GetObjectPtr(id)->IsErased()) {
                ++entities;
                EXPECT_TRUE(db.GetDisplay()->IsShown(id)) << id;
            }
        EXPECT_GT(entities, 0);
    });
}

// The drawing named reaches the screen fitted into its view, at the origin and far from it.
TEST_F(LaunchWithFile, TheDrawingNamedOpensFittedIntoItsView)
{
    for (const gp_Vec& at : {gp_Vec(0., 0., 0.), gp_Vec(5000000., 5000000., 0.)}) {
        const gp_Pnt from = gp_Pnt(10, 20, 0).Translated(at), to = gp_Pnt(610, 320, 0).Translated(at);
        const QString file = files.filePath(QString("line at %1.vxd").arg(at.X(), 0, 'f', 0));
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(SaveLineDrawing(file, from, to));
        Launch(file, [&](Vexlor& window) {
            ASSERT_EQ(window.GetDrawings().size(), 1u);
            VexlorDocument& drawing = *window.GetDrawings()[0];
            ASSERT_TRUE(PumpUntil([&] { return drawing.FileName() == file; }));
            ASSERT_TRUE(WaitIdle(drawing));
            VexlorView* view = window.GetViewsCtrl()->GetActiveView();
            ASSERT_TRUE(view && view->Host() == &drawing);
            EXPECT_TRUE(ComesFittedOnScreen(drawing, *view, from, to, QFileInfo(file).baseName()));
        });
    }
}

TEST_F(LaunchWithFile, AFileThatIsNoDrawingIsReportedAndItsTabClosed)
{
    const QString file = files.filePath("words.vxd");
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some words\n");
    text.close();

    QString message;
    auto box = OnNextModal<QMessageBox>([&](QMessageBox& b) {
        message = b.text();
        QTest::mouseClick(b.button(QMessageBox::Ok), Qt::LeftButton);
    });
    Launch(file, [&](Vexlor& window) {
        ASSERT_TRUE(PumpUntil([&] { return !message.isEmpty(); }));
        EXPECT_TRUE(message.contains("words.vxd")) << message.toStdString();
        EXPECT_TRUE(message.contains("not XML")) << message.toStdString();
        ASSERT_EQ(window.GetDrawings().size(), 1u);
        EXPECT_TRUE(window.GetDrawings()[0]->IsStopRequested());
    });
}

}  // namespace
