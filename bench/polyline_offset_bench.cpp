// Offsetting a polyline: every crossing search is pairwise, so the cost grows
// with the square of the segment count.
#include <benchmark/benchmark.h>

#include "database/VexlorPolyLine.h"

namespace {

VexlorPolyLine ZigZag(int segments)
{
    VexlorPolyLine p;
    for (int i = 0; i < segments; ++i)
        p.AddSegment(gp_Pnt(i * 2.0, (i % 2) * 3.0, 0), gp_Pnt((i + 1) * 2.0, ((i + 1) % 2) * 3.0, 0));
    return p;
}

void BM_OffsetZigZag(benchmark::State& state)
{
    const VexlorPolyLine p = ZigZag(int(state.range(0)));
    size_t pieces = 0;
    for (auto _ : state) {
        EntityList result = p.Offset(0.5);
        pieces = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["results"] = double(pieces);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OffsetZigZag)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
