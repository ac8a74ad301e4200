// Opening a big drawing through the real program: the main window, a new tab,
// the file read into its database, every entity shown in the view, the progress
// bar gone, then one full frame of the fitted view. Reports the time to that
// first frame, the time until every entity is also pickable, the peak resident
// memory the open added by then, and the time of a redraw after the camera
// turned (a frame of rotation) and after a pan.
// Needs a display: run it under xvfb-run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <V3d_View.hxx>

#include <atomic>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/Vexlor.h"
#include "database/DbClassRegistry.h"
#include "database/DrawingFile.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorLine.h"
#include "database/VexlorTransaction.h"
#include "display/DrawingDisplay.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorView.h"
#include "support/ConfigSections.h"

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Short lines on a 1000-wide grid, as a drawing file; written once per size.
QString DrawingOfLines(int lines)
{
    static std::map<int, QString> made;
    auto it = made.find(lines);
    if (it != made.end())
        return it->second;
    const QString path = Folder().filePath(QString("lines-%1.vxd").arg(lines));
    {
        RegisterDbClasses();
        VexlorDatabase db;
        VexlorTransaction* t = db.StartTransaction();
        for (int i = 0; i < lines; ++i) {
            const gp_Pnt p(i % 1000, i / 1000, 0);
            t->Add(std::make_unique<VexlorLine>(p, gp_Pnt(p.X() + 0.5, p.Y() + 0.5, 0)));
        }
        t->Commit();
        if (!SaveDrawingFile(db, path))
            return QString();
    }
    malloc_trim(0);
    made[lines] = path;
    return path;
}

long StatusKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::stol(line.substr(key.size()));
    return 0;
}

// Starts a new peak: the kernel resets VmHWM to the current resident size.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void Pump() { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); }

struct Program {
    Program()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(Folder().filePath("home")));
        RegisterApplication();
        ConfigSections::Global().Clear();
        window = std::make_unique<Vexlor>();
        window->resize(1200, 900);
        window->show();
        for (int i = 0; i < 20; ++i)
            Pump();
        // A person opens a drawing once the program has started, its graphics prepared.
        while (!window->GraphicsPrepared())
            Pump();
    }
    std::unique_ptr<Vexlor> window;
};

struct Phases {
    double readMs = 0;   // the file read and shown in the context
    double frameMs = 0;  // fitting and the first full frame
    double pickableMs = 0;  // from the start until every entity is pickable
};

// Pumps the GUI thread's events until the drawing's worker has run everything
// pushed to it so far.
void WaitForWorker(VexlorDocument& doc)
{
    auto ran = std::make_shared<std::atomic<bool>>(false);
    doc.Push([ran] { *ran = true; });
    while (!ran->load())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// What File › Open does after the file selector (the new drawing reads the file
// on its worker and the display takes it in slices on the GUI thread), then one
// frame of the whole drawing.
VexlorView* OpenAndDraw(Vexlor& window, const QString& path, Phases& phases)
{
    QElapsedTimer clock;
    clock.start();
    window.OpenDrawingFile(path);
    VexlorDocument* doc = window.GetDrawings().back().get();
    WaitForWorker(*doc);
    Pump();
    phases.readMs = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    VexlorView* view = doc->GetActiveView();
    if (!view || view->View().IsNull())
        return nullptr;
    view->FitAll();
    view->View()->Redraw();
    phases.frameMs = double(clock.nsecsElapsed()) / 1e6;
    return view;
}

void BM_OpenLines(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const QString path = DrawingOfLines(lines);
    if (path.isEmpty()) {
        state.SkipWithError("could not write the drawing");
        return;
    }
    double peakMb = 0, frameMs = 0, panMs = 0;
    Phases phases;
    const bool warm = state.range(1) != 0;
    for (auto _ : state) {
        auto program = std::make_unique<Program>();
        if (warm) {  // a drawing was shown before: the GL set-up of the process is done
            program->window->NewDrawing();
            for (int i = 0; i < 20; ++i)
                Pump();
        }
        malloc_trim(0);
        const long before = StatusKb("VmRSS");
        ResetPeak();
        QElapsedTimer clock;
        clock.start();
        VexlorView* view = OpenAndDraw(*program->window, path, phases);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        // The peak once every entity is pickable too (that follows the first frame).
        VexlorDocument& doc = *program->window->GetDrawings().back();
        if (auto* display = dynamic_cast<DrawingDisplay*>(doc.GetDatabase().GetDisplay()))
            while (!display->Settled())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        phases.pickableMs = double(clock.nsecsElapsed()) / 1e6;
        peakMb = double(StatusKb("VmHWM") - before) / 1024.;
        if (!view) {
            state.SkipWithError("no view");
            return;
        }
        // A turn of the camera and a pan, each followed by one full redraw.
        const Handle(V3d_View)& kernelView = view->View();
        kernelView->SetImmediateUpdate(false);
        const int frames = 10;
        clock.restart();
        for (int i = 0; i < frames; ++i) {
            kernelView->Rotate(0.05, 0.02, 0.);
            kernelView->Redraw();
        }
        frameMs = double(clock.nsecsElapsed()) / 1e6 / frames;
        clock.restart();
        for (int i = 0; i < frames; ++i) {
            kernelView->Pan(15, 10);
            kernelView->Redraw();
        }
        panMs = double(clock.nsecsElapsed()) / 1e6 / frames;
        kernelView->SetImmediateUpdate(true);
    }
    state.counters["peak_added_MB"] = peakMb;
    state.counters["rotate_frame_ms"] = frameMs;
    state.counters["pan_frame_ms"] = panMs;
    state.counters["read_ms"] = phases.readMs;
    state.counters["first_frame_ms"] = phases.frameMs;
    state.counters["all_pickable_ms"] = phases.pickableMs;
}
// Arguments: lines, and whether the program showed a drawing before (1) or the
// open is the first drawing of the process (0).
BENCHMARK(BM_OpenLines)
    ->Args({150000, 0})
    ->Args({150000, 1})
    ->Args({1000000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
