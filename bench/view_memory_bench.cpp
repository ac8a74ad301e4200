// What a drawing's view costs on its own: the program shows a drawing, then
// File › New makes further empty drawings, each in its tab with its 3D view,
// drawn once. Reports the resident memory each further drawing added (the
// window surface, the kernel's frame buffers, the GL context and the rest of a
// view with nothing in it) and what the view's widget measures in pixels.
// Needs a display: run it under xvfb-run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <malloc.h>
#include <memory>

#include "BenchKit.h"
#include "BenchProgram.h"
#include "app/Vexlor.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorView.h"

namespace {

// A new drawing and the turns of the event loop that show and draw its view.
void NewDrawingShown(Vexlor& window)
{
    window.NewDrawing();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void BM_NewDrawingView(benchmark::State& state)
{
    const int drawings = int(state.range(0));
    double addedMb = 0;
    int pixels = 0;
    for (auto _ : state) {
        std::unique_ptr<Vexlor> window = StartMainWindow();
        NewDrawingShown(*window);  // the GL set-up of the process is done
        malloc_trim(0);
        const long before = ResidentKb();
        for (int i = 0; i < drawings; ++i)
            NewDrawingShown(*window);
        malloc_trim(0);
        addedMb = double(ResidentKb() - before) / 1024. / drawings;
        if (VexlorView* view = window->GetDrawings().back()->GetActiveView())
            pixels = view->width() * view->height();
    }
    state.counters["added_MB_per_drawing"] = addedMb;
    state.counters["view_pixels"] = pixels;
}
BENCHMARK(BM_NewDrawingView)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithDisplay(argc, argv);
}
