// Curves drawn for the view through the real program: what a drawing of circles
// and arcs costs at fit (the display's bytes a curve, the first frame), how long
// a zoom into arcs that all stay in view takes until the view shows them exactly
// and how long it holds the GUI thread at most, what memory is left after zooms
// in and out once the view is back at fit, and whether memory and the time of a
// zoom and pan stay flat over hundreds of them.
// Needs a display: run it under xvfb-run.
#include <benchmark/benchmark.h>

#include <V3d_View.hxx>
#include <gp_Ax3.hxx>

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>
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
#include "database/VexlorLine.h"
#include "database/VexlorTransaction.h"
#include "display/BatchGeometry.h"
#include "display/CoarseLook.h"
#include "display/CurveBatch.h"
#include "display/CurveBoxes.h"
#include "display/DrawingDisplay.h"
#include "display/ViewProjection.h"
#include "interaction/LineInput.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorView.h"

namespace {

void Pump() { PumpOnce(); }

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

// Circles, arcs and lines in turn, of sizes 2 to 40 and twelve colours, strewn
// over 4,000 by 3,000 units about map coordinates (500000, 5000000); the same
// every time.
struct FarCurve {
    double x = 0, y = 0, size = 0, angle = 0, sweep = 0;
    int kind = 0;  // 0 circle, 1 arc, 2 line
};
std::vector<FarCurve> CurvesFarAway(int curves)
{
    uint32_t seed = 12345;
    const auto next = [&seed] {  // in [0, 1)
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    std::vector<FarCurve> made(size_t(std::max(0, curves)));
    for (size_t i = 0; i < made.size(); ++i) {
        FarCurve& c = made[i];
        c.kind = int(i % 3);
        c.x = 500000. + 4000. * next();
        c.y = 5000000. + 3000. * next();
        c.size = 2. + 38. * next();
        c.angle = 2 * M_PI * next();
        c.sweep = 0.5 + 4. * next();
    }
    return made;
}

QString DrawingOfCurvesFarAway(int curves)
{
    return WrittenOnce(QString("far-curves-%1.vxd").arg(curves), [curves](const QString& path) {
        RegisterDbClasses();
        VexlorDatabase db;
        VexlorTransaction* t = db.StartTransaction();
        int i = 0;
        for (const FarCurve& c : CurvesFarAway(curves)) {
            std::unique_ptr<VexlorEntity> curve;
            if (c.kind == 0)
                curve = std::make_unique<VexlorCircle>(At(c.x, c.y), c.size);
            else if (c.kind == 1)
                curve = std::make_unique<VexlorArc>(At(c.x, c.y), c.size, c.angle, c.angle + c.sweep);
            else
                curve = std::make_unique<VexlorLine>(gp_Pnt(c.x, c.y, 0.), gp_Pnt(c.x + c.size * std::cos(c.angle),
                                                                                c.y + c.size * std::sin(c.angle), 0.));
            const int hue = 30 * (i++ % 12);
            const QColor colour = QColor::fromHsv(hue, 255, 230);
            curve->SetColor(Color(colour.red(), colour.green(), colour.blue()));
            t->Add(std::move(curve));
        }
        t->Commit();
        return SaveDrawingFile(db, path);
    });
}

DrawingDisplay* DisplayOf(VexlorDocument& doc) { return &doc.GetDisplay(); }

// Until the display shows the view's curves for its camera; false at the deadline.
bool WaitShownExactly(VexlorDocument& doc, VexlorView& view, QDeadlineTimer deadline = QDeadlineTimer(kBenchWaitMs))
{
    DrawingDisplay* display = DisplayOf(doc);
    while (display && !display->ShowsExactly(view.View()) && !deadline.hasExpired())
        Pump();
    return display && display->ShowsExactly(view.View());
}

// Until the events queued for the view so far are handled.
void HandleQueued(VexlorView& view)
{
    bool handled = false;
    QMetaObject::invokeMethod(&view, [&handled] { handled = true; }, Qt::QueuedConnection);
    while (!handled)
        Pump();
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
    HandleQueued(view);
}

// A mouse event at the physical pixel, queued.
void PostMouse(VexlorView& view, QEvent::Type type, const QPoint& pixel, Qt::MouseButton button,
               Qt::MouseButtons held)
{
    const QPointF local = QPointF(pixel) / view.devicePixelRatioF();
    QCoreApplication::postEvent(&view,
                                new QMouseEvent(type, local, view.mapToGlobal(local), button, held, Qt::NoModifier));
}

// A drag with the middle button from `from` by `by` pixels in eight moves, as
// the mouse pans the view.
void DragMiddle(VexlorView& view, const QPoint& from, const QPoint& by)
{
    PostMouse(view, QEvent::MouseButtonPress, from, Qt::MiddleButton, Qt::MiddleButton);
    for (int i = 1; i <= 8; ++i)
        PostMouse(view, QEvent::MouseMove, from + by * i / 8, Qt::NoButton, Qt::MiddleButton);
    PostMouse(view, QEvent::MouseButtonRelease, from + by, Qt::MiddleButton, Qt::NoButton);
    HandleQueued(view);
}

// A double click of the middle button, which fits the drawing into the view.
void DoubleClickMiddle(VexlorView& view, const QPoint& at)
{
    PostMouse(view, QEvent::MouseButtonPress, at, Qt::MiddleButton, Qt::MiddleButton);
    PostMouse(view, QEvent::MouseButtonRelease, at, Qt::MiddleButton, Qt::NoButton);
    PostMouse(view, QEvent::MouseButtonDblClick, at, Qt::MiddleButton, Qt::MiddleButton);
    PostMouse(view, QEvent::MouseButtonRelease, at, Qt::MiddleButton, Qt::NoButton);
    HandleQueued(view);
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
    HandleQueued(*opened.view);  // the hover found again over the exact view: the open's last work
    return true;
}

// VIEW Top, typed: the drawing seen from above, as a plan is, and fitted; false
// when the view never shows its curves exactly for it.
bool ViewFromAbove(Opened& opened)
{
    opened.doc->GetLineInput().Model().SendMacro(QStringLiteral("VIEW<CR>T<CR>"));
    return WaitIdle(*opened.doc) && WaitShownExactly(*opened.doc, *opened.view);
}

// Open, then ViewFromAbove; the benchmark skipped with why when either fails.
bool OpenFromAbove(benchmark::State& state, const QString& path, Opened& opened)
{
    if (!Open(state, path, opened))
        return false;
    if (!ViewFromAbove(opened)) {
        state.SkipWithError("never shown from above");
        return false;
    }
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
                PumpFor(int(50 - clock.elapsed()));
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

// The small circles and arcs fitted: what finding the curves a view meets by
// their boxes costs, as the view decides before a frame whether to sample
// them then; the boxes of every batch made (one thread), and found with the
// drawing fitted (every curve in view, up to the 20,000 a frame may look at) and
// twelve notches into one circle; against looking at every curve's points.
// The time is the zoomed look, on one thread.
void BM_FindCurvesInView(benchmark::State& state)
{
    const int curves = int(state.range(0));
    const QString path = DrawingOfCirclesAndArcs(curves);
    for (auto _ : state) {
        Opened opened;
        if (!Open(state, path, opened))
            return;
        const std::vector<Handle(CurveBatch)> batches = opened.display->Batches();
        constexpr int kRounds = 50;
        // The median of kRounds times of `work`, in milliseconds.
        const auto medianMs = [](const std::function<void()>& work) {
            std::vector<double> ms;
            for (int round = 0; round < kRounds; ++round) {
                QElapsedTimer clock;
                clock.start();
                work();
                ms.push_back(double(clock.nsecsElapsed()) / 1e6);
            }
            std::nth_element(ms.begin(), ms.begin() + kRounds / 2, ms.end());
            return ms[kRounds / 2];
        };
        size_t boxBytes = 0;
        const double buildMs = medianMs([&] {
            boxBytes = 0;
            for (const Handle(CurveBatch)& batch : batches)
                boxBytes += CurveBoxes(batch->Geometry()).Bytes();
        });
        const size_t most = 4 * DrawingDisplay::kExactAtOnce;
        size_t found = 0;
        const auto findAll = [&](const std::vector<Handle(CurveBatch)>& in, const ViewProjection& view) {
            std::vector<int> meeting;
            found = 0;
            for (const Handle(CurveBatch)& batch : in) {
                if (batch->Region() != 0)
                    continue;  // the view's own: each looked at whatever it shows
                meeting.clear();
                const bool within = batch->CurvesMeeting(view, most - std::min(most, found), meeting);
                found += meeting.size();
                if (!within) {
                    found = most + 1;
                    return;
                }
            }
        };
        // Every point of every curve looked at, as a scan without the boxes does.
        const auto lookAtEvery = [&](const ViewProjection& view) {
            found = 0;
            for (const Handle(CurveBatch)& batch : batches) {
                const BatchGeometry& geometry = batch->Geometry();
                for (int slot = 0; slot < geometry.SlotCount(); ++slot) {
                    if (!geometry.IsLive(slot))
                        continue;
                    CoarseLook look(view, geometry.Origin());
                    for (const BatchGeometry::Run* r = geometry.RunsBegin(slot); r != geometry.RunsEnd(slot); ++r)
                        for (uint32_t i = r->first; i < r->first + r->count; ++i)
                            look.Add(geometry.WorldPoint(i).XYZ(), i == r->first);
                    found += look.Visible() ? 1 : 0;
                }
            }
        };
        const ViewProjection fitted(opened.view->View());
        const double fitMs = medianMs([&] { findAll(batches, fitted); });
        const size_t foundAtFit = found;
        const double everyMs = medianMs([&] { lookAtEvery(fitted); });
        // Circle 50,200 of the grid, centred at (2000, 1250), as BM_ZoomIntoDenseDrawing.
        TurnWheel(*opened.view, PixelOf(*opened.view, gp_Pnt(2004, 1250, 0)), 12);
        if (!WaitShownExactly(*opened.doc, *opened.view)) {
            state.SkipWithError("never shown exactly");
            return;
        }
        const std::vector<Handle(CurveBatch)> zoomedBatches = opened.display->Batches();
        const ViewProjection zoomed(opened.view->View());
        const double zoomedMs = medianMs([&] { findAll(zoomedBatches, zoomed); });
        state.SetIterationTime(zoomedMs / 1e3);
        state.counters["boxes_made_ms"] = buildMs;
        state.counters["box_bytes_per_curve"] = double(boxBytes) / curves;
        state.counters["found_at_fit_ms"] = fitMs;
        state.counters["found_at_fit"] = double(foundAtFit);
        state.counters["every_point_at_fit_ms"] = everyMs;
        state.counters["found_zoomed_ms"] = zoomedMs;
        state.counters["found_zoomed"] = double(found);
        state.counters["batches"] = double(zoomedBatches.size());
    }
}
BENCHMARK(BM_FindCurvesInView)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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
        if (!OpenFromAbove(state, path, opened))
            return;
        malloc_trim(0);
        const double bytesBefore = double(opened.display->Bytes());
        const long residentBefore = ResidentKb();
        double mostZoomed = 0;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 20; ++i) {
            const double angle = 2 * M_PI * i / 20;
            const QPoint pointer = PixelOf(*opened.view, gp_Pnt(60 * std::cos(angle), 60 * std::sin(angle), 0.));
            TurnWheel(*opened.view, pointer, 5);
            if (!WaitShownExactly(*opened.doc, *opened.view)) {
                state.SkipWithError("never shown exactly zoomed in");
                return;
            }
            mostZoomed = std::max(mostZoomed, double(opened.display->Bytes()));
            TurnWheel(*opened.view, pointer, -5);
            if (!WaitShownExactly(*opened.doc, *opened.view)) {
                state.SkipWithError("never shown exactly zoomed out");
                return;
            }
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!ViewFromAbove(opened)) {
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

// Curves far from the origin, fitted from above; then cycles of what a person
// does all day: eight wheel notches in about a point of a circle (each cycle
// another), a pan with the middle button, eight notches out and a double click
// of the middle button to fit again, each waited for until the view shows its
// curves exactly.
// After cycle 50 and after the last: resident memory (after malloc_trim, as the
// others here; of the process, and of it what the drawing added), what the heap
// holds allocated, the display's bytes and batches, the time a cycle takes and its longest GUI stall (medians
// of the ten cycles up to there), with their ratios: memory or time that grows
// with the cycles is state that some camera left behind.
void BM_ZoomPanCycles(benchmark::State& state)
{
    const int curves = int(state.range(0)), cycles = int(state.range(1));
    constexpr int kEarly = 50, kWindow = 10;
    const QString path = DrawingOfCurvesFarAway(curves);
    for (auto _ : state) {
        Opened opened;
        if (!OpenFromAbove(state, path, opened))
            return;
        VexlorView& view = *opened.view;
        VexlorDocument& doc = *opened.doc;
        int width = 0, height = 0;
        view.View()->Window()->Size(width, height);
        const QPoint middle(width / 2, height / 2);
        // Points on 37 of the drawing's circles: cycle i zooms about one of them.
        std::vector<gp_Pnt> onCircles;
        const std::vector<FarCurve> written = CurvesFarAway(curves);
        for (size_t i = 0; i < written.size() && onCircles.size() < 37; i += 81)
            onCircles.emplace_back(written[i].x + written[i].size, written[i].y, 0.);
        struct Taken {
            double residentMb = 0, heapMb = 0, displayMb = 0, batches = 0, cycleMs = 0, stallMs = 0;
        };
        const auto take = [&](const std::vector<double>& cycleMs, const std::vector<double>& stallMs) {
            const auto median = [](std::vector<double> v) {
                std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
                return v[v.size() / 2];
            };
            malloc_trim(0);
            const struct mallinfo2 heap = mallinfo2();
            return Taken{double(ResidentKb()) / 1024., double(heap.uordblks + heap.hblkhd) / 1048576.,
                         double(opened.display->Bytes()) / 1048576.,
                         double(opened.display->BatchCount()),
                         median({cycleMs.end() - kWindow, cycleMs.end()}),
                         median({stallMs.end() - kWindow, stallMs.end()})};
        };
        std::vector<double> cycleMs, stallMs;
        Taken early, late;
        int mostBatches = 0;
        QElapsedTimer all;
        all.start();
        for (int cycle = 1; cycle <= cycles; ++cycle) {
            const QPoint pointer = PixelOf(view, onCircles[size_t(cycle) % onCircles.size()]);
            const QPoint pan((cycle % 2 ? 1 : -1) * (60 + cycle % 5 * 20), (cycle % 3 - 1) * 70);
            StallMeter meter;
            QElapsedTimer clock;
            clock.start();
            meter.Start();
            bool exact = true;
            TurnWheel(view, pointer, 8);
            exact = exact && WaitShownExactly(doc, view);
            mostBatches = std::max(mostBatches, opened.display->BatchCount());
            DragMiddle(view, middle, pan);
            exact = exact && WaitShownExactly(doc, view);
            TurnWheel(view, middle + pan, -8);
            exact = exact && WaitShownExactly(doc, view);
            DoubleClickMiddle(view, middle);
            exact = exact && WaitIdle(doc) && WaitShownExactly(doc, view);
            stallMs.push_back(meter.Stop());
            cycleMs.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (!exact) {
                state.SkipWithError("never shown exactly");
                return;
            }
            if (cycle == kEarly)
                early = take(cycleMs, stallMs);
        }
        state.SetIterationTime(double(all.nsecsElapsed()) / 1e9);
        if (cycles < kEarly) {
            state.SkipWithError("fewer cycles than the early point");
            return;
        }
        late = take(cycleMs, stallMs);
        state.counters["resident_MB_50"] = early.residentMb;
        state.counters["resident_MB_last"] = late.residentMb;
        state.counters["resident_ratio"] = late.residentMb / early.residentMb;
        const double emptyMb = double(opened.emptyKb) / 1024.;
        state.counters["drawing_resident_ratio"] = (late.residentMb - emptyMb) / (early.residentMb - emptyMb);
        // Of the resident memory, what the heap holds allocated: growth here is memory kept, not scattered.
        state.counters["heap_MB_50"] = early.heapMb;
        state.counters["heap_MB_last"] = late.heapMb;
        state.counters["display_MB_50"] = early.displayMb;
        state.counters["display_MB_last"] = late.displayMb;
        state.counters["batches_50"] = early.batches;
        state.counters["batches_last"] = late.batches;
        state.counters["batches_most_zoomed"] = mostBatches;
        state.counters["cycle_ms_50"] = early.cycleMs;
        state.counters["cycle_ms_last"] = late.cycleMs;
        state.counters["cycle_ratio"] = late.cycleMs / early.cycleMs;
        state.counters["stall_ms_50"] = early.stallMs;
        state.counters["stall_ms_last"] = late.stallMs;
        state.counters["stall_ratio"] = late.stallMs / early.stallMs;
    }
}
BENCHMARK(BM_ZoomPanCycles)->Args({3000, 500})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithDisplay(argc, argv);
}
