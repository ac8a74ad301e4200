// The object-snap search of one mouse move over a view of 100,000 lines: the
// aperture pick plus the candidate search, as a point request runs it on every
// move. Needs an X display (run under xvfb-run); the median per move is the figure.
#include <benchmark/benchmark.h>

#include "BenchKit.h"
#include "database/VexlorDatabase.h"
#include "display/DrawingDisplay.h"
#include "database/VexlorLine.h"
#include "database/VexlorTransaction.h"
#include "interaction/GraphicDriver.h"
#include "interaction/ObjectSnap.h"
#include "interaction/VexlorView.h"

#include <V3d_Viewer.hxx>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>
#include <random>

namespace {

constexpr int kLines = 100000;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Just enough of a drawing for a view: the context and nothing else.
class BenchHost : public ViewHost {
public:
    BenchHost()
    {
        viewer_ = GraphicDriver::CreateViewer(lease_.Driver());
        context_ = new AIS_InteractiveContext(viewer_);
    }
    Handle(AIS_InteractiveContext) Context() const override { return context_; }
    void RegisterView(VexlorView*) override {}
    void UnregisterView(VexlorView*) override {}
    QString FileName() const override { return {}; }
    int Number() const override { return 1; }
    int ViewsEverAdded() const override { return 1; }
    void PlaceUcsIcon(const gp_Ax3&, double, bool) override {}
    void SendMacro(const QString&) override {}
    void PostLine(const QString&) override {}
    void ForwardKey(QKeyEvent*) override {}
    bool HasSelection() const override { return false; }
    void ShowContextMenu(const QPoint&) override {}
    ViewInputFlags ReadInputFlags() const override { return {}; }
    void PointInputMove(VexlorView&, const QPoint&, Qt::KeyboardModifiers) override {}
    void PointInputClick(VexlorView&, const QPoint&, Qt::KeyboardModifiers) override {}
    void SelectionMove(VexlorView&, const QPoint&, Qt::KeyboardModifiers) override {}
    void SelectionClick(VexlorView&, const QPoint&, Qt::KeyboardModifiers) override {}
    void EndHover(VexlorView&, bool) override {}
    void EndSnapMarker(VexlorView&) override {}
    void DropDragger() override {}
    void DropOverlay() override {}
    QCursor CursorImage(ViewCursor) const override { return {}; }
    int SnapMode() const override { return 367; }
    void BeginProgress(const QString&) override {}
    void EndProgress() override {}

private:
    GraphicDriver::Lease lease_;
    Handle(V3d_Viewer) viewer_;
    Handle(AIS_InteractiveContext) context_;
};

// 100,000 short lines on a 1000 x 1000 field: crossing pairs in a grid, so that
// end, mid and intersection points all occur under the cursor.
struct Scene {
    BenchHost host;
    VexlorDatabase db;
    std::shared_ptr<DrawingDisplay> display = std::make_shared<DrawingDisplay>(host.Context());
    std::unique_ptr<VexlorView> view;

    Scene()
    {
        db.SetDisplay(display);
        VexlorTransaction* t = db.StartTransaction();
        std::mt19937 random(7);
        std::uniform_real_distribution<double> jitter(-0.2, 0.2);
        const int side = 224;  // 224 * 224 cells, two lines each
        for (int i = 0; i < side && t; ++i)
            for (int j = 0; j < side; ++j) {
                if ((i * side + j) * 2 >= kLines)
                    break;
                const double x = i * 1000.0 / side, y = j * 1000.0 / side;
                t->Add(std::make_unique<VexlorLine>(gp_Pnt(x, y + jitter(random), 0),
                                                    gp_Pnt(x + 3, y + 3 + jitter(random), 0)));
                t->Add(std::make_unique<VexlorLine>(gp_Pnt(x + 3, y, 0), gp_Pnt(x, y + 3, 0)));
            }
        t->Commit();
        view = std::make_unique<VexlorView>(&host);
        view->resize(kWidth, kHeight);
        view->show();
        QElapsedTimer clock;
        clock.start();
        while (view->View().IsNull() && clock.elapsed() < 10000)
            QCoreApplication::processEvents();
        view->View()->MustBeResized();
        view->View()->SetProj(0, 0, 1);
        view->View()->SetTwist(0);
    }

    // Shows `width` model units across the view, centred on the field; the first
    // pick builds the selector's trees, which is not what a move costs.
    void Zoom(double width)
    {
        view->View()->SetEye(500, 500, 1000);
        view->View()->SetAt(500, 500, 0);
        view->View()->SetSize(width);
        view->View()->Redraw();
        FindSnapPoint(*view, db, *display, QPoint(kWidth / 2, kHeight / 2), 367, std::nullopt, nullptr, 15, 15);
    }
};

std::unique_ptr<Scene> theScene;  // released before the application object

Scene& TheScene()
{
    if (!theScene)
        theScene = std::make_unique<Scene>();
    return *theScene;
}

// One move per iteration along a diagonal sweep of the view.
void SnapOneMove(benchmark::State& state, double viewWidth)
{
    Scene& scene = TheScene();
    if (scene.view->View().IsNull()) {
        state.SkipWithError("no view (is there an X display?)");
        return;
    }
    scene.Zoom(viewWidth);
    int step = 0;
    int snapped = 0, moves = 0;
    for (auto _ : state) {
        const QPoint cursor(40 + (step * 7) % (kWidth - 80), 40 + (step * 5) % (kHeight - 80));
        ++step;
        const SnapHit hit = FindSnapPoint(*scene.view, scene.db, *scene.display, cursor, 367, std::nullopt, nullptr, 15, 15);
        snapped += hit.mode != 0;
        ++moves;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["snapped_share"] = moves ? double(snapped) / moves : 0.;
}

// A working zoom: about 20 lines across the view.
void BM_SnapMove_Zoomed(benchmark::State& state) { SnapOneMove(state, 50.); }
// The whole field in the view: hundreds of lines inside the aperture.
void BM_SnapMove_FitAll(benchmark::State& state) { SnapOneMove(state, 1000.); }

BENCHMARK(BM_SnapMove_Zoomed)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_SnapMove_FitAll)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithDisplay(argc, argv, [] { theScene.reset(); });
}
