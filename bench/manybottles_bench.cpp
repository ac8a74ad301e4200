// MANYBOTTLES as the load test it is meant to be: a drawing in a shown view runs
// the command on its worker (the bottle built once, 200 located copies added in
// one transaction, their display synchronised once) while the GUI thread keeps
// pumping its events. Measured: the time until the command finished and the view
// was redrawn with all 200 bottles, and the GUI thread's longest stall meanwhile
// (the longest time between two returns to its event loop). Each iteration is
// undone untimed. Needs a display (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <V3d_View.hxx>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "BenchKit.h"
#include "BenchProgram.h"
#include "StallMeter.h"
#include "commands/RegisterCommands.h"
#include "database/VexlorShape.h"
#include "display/DrawingDisplay.h"
#include "interaction/DraftingSettings.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorDocumentOwner.h"
#include "interaction/VexlorView.h"
#include "interaction/VexlorViewsCtrl.h"

namespace {

class BenchOwner : public VexlorDocumentOwner {
public:
    VexlorViewsCtrl* GetViewsCtrl() override { return views; }
    DraftingSettings& GetDraftingSettings() override { return settings; }
    void ShowContextMenu(const QPoint&) override {}
    bool NewDrawing() override { return false; }
    bool OpenDrawing() override { return false; }

    VexlorViewsCtrl* views = nullptr;
    DraftingSettings settings;
};

// A drawing shown in one view of a window.
struct Bench {
    BenchOwner owner;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::unique_ptr<VexlorDocument> doc;
    VexlorView* view = nullptr;

    Bench()
    {
        window->resize(1000, 800);
        owner.views = new VexlorViewsCtrl(window.get());
        doc = std::make_unique<VexlorDocument>(owner);
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(owner.views, 1);
        layout->addWidget(&doc->GetLineInput());
        view = owner.views->AddView(doc.get());
        window->show();
        QElapsedTimer clock;
        clock.start();
        while ((view->View().IsNull() || !view->isVisible()) && clock.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ~Bench()
    {
        doc.reset();
        owner.views->RemoveView(view);
    }

    // Types the line at the command line and pumps the GUI thread until its
    // command finished and the redraw posted after it ran. The longest time
    // between two returns to the event loop, in milliseconds.
    double Run(const QString& line)
    {
        doc->GetLineInput().Model().SendMacro(line + QStringLiteral("<CR>"));
        QElapsedTimer gap;
        gap.start();
        double longest = 0.;
        const auto pump = [&] {
            QApplication::processEvents(QEventLoop::AllEvents);
            longest = std::max(longest, double(gap.nsecsElapsed()) * 1e-6);
            gap.restart();
        };
        for (;;) {
            // The marker runs when the worker next waits: after the command, or inside it.
            auto ran = std::make_shared<std::atomic<bool>>(false);
            doc->Push([ran] { *ran = true; });
            while (!*ran)
                pump();
            if (!doc->GetLineInput().HasInput() && !doc->ReadInputFlags().commandRunning)
                break;
        }
        for (int i = 0; i < 5; ++i)
            pump();
        return longest;
    }
};

void BM_ManyBottlesBuildCommitDisplay(benchmark::State& state)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    RegisterAllCommands();
    Bench bench;
    if (bench.view->View().IsNull()) {
        state.SkipWithError("the view was not shown");
        return;
    }
    double longestStall = 0.;
    for (auto _ : state) {
        longestStall = std::max(longestStall, bench.Run(QStringLiteral("MANYBOTTLES")));
        bench.view->View()->FitAll();
        bench.view->View()->Redraw();
        state.PauseTiming();
        bench.Run(QStringLiteral("UNDO"));
        state.ResumeTiming();
    }
    state.counters["gui_longest_stall_ms"] = longestStall;
    state.counters["bottles"] = 200;
}
BENCHMARK(BM_ManyBottlesBuildCommitDisplay)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Until the display shows the view exactly (its curves sampled and its solids
// meshed for its camera); false after a minute.
bool WaitShownExactly(Bench& bench)
{
    const DrawingDisplay& display = bench.doc->GetDisplay();
    QElapsedTimer clock;
    clock.start();
    while (!display.ShowsExactly(bench.view->View()) && clock.elapsed() < 60000)
        PumpOnce();
    return display.ShowsExactly(bench.view->View());
}

// A wheel notch in as the mouse gives it, the pointer at the physical pixel;
// returns once the view handled it.
void Notch(VexlorView& view, const QPoint& pixel)
{
    const QPointF local = QPointF(pixel) / view.devicePixelRatioF();
    QCoreApplication::postEvent(&view, new QWheelEvent(local, view.mapToGlobal(local), QPoint(), QPoint(0, 120),
                                                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
    bool handled = false;
    QMetaObject::invokeMethod(&view, [&handled] { handled = true; }, Qt::QueuedConnection);
    while (!handled)
        PumpOnce();
}

// The 200 bottles fitted, then eight wheel notches, one every 50 ms, about the
// middle of the bottle drawn nearest the view's middle (about 40 times in,
// the bottle a couple of thousand pixels tall): the time from the last notch
// until the view shows its solids exactly (meshed for it), the GUI thread's
// longest stall from the last notch's handling on (a 10 ms timer), a frame of
// the zoomed view standing still, and the display's bytes fitted before,
// zoomed, and fitted again after (the meshes made for the view gone).
void BM_ZoomIntoOneOfManyBottles(benchmark::State& state)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    RegisterAllCommands();
    for (auto _ : state) {
        Bench bench;
        bench.Run(QStringLiteral("MANYBOTTLES"));
        const Handle(V3d_View)& view = bench.view->View();
        bench.view->FitAll();  // as the view fits, telling the display
        if (!WaitShownExactly(bench)) {
            state.SkipWithError("the fitted view never showed its solids exactly");
            return;
        }
        const DrawingDisplay& display = bench.doc->GetDisplay();
        const auto displayMb = [&display] { return double(display.Bytes()) / 1048576.; };
        const double fittedMb = displayMb();
        int width = 0, height = 0;
        view->Window()->Size(width, height);
        QPoint target;
        double nearest = std::numeric_limits<double>::max();
        VexlorDatabase& db = bench.doc->GetDatabase();
        for (int id = 0; id < db.GetCount(); ++id) {
            const auto* shape = dynamic_cast<const VexlorShape*>(db.GetObjectPtr(id));
            if (!shape || shape->IsErased())
                continue;
            Bnd_Box box;
            BRepBndLib::Add(shape->GetShape(), box);
            const gp_Pnt middle = (box.CornerMin().XYZ() + box.CornerMax().XYZ()) / 2.;
            int x = 0, y = 0;
            view->Convert(middle.X(), middle.Y(), middle.Z(), x, y);
            const double d = std::hypot(x - width / 2., y - height / 2.);
            if (d < nearest) {
                nearest = d;
                target = QPoint(x, y);
            }
        }
        QElapsedTimer clock;
        for (int notch = 0; notch < 8; ++notch) {
            if (notch > 0)
                PumpFor(int(50 - clock.elapsed()));
            clock.start();
            Notch(*bench.view, target);
        }
        StallMeter meter;
        meter.Start();
        const bool exact = WaitShownExactly(bench);
        const double exactMs = double(clock.nsecsElapsed()) / 1e6;
        const double stallMs = meter.Stop();
        if (!exact) {
            state.SkipWithError("the zoomed view never showed its solids exactly");
            return;
        }
        state.SetIterationTime(exactMs / 1e3);
        const double zoomedMb = displayMb();
        const double frameMs = StillFrameMs(*bench.view);
        bench.view->FitAll();
        if (!WaitShownExactly(bench)) {
            state.SkipWithError("the view fitted again never showed its solids exactly");
            return;
        }
        state.counters["exact_ms"] = exactMs;
        state.counters["stall_ms"] = stallMs;
        state.counters["still_frame_ms"] = frameMs;
        state.counters["display_fitted_MB"] = fittedMb;
        state.counters["display_zoomed_MB"] = zoomedMb;
        state.counters["display_fitted_again_MB"] = displayMb();
    }
}
BENCHMARK(BM_ZoomIntoOneOfManyBottles)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A sphere of radius 30 made with SPHERE, fitted from above, then ten wheel
// notches, one every 50 ms, about the point of its outline at the view's right:
// the time from the last notch until the view shows it exactly (meshed for the
// zoom), and the GUI thread's longest stall meanwhile.
void BM_ZoomIntoSphere(benchmark::State& state)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    RegisterAllCommands();
    for (auto _ : state) {
        Bench bench;
        bench.Run(QStringLiteral("SPHERE<CR>0,0,0<CR>30<CR>"));
        const Handle(V3d_View)& view = bench.view->View();
        bench.view->FitAll();
        if (!WaitShownExactly(bench)) {
            state.SkipWithError("the fitted view never showed the sphere exactly");
            return;
        }
        int x = 0, y = 0;
        view->Convert(30., 0., 0., x, y);
        QElapsedTimer clock;
        for (int notch = 0; notch < 10; ++notch) {
            if (notch > 0)
                PumpFor(int(50 - clock.elapsed()));
            clock.start();
            Notch(*bench.view, QPoint(x, y));
        }
        StallMeter meter;
        meter.Start();
        const bool exact = WaitShownExactly(bench);
        const double exactMs = double(clock.nsecsElapsed()) / 1e6;
        const double stallMs = meter.Stop();
        if (!exact) {
            state.SkipWithError("the zoomed view never showed the sphere exactly");
            return;
        }
        state.SetIterationTime(exactMs / 1e3);
        state.counters["exact_ms"] = exactMs;
        state.counters["stall_ms"] = stallMs;
        state.counters["still_frame_ms"] = StillFrameMs(*bench.view);
    }
}
BENCHMARK(BM_ZoomIntoSphere)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
