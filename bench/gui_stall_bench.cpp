// How long the GUI thread stays busy while long work runs through the real
// program: a 10 ms timer ticks on the GUI thread, and the longest gap between two
// ticks is the longest time the window could not repaint or react. Each case
// reports that gap (stall_ms) and the wall time of the whole work.
// Needs a display: run it under xvfb-run.
#include <benchmark/benchmark.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "BenchKit.h"
#include "BenchProgram.h"
#include "StallMeter.h"
#include "app/Vexlor.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorLine.h"
#include "database/VexlorShape.h"
#include "database/VexlorTransaction.h"
#include "display/DrawingDisplay.h"
#include "interaction/LineInput.h"
#include "interaction/VexlorDocument.h"

namespace {

// Chooses `path` in the next file selector that opens.
std::unique_ptr<QTimer> AnswerFileSelector(const QString& path)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(5);
    QTimer* raw = timer.get();
    QObject::connect(raw, &QTimer::timeout, [raw, path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        raw->stop();
        const QFileInfo info(path);
        dialog->setDirectory(info.absolutePath());
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(info.fileName());
        static_cast<QDialog*>(dialog)->accept();
    });
    timer->start();
    return timer;
}

void Pump(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The program's main window, its first events handled.
struct Program {
    Program() : window(StartMainWindow()) {}
    VexlorDocument* NewDrawing()
    {
        window->NewDrawing();
        VexlorDocument* doc = window->GetDrawings().back().get();
        Pump(100);
        return WaitIdle(*doc) ? doc : nullptr;
    }
    // The same, the benchmark ended with the reason when there is none.
    VexlorDocument* NewDrawing(benchmark::State& state)
    {
        VexlorDocument* doc = NewDrawing();
        if (!doc)
            state.SkipWithError("no drawing");
        return doc;
    }
    std::unique_ptr<Vexlor> window;
};

struct Stall {
    double longestMs = 0;  // the longest gap between the timer's ticks
    double endedAtMs = 0;  // when that gap ended, from the start
    double wallMs = 0;     // from the start until done returned
};

// Runs `start`, lets the event loop run 50 ms, then `done`: the GUI thread's
// longest stall meanwhile, by a 10 ms timer.
Stall MeasureStall(const std::function<void()>& start, const std::function<void()>& done)
{
    StallMeter meter;
    QElapsedTimer clock;
    clock.start();
    meter.Start();
    start();
    Pump(50);
    done();
    Stall stall;
    stall.wallMs = double(clock.nsecsElapsed()) / 1e6;
    stall.longestMs = meter.Stop();
    stall.endedAtMs = meter.LongestEndedAt();
    return stall;
}

// The stall's figures as the benchmark's counters and time.
void Report(benchmark::State& state, const Stall& stall)
{
    state.counters["stall_ms"] = stall.longestMs;
    state.counters["stall_ended_at_ms"] = stall.endedAtMs;
    state.counters["work_ms"] = stall.wallMs;
    state.SetIterationTime(stall.wallMs / 1e3);
}

// Adds the entities in one committed transaction; their ids.
std::vector<int> AddEntities(VexlorDocument& doc, int count, const std::function<std::unique_ptr<VexlorEntity>(int)>& make)
{
    std::vector<int> ids;
    VexlorTransaction* t = doc.GetDatabase().StartTransaction();
    for (int i = 0; i < count; ++i)
        ids.push_back(t->Add(make(i)));
    t->Commit();
    return ids;
}

// Selects the entities in the view, as picking each would.
void SelectInView(VexlorDocument& doc, const std::vector<int>& ids)
{
    for (int id : ids)
        doc.Context()->AddOrRemoveSelected(doc.GetDisplay().OwnerOf(id), false);
    Pump(50);
}

// Until the command waiting on the drawing's worker asks for objects.
void WaitForSelectionRequest(VexlorDocument& doc)
{
    while (!doc.ReadInputFlags().selectionMode)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Types the macro into the drawing's command line and measures the GUI thread's
// longest stall until `done` returns.
void MeasureMacro(benchmark::State& state, VexlorDocument& doc, const QString& macro, const std::function<void()>& done)
{
    Report(state, MeasureStall([&] { doc.GetLineInput().Model().SendMacro(macro); }, done));
}

// File › Open of `path` as the menu entry runs it on the GUI thread, measured
// until the opened drawing is idle, drawn and pickable.
void MeasureOpen(benchmark::State& state, const QString& path, bool drawingBefore)
{
    for (auto _ : state) {
        Program program;
        if (drawingBefore)
            program.NewDrawing();  // the process set up its GL drawing before
        auto answer = AnswerFileSelector(path);
        const auto open = [&] { QTimer::singleShot(0, [&] { program.window->OpenDrawing(); }); };
        const auto opened = [&] {
            VexlorDocument* doc = nullptr;
            while (!doc || doc->FileName().isEmpty()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                if (!program.window->GetDrawings().empty())
                    doc = program.window->GetDrawings().back().get();
            }
            WaitIdle(*doc);
        };
        Report(state, MeasureStall(open, opened));
    }
}

void BM_StallOpenLines(benchmark::State& state)
{
    MeasureOpen(state, DrawingOfLines(int(state.range(0))), state.range(1) != 0);
}
// Arguments: lines, and whether the program showed a drawing before (1).
BENCHMARK(BM_StallOpenLines)->Args({150000, 0})->Args({150000, 1})->Args({1000000, 1})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A drawing of solids, each a shape of its own in the file, a drawing shown
// before: 0 for 200 bottles as MANYBOTTLES places them, 1 for the 1,000 solids
// STEPIN makes of the benchmarks' STEP file.
void BM_StallOpenSolids(benchmark::State& state)
{
    const QString path = state.range(0) != 0 ? DrawingOfStepSolids(1000) : DrawingOfBottles(200);
    if (path.isEmpty()) {
        state.SkipWithError("could not write the drawing");
        return;
    }
    MeasureOpen(state, path, true);
}
BENCHMARK(BM_StallOpenSolids)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A command line typed into a new drawing, measured until its worker is idle,
// everything it added is drawn and pickable, and the redraw posted after it ran.
void MeasureTypedLine(benchmark::State& state, const QString& macro, const QString& answerFile = QString())
{
    for (auto _ : state) {
        Program program;
        VexlorDocument* doc = program.NewDrawing(state);
        if (!doc)
            return;
        std::unique_ptr<QTimer> answer = answerFile.isEmpty() ? nullptr : AnswerFileSelector(answerFile);
        MeasureMacro(state, *doc, macro, [&] {
            WaitIdle(*doc);
            Pump(50);  // the redraw posted after the command
        });
        state.counters["entities"] = double(doc->GetDatabase().GetCount());
    }
}

// STEPIN typed at the command line; the reading runs on the drawing's worker.
void BM_StallStepIn(benchmark::State& state)
{
    MeasureTypedLine(state, QStringLiteral("STEPIN<CR>"), StepFileOfSolids(int(state.range(0))));
}
BENCHMARK(BM_StallStepIn)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// UNION of overlapping boxes selected beforehand, typed at the command line.
void BM_StallUnion(benchmark::State& state)
{
    const int solids = int(state.range(0));
    for (auto _ : state) {
        Program program;
        VexlorDocument* doc = program.NewDrawing(state);
        if (!doc)
            return;
        const std::vector<int> ids = AddEntities(*doc, solids, [](int i) {
            return std::make_unique<VexlorShape>(
                BRepPrimAPI_MakeBox(gp_Pnt(7. * (i % 10), 7. * (i / 10), 0), 10., 10., 10.).Shape());
        });
        // UNION asks for the solids: they are picked while it waits, then Enter.
        doc->GetLineInput().Model().SendMacro(QStringLiteral("UNION<CR>"));
        WaitForSelectionRequest(*doc);
        SelectInView(*doc, ids);

        MeasureMacro(state, *doc, QStringLiteral("<CR>"), [&] {
            // The command asks for the next solids once the union is committed.
            while (doc->ReadInputFlags().selectionMode)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            WaitForSelectionRequest(*doc);
        });
        state.counters["entities"] = double(doc->GetDatabase().GetCount());
        doc->GetLineInput().Model().SendMacro(QStringLiteral("<CR>"));
        WaitIdle(*doc);
    }
}
BENCHMARK(BM_StallUnion)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ERASE of many lines selected beforehand, typed at the command line: measured
// until the erase is committed and the command asks for more.
void BM_StallErase(benchmark::State& state)
{
    const int lines = int(state.range(0));
    for (auto _ : state) {
        Program program;
        VexlorDocument* doc = program.NewDrawing(state);
        if (!doc)
            return;
        const std::vector<int> ids = AddEntities(*doc, lines, [](int i) {
            return std::make_unique<VexlorLine>(gp_Pnt(i % 200, i / 200, 0), gp_Pnt(i % 200 + 0.5, i / 200, 0));
        });
        WaitIdle(*doc);
        SelectInView(*doc, ids);

        MeasureMacro(state, *doc, QStringLiteral("ERASE<CR>"), [&] { WaitForSelectionRequest(*doc); });
        int erased = 0;
        for (int id : ids)
            erased += doc->GetDatabase().GetObjectPtr(id)->IsErased() ? 1 : 0;
        state.counters["erased"] = erased;
        doc->GetLineInput().Model().SendMacro(QStringLiteral("<CR>"));
        WaitIdle(*doc);
    }
}
BENCHMARK(BM_StallErase)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The layer of many lines turned off, then on again, as its bulb in the layers
// drop-down does: measured until the view shows the change and every line is
// pickable again.
void BM_StallLayerOffOn(benchmark::State& state)
{
    const int lines = int(state.range(0));
    for (auto _ : state) {
        Program program;
        VexlorDocument* doc = program.NewDrawing(state);
        if (!doc)
            return;
        AddEntities(*doc, lines, [](int i) {
            return std::make_unique<VexlorLine>(gp_Pnt(i % 1000, i / 1000, 0), gp_Pnt(i % 1000 + 0.5, i / 1000 + 0.5, 0));
        });
        WaitIdle(*doc);
        for (const bool on : {false, true}) {
            const Stall stall = MeasureStall(
                [doc, on] { QTimer::singleShot(0, [doc, on] { doc->SetLayerFlags(QStringLiteral("0"), on, false); }); },
                [doc] { WaitIdle(*doc); });
            state.counters[on ? "on_stall_ms" : "off_stall_ms"] = stall.longestMs;
            state.counters[on ? "on_work_ms" : "off_work_ms"] = stall.wallMs;
        }
        state.SetIterationTime(state.counters["off_stall_ms"] / 1e3);
    }
}
BENCHMARK(BM_StallLayerOffOn)->Arg(150000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// MANYBOTTLES typed at the command line: 200 bottles built, added and shown.
void BM_StallManyBottles(benchmark::State& state) { MeasureTypedLine(state, QStringLiteral("MANYBOTTLES<CR>")); }
BENCHMARK(BM_StallManyBottles)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithDisplay(argc, argv);
}
