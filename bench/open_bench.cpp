// Opening a big drawing through the real program: the main window, a new tab,
// the file read into its database, every entity shown in the view, the progress
// bar gone, then one full frame of the fitted view. Reports the time to that
// first frame, the time until every entity is also pickable, the peak resident
// memory the open added by then, and the time of a redraw after the camera
// turned (a frame of rotation) and after a pan, with the GUI thread's CPU time
// of a frame of rotation (steadier than wall time on a machine others load).
// The memory is also given a line: all the open added, and the part the
// display keeps (placements, geometry and pick data of its batches).
// Needs a display: run it under xvfb-run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <AIS_InteractiveContext.hxx>
#include <V3d_View.hxx>

#include <algorithm>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

#include "BenchKit.h"
#include "BenchProgram.h"
#include "app/Vexlor.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorSelection.h"
#include "display/DrawingDisplay.h"
#include "interaction/TransformDraggers.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorView.h"

namespace {

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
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

void Pump() { PumpOnce(); }

struct Phases {
    double readMs = 0;   // the file read on the drawing's worker
    double frameMs = 0;  // then until every entity is drawn, fitted, and one full frame of it
    double pickableMs = 0;  // from the start until every entity is pickable
};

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
    // The display shows a big drawing over a few turns, fitted before its first frame.
    while (!doc->GetDisplay().Drawn())
        Pump();
    view->View()->Redraw();
    phases.frameMs = double(clock.nsecsElapsed()) / 1e6;
    return view;
}

// The drawing of `lines` short lines; empty, the benchmark skipped, when it
// could not be written.
QString DrawingOrSkip(benchmark::State& state, int lines)
{
    const QString path = DrawingOfLines(lines);
    if (path.isEmpty())
        state.SkipWithError("could not write the drawing");
    return path;
}

// Ten steps of a camera move, each followed by one full redraw: wall and GUI
// thread CPU milliseconds a frame.
struct FrameTimes {
    double ms = 0, cpuMs = 0;
};
FrameTimes TimeFrames(const Handle(V3d_View)& view, const std::function<void(V3d_View&)>& step)
{
    view->SetImmediateUpdate(false);
    const int frames = 10;
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = ThreadCpuMs();
    for (int i = 0; i < frames; ++i) {
        step(*view);
        view->Redraw();
    }
    FrameTimes times;
    times.ms = double(clock.nsecsElapsed()) / 1e6 / frames;
    times.cpuMs = (ThreadCpuMs() - cpuBefore) / frames;
    view->SetImmediateUpdate(true);
    return times;
}
void Rotate(V3d_View& view) { view.Rotate(0.05, 0.02, 0.); }
void Pan(V3d_View& view) { view.Pan(15, 10); }

void BM_OpenLines(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const QString path = DrawingOrSkip(state, lines);
    if (path.isEmpty())
        return;
    double peakMb = 0, frameMs = 0, frameCpuMs = 0, panMs = 0, displayBytes = 0;
    Phases phases;
    const bool warm = state.range(1) != 0;
    for (auto _ : state) {
        std::unique_ptr<Vexlor> window = StartMainWindow();
        if (warm) {  // a drawing was shown before: the GL set-up of the process is done
            window->NewDrawing();
            for (int i = 0; i < 20; ++i)
                Pump();
        }
        malloc_trim(0);
        const long before = StatusKb("VmRSS");
        ResetPeak();
        QElapsedTimer clock;
        clock.start();
        VexlorView* view = OpenAndDraw(*window, path, phases);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        // The peak once every entity is pickable too (that follows the first frame).
        WaitUntilPickable(*window->GetDrawings().back());
        phases.pickableMs = double(clock.nsecsElapsed()) / 1e6;
        peakMb = double(StatusKb("VmHWM") - before) / 1024.;
        displayBytes = double(window->GetDrawings().back()->GetDisplay().Bytes());
        if (!view) {
            state.SkipWithError("no view");
            return;
        }
        // A turn of the camera and a pan.
        const FrameTimes rotating = TimeFrames(view->View(), Rotate);
        frameMs = rotating.ms;
        frameCpuMs = rotating.cpuMs;
        panMs = TimeFrames(view->View(), Pan).ms;
    }
    state.counters["peak_added_MB"] = peakMb;
    state.counters["bytes_per_line"] = peakMb * 1024. * 1024. / lines;
    state.counters["display_bytes_per_line"] = displayBytes / lines;
    state.counters["rotate_frame_ms"] = frameMs;
    state.counters["rotate_cpu_ms"] = frameCpuMs;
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

// A drawing of solids, each a shape of its own in the file, opened as File ›
// Open does, a drawing shown before: the time until every solid is drawn and
// pickable, the peak resident memory the open added by then, then the time the
// view takes to show them all shaded (SHADE Gouraud), with its memory added.
// Arguments: 0 for 200 bottles as MANYBOTTLES places them, 1 for the 1,000
// solids STEPIN makes of the benchmarks' STEP file.
void BM_OpenSolids(benchmark::State& state)
{
    const bool step = state.range(0) != 0;
    const QString path = step ? DrawingOfStepSolids(1000) : DrawingOfBottles(200);
    if (path.isEmpty()) {
        state.SkipWithError("could not write the drawing");
        return;
    }
    Phases phases;
    double peakMb = 0, shadeMs = 0, shadePeakMb = 0;
    for (auto _ : state) {
        std::unique_ptr<Vexlor> window = StartMainWindow();
        window->NewDrawing();
        for (int i = 0; i < 20; ++i)
            Pump();
        malloc_trim(0);
        const long before = StatusKb("VmRSS");
        ResetPeak();
        QElapsedTimer clock;
        clock.start();
        VexlorView* view = OpenAndDraw(*window, path, phases);
        VexlorDocument& doc = *window->GetDrawings().back();
        WaitUntilPickable(doc);
        phases.pickableMs = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(phases.pickableMs / 1e3);
        peakMb = double(StatusKb("VmHWM") - before) / 1024.;
        if (!view) {
            state.SkipWithError("no view");
            return;
        }
        clock.restart();
        view->ShadeGouraud();
        Pump();
        view->View()->Redraw();
        shadeMs = double(clock.nsecsElapsed()) / 1e6;
        shadePeakMb = double(StatusKb("VmHWM") - before) / 1024.;
    }
    state.counters["read_ms"] = phases.readMs;
    state.counters["first_frame_ms"] = phases.frameMs;
    state.counters["all_pickable_ms"] = phases.pickableMs;
    state.counters["peak_added_MB"] = peakMb;
    state.counters["shade_ms"] = shadeMs;
    state.counters["shaded_peak_added_MB"] = shadePeakMb;
}
BENCHMARK(BM_OpenSolids)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

// The program as a person works in it: started, the drawing opened, drawn and
// every line pickable. No view: the benchmark is skipped and `view` is null.
struct Opened {
    std::unique_ptr<Vexlor> window;
    VexlorDocument* doc = nullptr;
    VexlorView* view = nullptr;
    long beforeKb = 0;  // resident with the window up, before the drawing
};
Opened OpenToWorkIn(benchmark::State& state, const QString& path)
{
    Opened opened;
    Phases phases;
    opened.window = StartMainWindow();
    malloc_trim(0);
    opened.beforeKb = StatusKb("VmRSS");
    opened.view = OpenAndDraw(*opened.window, path, phases);
    opened.doc = opened.window->GetDrawings().back().get();
    WaitUntilPickable(*opened.doc);
    if (!opened.view)
        state.SkipWithError("no view");
    return opened;
}

// Every line of an open drawing selected, as a window round all of them takes
// them (one owner at a time), turned with the camera, dragged as MOVE's rubber
// band, then the selection cleared as ERASE and Escape clear it; then what the
// cleared selection still holds (its owners, its highlight) once the turns after
// the clearing ran, against the resident memory before the selection, in MB
// and in percent of what the open drawing itself takes.
void BM_SelectLines(benchmark::State& state)
{
    const QString path = DrawingOrSkip(state, int(state.range(0)));
    if (path.isEmpty())
        return;
    for (auto _ : state) {
        const Opened opened = OpenToWorkIn(state, path);
        if (!opened.view)
            return;
        VexlorView* view = opened.view;
        VexlorDocument& doc = *opened.doc;
        DrawingDisplay* display = &doc.GetDisplay();
        std::vector<int> ids;
        for (int id = 0; id < doc.GetDatabase().GetCount(); ++id)
            if (const VexlorDbObject* object = doc.GetDatabase().GetObjectPtr(id); object && object->IsEntity())
                ids.push_back(id);
        malloc_trim(0);
        const long before = StatusKb("VmRSS");
        QElapsedTimer clock;
        clock.start();
        const Handle(AIS_InteractiveContext)& context = doc.Context();
        for (int id : ids)
            context->AddOrRemoveSelected(display->OwnerOf(id), false);
        context->UpdateCurrentViewer();
        const double selectMs = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(selectMs / 1e3);
        state.counters["select_ms"] = selectMs;
        state.counters["selected_added_MB"] = double(StatusKb("VmRSS") - before) / 1024.;
        state.counters["selected"] = context->NbSelected();
        state.counters["rotate_frame_ms"] = TimeFrames(view->View(), Rotate).ms;

        // MOVE's rubber band over the selection, made as the command makes it, and
        // one move of the pointer.
        VexlorSelection selection;
        for (int id : ids)
            selection.Add(id);
        malloc_trim(0);
        const long beforePreview = StatusKb("VmRSS");
        clock.restart();
        {
            TranslateDragger dragger(&doc, selection, gp_Pnt(0, 0, 0));  // draws itself
            state.counters["preview_ms"] = double(clock.nsecsElapsed()) / 1e6;
            state.counters["preview_added_MB"] = double(StatusKb("VmRSS") - beforePreview) / 1024.;
            clock.restart();
            dragger.Drag(gp_Pnt(5, 5, 0), gp_Ax3());
            state.counters["drag_frame_ms"] = double(clock.nsecsElapsed()) / 1e6;
        }
        clock.restart();
        context->ClearSelected(true);
        state.counters["clear_ms"] = double(clock.nsecsElapsed()) / 1e6;

        const auto owners = [display] {
            int count = 0;
            for (const Handle(CurveBatch)& batch : display->Batches())
                count += batch->OwnerCount();
            return count;
        };
        QElapsedTimer patience;
        patience.start();
        while (owners() > 0 && patience.elapsed() < 10000)
            Pump();
        view->View()->Redraw();
        malloc_trim(0);
        const double heldMb = double(StatusKb("VmRSS") - before) / 1024.;
        const double drawingMb = double(before - opened.beforeKb) / 1024.;
        state.counters["owners_after_clear"] = owners();
        state.counters["cleared_held_MB"] = heldMb;
        state.counters["drawing_MB"] = drawingMb;
        state.counters["cleared_held_pct"] = drawingMb > 0 ? 100. * heldMb / drawingMb : 0.;
    }
}
BENCHMARK(BM_SelectLines)->Arg(150000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

// LINE's rubber band over an open drawing: the first point typed, then the
// pointer moved over the view as a person moves it. Each move searches the
// snap, draws the snap marker and moves the rubber band; the figure is the
// GUI thread's time a move until the screen shows it (its frames included).
void BM_RubberBandMoves(benchmark::State& state)
{
    const QString path = DrawingOrSkip(state, int(state.range(0)));
    if (path.isEmpty())
        return;
    for (auto _ : state) {
        const Opened opened = OpenToWorkIn(state, path);
        if (!opened.view)
            return;
        VexlorView* view = opened.view;
        VexlorDocument& doc = *opened.doc;
        doc.GetLineInput().Model().SendMacro(QStringLiteral("LINE<CR>0,0<CR>"));
        while (!doc.ReadInputFlags().pointInput || !WaitForWorker(doc))
            Pump();
        Pump();
        constexpr int kMoves = 40;
        std::vector<double> wallMs, cpuMs;
        for (int i = 0; i < kMoves; ++i) {
            const QPoint pixel(300 + 11 * i, 200 + 7 * i);
            QElapsedTimer clock;
            clock.start();
            const double cpuBefore = ThreadCpuMs();
            doc.PointInputMove(*view, pixel, Qt::NoModifier);
            WaitForWorker(doc);
            QCoreApplication::processEvents();  // what the worker's move posted
            wallMs.push_back(double(clock.nsecsElapsed()) / 1e6);
            cpuMs.push_back(ThreadCpuMs() - cpuBefore);
        }
        std::sort(wallMs.begin(), wallMs.end());
        std::sort(cpuMs.begin(), cpuMs.end());
        state.SetIterationTime(wallMs[kMoves / 2] / 1e3);
        state.counters["move_ms_median"] = wallMs[kMoves / 2];
        state.counters["move_ms_max"] = wallMs.back();
        state.counters["move_cpu_ms_median"] = cpuMs[kMoves / 2];
        doc.GetLineInput().Model().SendMacro(QStringLiteral("<ESC>"));
        WaitIdle(doc);
    }
}
BENCHMARK(BM_RubberBandMoves)
    ->Arg(150000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithDisplay(argc, argv);
}
