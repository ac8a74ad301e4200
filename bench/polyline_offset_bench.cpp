// Offsetting a polyline. Crossings, nearby segments and touching ends are
// found through a spatial index, so the time should grow as n log n.
#include <benchmark/benchmark.h>

#include "database/VexlorPolyLine.h"

namespace {

// Segments 2 wide and 3 high, up and down in turn.
VexlorPolyLine ZigZag(int segments)
{
    VexlorPolyLine p;
    for (int i = 0; i < segments; ++i)
        p.AddSegment(gp_Pnt(i * 2.0, (i % 2) * 3.0, 0), gp_Pnt((i + 1) * 2.0, ((i + 1) % 2) * 3.0, 0));
    return p;
}

void OffsetZigZag(benchmark::State& state, double distance)
{
    const VexlorPolyLine p = ZigZag(int(state.range(0)));
    size_t pieces = 0;
    for (auto _ : state) {
        EntityList result = p.Offset(distance);
        pieces = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["results"] = double(pieces);
    state.SetComplexityN(state.range(0));
}

// Every offset segment meets only its neighbours.
void BM_OffsetZigZag(benchmark::State& state) { OffsetZigZag(state, 0.5); }
BENCHMARK(BM_OffsetZigZag)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Far enough that the inner corners' offsets cross each other and are cut
// back: every crossing and distance check has work to do.
void BM_OffsetZigZagDeep(benchmark::State& state) { OffsetZigZag(state, 2.5); }
BENCHMARK(BM_OffsetZigZagDeep)->Arg(500)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
