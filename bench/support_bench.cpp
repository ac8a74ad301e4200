/*
 * Times two support routines: formatting a double and parsing it back, and a gzip
 * compress-then-decompress round trip.
 */
#include <benchmark/benchmark.h>

#include "support/Compression.h"
#include "support/Numbers.h"

static void BM_FormatParseDouble(benchmark::State& state)
{
    double v = 1.0 / 3.0;
    for (auto _ : state) {
        auto text = FormatDouble(v);
        benchmark::DoNotOptimize(ParseDouble(text));
    }
}
BENCHMARK(BM_FormatParseDouble);

static void BM_GzipRoundTrip(benchmark::State& state)
{
    // Each copy is 21 bytes, so the two arguments give 21,000 and 2,100,000 bytes of input.
    QByteArray text = QByteArray("Ve 1 2 3\n0 0 0 1 0 0\n").repeated(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(GzipDecompress(GzipCompress(text)));
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_GzipRoundTrip)->Arg(1000)->Arg(100000);

BENCHMARK_MAIN();
