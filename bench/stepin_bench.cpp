// STEP import of a generated file with many solids: reading and transferring the
// roots, then adding one shape entity per shape to a drawing in one transaction.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <memory>

#include "BenchKit.h"
#include "app/StepImport.h"
#include "database/DbClassRegistry.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorShape.h"
#include "database/VexlorTransaction.h"

namespace {

void BM_StepRead(benchmark::State& state)
{
    SetStepReaderParameters();
    const QString path = StepFileOfSolids(int(state.range(0)));
    if (path.isEmpty()) {
        state.SkipWithError("could not write the STEP file");
        return;
    }
    size_t shapes = 0;
    for (auto _ : state)
        shapes = ReadStepShapes(path).size();
    state.counters["shapes"] = double(shapes);
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1 << 20);
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_StepRead)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2);

// What STEPIN does after the file selector, without a display.
void BM_StepInToDrawing(benchmark::State& state)
{
    RegisterDbClasses();
    SetStepReaderParameters();
    const QString path = StepFileOfSolids(int(state.range(0)));
    for (auto _ : state) {
        VexlorDatabase db;
        const auto shapes = ReadStepShapes(path);
        VexlorTransaction* t = db.StartTransaction();
        for (const TopoDS_Shape& shape : shapes)
            t->Add(std::make_unique<VexlorShape>(shape));
        t->Commit();
        benchmark::DoNotOptimize(db.GetCount());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_StepInToDrawing)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
