// One window for every launch: a second launch of the program hands its file to
// the running first instance, which opens it in a new tab, and ends without a
// window or a written file.
#include "MainWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <V3d_View.hxx>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "app/Application.h"
#include "database/DrawingFile.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorLine.h"
#include "database/VexlorTransaction.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorView.h"
#include "interaction/VexlorViewsCtrl.h"
#include "common/DisplayWait.h"
#include "common/TestUtil.h"
#include "support/GuiThread.h"

namespace {

#ifdef DRAVON_PROGRAM
class SingleInstance : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.IsValid() && files.isValid()); }

    // Runs the program with `arguments`; `act` runs once the window is up, then the window closes.
    void Run(const QStringList& arguments, const std::function<void(Vexlor&)>& act)
    {
        RunApplication(arguments, [act](Vexlor& window) {
            QTimer::singleShot(0, &window, [&window, act] {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
                act(window);
                window.close();
            });
        });
        // Each run ends by shutting the GUI calls down, which drops every posted call
        // from then on, a later launch's hand-over too: the next run starts afresh.
        ResetGuiShutdown();
    }

    // Launches the program again, in `folder`, with `arguments`, while the first
    // instance's events go on; its exit code, or -1 when it has not ended within a minute.
    int LaunchLater(const QStringList& arguments, const QString& folder = {}) const
    {
        QProcess later;
        later.setProcessEnvironment(home.ProcessEnvironment());
        if (!folder.isEmpty())
            later.setWorkingDirectory(folder);
        later.start(DRAVON_PROGRAM, arguments);
        if (!PumpUntil([&] { return later.state() == QProcess::NotRunning; }, 60000))
            return -1;
        return later.exitStatus() == QProcess::NormalExit ? later.exitCode() : -1;
    }

    // The drawing of that file once the window has opened it, its worker idle; null
    // when it has not within 30 s.
    static VexlorDocument* OpenedAs(Vexlor& window, const QString& name)
    {
        VexlorDocument* opened = nullptr;
        PumpUntil([&] {
            for (const auto& drawing : window.GetDrawings())
                if (drawing->FileName() == name)
                    opened = drawing.get();
            return opened != nullptr;
        }, 30000);
        return opened && WaitIdle(*opened) ? opened : nullptr;
    }

    // A drawing file holding one line.
    static bool SaveLine(const QString& name, const gp_Pnt& from, const gp_Pnt& to)
    {
        VexlorDatabase db;
        VexlorTransaction* t = db.StartTransaction();
        if (!t)
            return false;
        t->Add(std::make_unique<VexlorLine>(from, to));
        return t->Commit() && SaveDrawingFile(db, name);
    }

    ScopedConfigHome home;
    QTemporaryDir files;
};

// The view as the X server holds it, read as a person's screenshot reads it.
QImage OnScreen(const QWidget& view)
{
    const QPoint corner = view.mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, corner.x(), corner.y(), view.width(), view.height())
        .toImage();
}

// Whether the camera holds both ends of the line, with the line across more than
// a third of the view's width.
bool CameraFits(VexlorView& view, const gp_Pnt& from, const gp_Pnt& to)
{
    const Handle(V3d_View)& v = view.View();
    if (v.IsNull())
        return false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    v->Convert(from.X(), from.Y(), from.Z(), x1, y1);
    v->Convert(to.X(), to.Y(), to.Z(), x2, y2);
    const QRect shown(0, 0, view.width(), view.height());
    return shown.contains(x1, y1) && shown.contains(x2, y2) && std::abs(x2 - x1) > view.width() / 3;
}

// Whether the screen shows the line where the camera puts it: a lit pixel near
// each of five points spread along it.
bool ScreenShowsLine(const QImage& screen, VexlorView& view, const gp_Pnt& from, const gp_Pnt& to)
{
    const Handle(V3d_View)& v = view.View();
    for (const double t : {0.1, 0.3, 0.5, 0.7, 0.9}) {
        const gp_Pnt p = from.Translated(gp_Vec(from, to) * t);
        int x = 0, y = 0;
        v->Convert(p.X(), p.Y(), p.Z(), x, y);
        bool lit = false;
        for (int dy = -2; dy <= 2 && !lit; ++dy)
            for (int dx = -2; dx <= 2 && !lit; ++dx)
                lit = screen.valid(x + dx, y + dy) && qGray(screen.pixel(x + dx, y + dy)) > 128;
        if (!lit)
            return false;
    }
    return true;
}

// Whether the drawing's view comes to show its line fitted, as a person sees it:
// the camera fitted and the screen showing the line there. (A fit that no frame
// follows leaves the screen as it was.)
::testing::AssertionResult ComesFitted(VexlorDocument& drawing, VexlorView& view, const gp_Pnt& from,
                                       const gp_Pnt& to, const QString& shotName)
{
    QImage screen;
    bool fitted = false;
    ::testing::AssertionResult shown = WaitForDisplay(drawing.GetDisplay(), [&] {
        fitted = CameraFits(view, from, to);
        if (!fitted)
            return false;
        screen = OnScreen(view);
        return ScreenShowsLine(screen, view, from, to);
    });
    if (const QByteArray keep = qgetenv("DRAVON_SCREENSHOT_DIR"); !keep.isEmpty() && !screen.isNull())
        screen.save(QDir(QString::fromLocal8Bit(keep)).filePath(shotName + ".png"));
    if (!shown)
        return shown << (fitted ? ": the camera is fitted, the screen does not show the line there"
                                : ": the camera is not fitted");
    return shown;
}

TEST_F(SingleInstance, ASecondLaunchOpensItsFileInTheFirstWindowAndEnds)
{
    const QString seeds = qEnvironmentVariable("DRAVON_FIXTURES") + "/drawing-corpus/";
    const QString first = files.filePath("first.vxd");
    const QString second = files.filePath("second drawing.vxd");
    ASSERT_TRUE(QFile::copy(seeds + "curves.vxd", first));
    ASSERT_TRUE(QFile::copy(seeds + "layers-and-stored-values.vxd", second));

    QStringList opened;
    int exitCode = -1;
    QStringList writtenMeanwhile;
    Run({first}, [&](Vexlor& window) {
        // Started in the file's folder with a relative name, as a file manager might.
        exitCode = LaunchLater({"second drawing.vxd"}, files.path());
        writtenMeanwhile = QDir(ConfigFolder()).entryList(QDir::Files);
        EXPECT_TRUE(PumpUntil([&] { return window.GetDrawings().size() == 2; }, 30000));
        for (const auto& drawing : window.GetDrawings()) {
            EXPECT_TRUE(WaitIdle(*drawing));  // each reads its file on its own worker
            opened << drawing->FileName();
        }
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(opened, QStringList({first, second}));
    EXPECT_EQ(writtenMeanwhile, QStringList());
}

// A drawing handed over by a later launch is fitted into its view as File ›
// Open fits it, at the origin and far from it, launch after launch.
TEST_F(SingleInstance, AHandedOverDrawingOpensFittedIntoItsView)
{
    struct Drawing {
        QString name;
        gp_Pnt from, to;
    };
    std::vector<Drawing> drawings;
    for (int i = 0; i < 6; ++i) {
        const gp_Vec at = i % 2 ? gp_Vec(5000000., 5000000., 0.) : gp_Vec(0., 0., 0.);
        drawings.push_back({files.filePath(QString("drawing %1.vxd").arg(i)), gp_Pnt(10, 20, 0).Translated(at),
                            gp_Pnt(610, 320, 0).Translated(at)});
        ASSERT_TRUE(SaveLine(drawings.back().name, drawings.back().from, drawings.back().to));
    }

    Run({}, [&](Vexlor& window) {
        for (const Drawing& d : drawings) {
            EXPECT_EQ(LaunchLater({d.name}), 0);
            VexlorDocument* opened = OpenedAs(window, d.name);
            ASSERT_TRUE(opened) << d.name.toStdString();
            VexlorView* view = window.GetViewsCtrl()->GetActiveView();
            ASSERT_TRUE(view && view->Host() == opened);
            ASSERT_TRUE(ComesFitted(*opened, *view, d.from, d.to, QFileInfo(d.name).baseName()))
                << d.name.toStdString();
        }
    });
}

// A drawing handed over while the window is hidden is read before its view is
// first shown: the view, once shown, shows it fitted.
TEST_F(SingleInstance, ADrawingHandedOverToAHiddenWindowIsFittedWhenShown)
{
    const QString name = files.filePath("far.vxd");
    const gp_Pnt from(5000010., 5000020., 0.), to(5000610., 5000320., 0.);
    ASSERT_TRUE(SaveLine(name, from, to));

    Run({}, [&](Vexlor& window) {
        window.hide();
        EXPECT_EQ(LaunchLater({name}), 0);
        VexlorDocument* opened = OpenedAs(window, name);
        ASSERT_TRUE(opened);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        VexlorView* view = window.GetViewsCtrl()->GetActiveView();
        ASSERT_TRUE(view && view->Host() == opened);
        EXPECT_TRUE(ComesFitted(*opened, *view, from, to, "shown after the hand-over"));
    });
}
#endif

}  // namespace
