// MANYBOTTLES as the load test it is meant to be: a drawing in a shown view runs
// the command on its worker (the bottle built once, 200 located copies added in
// one transaction, their display synchronised once) while the GUI thread keeps
// pumping its events. Measured: the time until the command finished and the view
// was redrawn with all 200 bottles, and the GUI thread's longest stall meanwhile
// (the longest time between two returns to its event loop). Each iteration is
// undone untimed. Needs a display (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <V3d_View.hxx>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <memory>

#include "commands/RegisterCommands.h"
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

    // Runs the line as a command and pumps the GUI thread until it finished and the
    // redraw posted after it ran. The longest time between two returns to the
    // event loop, in milliseconds.
    double Run(const QString& line)
    {
        doc->OnLine(line);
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

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
