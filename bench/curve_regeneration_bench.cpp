// Curves drawn for the view through the real program: what a drawing of circles
// and arcs costs at fit (the display's bytes a curve, the first frame), how long
// a zoom into arcs that all stay in view takes until the view shows them exactly
// and how long it holds the GUI thread at most, and what memory is left after
// zooms in and out once the view is back at fit.
// Needs a display: run it under xvfb-run.
#include <benchmark/benchmark.h>

#include <V3d_View.hxx>
#include <gp_Ax3.hxx>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <malloc.h>
#include <memory>
#include <vector>

#include "BenchKit.h"
#include "BenchProgram.h"
#include "StallMeter.h"
#include "app/Vexlor.h"
#include "database/DbClassRegistry.h"
#include "database/DrawingFile.h"
#include "database/VexlorArc.h"
#include "database/VexlorCircle.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorTransaction.h"
#include "display/DrawingDisplay.h"
#include "interaction/LineInput.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorView.h"

namespace {

void Pump() { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }

gp_Ax3 At(double x, double y) { return gp_Ax3(gp_Pnt(x, y, 0.), gp::DZ(), gp::DX()); }

// A drawing file of `curves` small circles and three-quarter arcs in turn, radius
// 4 on a grid 10 apart and 400 wide.
QString DrawingOfCirclesAndArcs(int curves)
{
    return WrittenOnce(QString("circles-arcs-%1.vxd").arg(curves), [curves](const QString& path) {
        RegisterDbClasses();
        VexlorDatabase db;
        VexlorTransaction* t = db.StartTransaction();
        for (int i = 0; i < curves; ++i) {
            const gp_Ax3 centre = At(10. * (i % 400), 10. * (i / 400));
            if (i % 2)
                t->Add(std::make_unique<VexlorArc>(centre, 4., 0., 1.5 * M_PI));
            else
                t->Add(std::make_unique<VexlorCircle>(centre, 4.));
        }
        t->Commit();
        return SaveDrawingFile(db, path);
    });
}

// A drawing file of `arcs` arcs of radius 500 to 1,500 that all pass within 80
// units of the origin from every direction, a sixth of a turn each: a zoom into
// the origin keeps every one of them in view, each bending across it.
QString DrawingOfArcsThroughTheMiddle(int arcs)
{
    return WrittenOnce(QString("arcs-through-%1.vxd").arg(arcs), [arcs](const QString& path) {
        RegisterDbClasses();
        VexlorDatabase db;
        VexlorTransaction* t = db.StartTransaction();
        for (int i = 0; i < arcs; ++i) {
            const double direction = std::fmod(2.39996 * i, 2 * M_PI);  // the golden angle: spread evenly
            const double radius = 500. + 1000. * (i % 97) / 97.;
            const double x = 15. * (i % 9 - 4), y = 20. * (i % 7 - 3);  // where it passes the middle
            const gp_Ax3 centre = At(x - radius * std::cos(direction), y - radius * std::sin(direction));
            t->Add(std::make_unique<VexlorArc>(centre, radius, direction - M_PI / 6, direction + M_PI / 6));
        }
        t->Commit();
        return SaveDrawingFile(db, path);
    });
}

DrawingDisplay* DisplayOf(VexlorDocument& doc) { return dynamic_cast<DrawingDisplay*>(doc.GetDatabase().GetDisplay()); }

// Until the display shows the view's curves for its camera; false at the deadline.
bool WaitShownExactly(VexlorDocument& doc, VexlorView& view, QDeadlineTimer deadline = QDeadlineTimer(kBenchWaitMs))
{
    DrawingDisplay* display = DisplayOf(doc);
    while (display && !display->ShowsExactly(view.View()) && !deadline.hasExpired())
        Pump();
    return display && display->ShowsExactly(view.View());
}

// Wheel notches (up: in) as the mouse gives them, the pointer at the physical
// pixel: queued, each handled in a turn of the event loop of its own.
void TurnWheel(VexlorView& view, const QPoint& pixel, int notches)
{
    const QPointF local = QPointF(pixel) / view.devicePixelRatioF();
    for (int i = 0; i < std::abs(notches); ++i)
        QCoreApplication::postEvent(&view, new QWheelEvent(local, view.mapToGlobal(local), QPoint(),
                                                           QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton,
                                                           Qt::NoModifier, Qt::NoScrollPhase, false));
    // Returns once they are handled: a call queued behind them has run.
    bool handled = false;
    QMetaObject::invokeMethod(&view, [&handled] { handled = true; }, Qt::QueuedConnection);
    while (!handled)
        Pump();
}

// The median of a few frames of the view as it stands: what drawing the scene
// once costs the renderer.
double StillFrameMs(VexlorView& view)
{
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer clock;
        clock.start();
        view.View()->Redraw();
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::nth_element(ms.begin(), ms.begin() + 2, ms.end());
    return ms[2];
}

QPoint PixelOf(VexlorView& view, const gp_Pnt& p)
{
    int x = 0, y = 0;
    view.View()->Convert(p.X(), p.Y(), p.Z(), x, y);
    return QPoint(x, y);
}

// The program with the drawing opened, drawn, pickable and shown exactly at fit.
struct Opened {
    std::unique_ptr<Vexlor> window;
    VexlorDocument* doc = nullptr;
    VexlorView* view = nullptr;
    DrawingDisplay* display = nullptr;
    long emptyKb = 0;         // resident before the drawing was opened
    double firstFrameMs = 0;  // from the open to the first frame of every curve
    double exactMs = 0;       // from the open until the view shows them exactly
};
bool Open(benchmark::State& state, const QString& path, Opened& opened)
{
    if (path.isEmpty()) {
        state.SkipWithError("could not write the drawing");
        return false;
    }
    opened.window = StartMainWindow();
    malloc_trim(0);
    opened.emptyKb = ResidentKb();
    QElapsedTimer clock;
    clock.start();
    opened.window->OpenDrawingFile(path);
    opened.doc = opened.window->GetDrawings().back().get();
    WaitForWorker(*opened.doc);
    opened.display = DisplayOf(*opened.doc);
    opened.view = opened.doc->GetActiveView();
    if (!opened.display || !opened.view || opened.view->View().IsNull()) {
        state.SkipWithError("no view");
        return false;
    }
    while (!opened.display->Drawn())
        Pump();
    opened.view->View()->Redraw();
    opened.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
    if (!WaitIdle(*opened.doc) || !WaitShownExactly(*opened.doc, *opened.view)) {
        state.SkipWithError("never shown exactly");
        return false;
    }
    opened.exactMs = double(clock.nsecsElapsed()) / 1e6;
    return true;
}

// A drawing of small circles and arcs opened and fitted: the display's bytes a
// curve once the view shows them exactly, against the drawing's curves; the
// first frame and the time until exact.
void BM_CirclesAndArcsAtFit(benchmark::State& state)
{
    const int curves = int(state.range(0));
    const QString path = DrawingOfCirclesAndArcs(curves);
    for (auto _ : state) {
        Opened opened;
        if (!Open(state, path, opened))
            return;
        state.SetIterationTime(opened.firstFrameMs / 1e3);
        malloc_trim(0);
        state.counters["display_bytes_per_curve"] = double(opened.display->Bytes()) / curves;
        state.counters["resident_added_MB"] = double(ResidentKb() - opened.emptyKb) / 1024.;
        state.counters["first_frame_ms"] = opened.firstFrameMs;
        state.counters["exact_ms"] = opened.exactMs;
    }
}
BENCHMARK(BM_CirclesAndArcsAtFit)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The arcs through the middle, fitted, then five wheel notches about the middle
// (about ten times in): the time from the last notch until the view shows every
// arc exactly, the GUI thread's longest stall from the first notch on (a 10 ms
// timer), the display's bytes before and after, and a frame of the zoomed view
// standing still (each notch draws one such frame, and so does the view once
// exact).
void BM_ZoomIntoArcs(benchmark::State& state)
{
    const int arcs = int(state.range(0));
    const QString path = DrawingOfArcsThroughTheMiddle(arcs);
    for (auto _ : state) {
        Opened opened;
        if (!Open(state, path, opened))
            return;
        const double fittedMb = double(opened.display->Bytes()) / 1048576.;
        const QPoint middle = PixelOf(*opened.view, gp::Origin());
        StallMeter meter;
        QElapsedTimer clock;
        meter.Start();
        // A notch every 50 ms, as a wheel turned briskly gives them.
        for (int notch = 0; notch < 5; ++notch) {
            if (notch > 0)
                while (clock.elapsed() < 50)
                    Pump();
            clock.start();
            TurnWheel(*opened.view, middle, 1);
        }
        const bool exact = WaitShownExactly(*opened.doc, *opened.view);
        const double exactMs = double(clock.nsecsElapsed()) / 1e6;  // from the last notch
        const double stallMs = meter.Stop();
        if (!exact) {
            state.SkipWithError("never shown exactly");
            return;
        }
        state.SetIterationTime(exactMs / 1e3);
        // How many arcs pass the middle inside the view: where each passes lies within 80 units of it.
        int width = 0, height = 0, inView = 0;
        opened.view->View()->Window()->Size(width, height);
        for (int i = 0; i < arcs; ++i) {
            const QPoint p = PixelOf(*opened.view, gp_Pnt(15. * (i % 9 - 4), 20. * (i % 7 - 3), 0.));
            inView += p.x() >= 0 && p.y() >= 0 && p.x() < width && p.y() < height ? 1 : 0;
        }
        state.counters["arcs_in_view"] = inView;
        state.counters["still_frame_ms"] = StillFrameMs(*opened.view);  // the zoomed view, exact
        state.counters["exact_ms"] = exactMs;
        state.counters["stall_ms"] = stallMs;
        state.counters["stall_ended_at_ms"] = meter.LongestEndedAt();
        state.counters["display_fitted_MB"] = fittedMb;
        state.counters["display_zoomed_MB"] = double(opened.display->Bytes()) / 1048576.;
    }
}
BENCHMARK(BM_ZoomIntoArcs)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The small circles and arcs fitted, then twelve notches of the wheel about a
// point of one circle near the middle (about 280 times in), where a few circles
// fill the view and need sampling for it: the time from the last notch until
// the view shows them exactly, and the GUI thread's longest stall from the last
// notch's handling on, while the view is made exact (the frame of the notches,
// which draws all of the drawing's curves, comes after it and is counted).
void BM_ZoomIntoDenseDrawing(benchmark::State& state)
{
    const int curves = int(state.range(0));
    const QString path = DrawingOfCirclesAndArcs(curves);
    for (auto _ : state) {
        Opened opened;
        if (!Open(state, path, opened))
            return;
        // Circle 50,200 of the grid, centred at (2000, 1250).
        const QPoint onCircle = PixelOf(*opened.view, gp_Pnt(2004, 1250, 0));
        QElapsedTimer clock;
        for (int notch = 0; notch < 12; ++notch) {
            clock.start();
            TurnWheel(*opened.view, onCircle, 1);
        }
        StallMeter meter;
        meter.Start();
        const bool exact = WaitShownExactly(*opened.doc, *opened.view);
        const double exactMs = double(clock.nsecsElapsed()) / 1e6;  // from the last notch
        const double stallMs = meter.Stop();
        if (!exact) {
            state.SkipWithError("never shown exactly");
            return;
        }
        state.SetIterationTime(exactMs / 1e3);
        state.counters["exact_ms"] = exactMs;
        state.counters["stall_ms"] = stallMs;
        state.counters["still_frame_ms"] = StillFrameMs(*opened.view);
    }
}
BENCHMARK(BM_ZoomIntoDenseDrawing)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The arcs through the middle, fitted; then twenty times five notches in about
// a point of the middle and five out again, each waited for until the view
// shows its curves exactly; then the view fitted again (VIEW Top): the
// display's bytes and the drawing's resident memory against the fitted state
// before (ratios), and the most the display held zoomed in.
void BM_ZoomInAndOutMemory(benchmark::State& state)
{
    const int arcs = int(state.range(0));
    const QString path = DrawingOfArcsThroughTheMiddle(arcs);
    for (auto _ : state) {
        Opened opened;
        if (!Open(state, path, opened))
            return;
        VexlorView& view = *opened.view;
        VexlorDocument& doc = *opened.doc;
        const auto fit = [&] {
            doc.GetLineInput().Model().SendMacro(QStringLiteral("VIEW<CR>T<CR>"));
            return WaitIdle(doc) && WaitShownExactly(doc, view);
        };
        if (!fit()) {
            state.SkipWithError("never fitted");
            return;
        }
        malloc_trim(0);
        const double bytesBefore = double(opened.display->Bytes());
        const long residentBefore = ResidentKb();
        double mostZoomed = 0;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 20; ++i) {
            const double angle = 2 * M_PI * i / 20;
            const QPoint pointer = PixelOf(view, gp_Pnt(60 * std::cos(angle), 60 * std::sin(angle), 0.));
            TurnWheel(view, pointer, 5);
            if (!WaitShownExactly(doc, view)) {
                state.SkipWithError("never shown exactly zoomed in");
                return;
            }
            mostZoomed = std::max(mostZoomed, double(opened.display->Bytes()));
            TurnWheel(view, pointer, -5);
            if (!WaitShownExactly(doc, view)) {
                state.SkipWithError("never shown exactly zoomed out");
                return;
            }
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!fit()) {
            state.SkipWithError("never fitted again");
            return;
        }
        malloc_trim(0);
        const double bytesAfter = double(opened.display->Bytes());
        const long residentAfter = ResidentKb();
        state.counters["display_fitted_MB"] = bytesBefore / 1048576.;
        state.counters["display_most_zoomed_MB"] = mostZoomed / 1048576.;
        state.counters["display_after_MB"] = bytesAfter / 1048576.;
        state.counters["display_ratio"] = bytesAfter / bytesBefore;
        state.counters["drawing_resident_MB"] = double(residentBefore - opened.emptyKb) / 1024.;
        state.counters["resident_added_MB"] = double(residentAfter - residentBefore) / 1024.;
        state.counters["resident_ratio"] =
            double(residentAfter - opened.emptyKb) / double(std::max(1L, residentBefore - opened.emptyKb));
    }
}
BENCHMARK(BM_ZoomInAndOutMemory)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithDisplay(argc, argv);
}
