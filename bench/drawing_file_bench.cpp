// Saving and loading a generated drawing of lines and arcs, against the floor
// of a bare XML parse of the same text. The argument is the number of lines
// and arcs together (half each).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <pugixml.hpp>
#include <string>
#include <time.h>

#include <gp_Ax3.hxx>

#include "database/DbClassRegistry.h"
#include "database/DrawingFile.h"
#include "database/VexlorArc.h"
#include "database/VexlorShape.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include "database/VexlorDatabase.h"
#include "database/VexlorLine.h"
#include "database/VexlorTransaction.h"

namespace {

std::unique_ptr<VexlorDatabase> drawingWith(int entities)
{
    RegisterDbClasses();
    auto db = std::make_unique<VexlorDatabase>();
    VexlorTransaction* t = db->StartTransaction();
    for (int i = 0; i < entities; ++i) {
        // Coordinates that need all 17 digits, as real ones mostly do.
        const gp_Pnt p(i * 0.1, i / 3.0, 0);
        if (i % 2 == 0) {
            t->Add(std::make_unique<VexlorLine>(p, gp_Pnt(i * 0.7 + 1.0 / 7.0, -i / 9.0, 0)));
        } else {
            gp_Ax3 plane;
            plane.SetLocation(p);
            t->Add(std::make_unique<VexlorArc>(plane, 1.0 + i % 7 / 3.0, 0.1 * (i % 10), 3.0 + 0.01 * (i % 100)));
        }
    }
    // Fifty solids, each a drilled block: their kernel text dominates a real file's size.
    for (int i = 0; i < 50; ++i) {
        const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(i * 30.0, 0, 0), 20, 10, 5).Shape();
        const TopoDS_Shape hole =
            BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(i * 30.0 + 10, 5, -1), gp::DZ()), 2 + i % 3, 7).Shape();
        t->Add(std::make_unique<VexlorShape>(BRepAlgoAPI_Cut(block, hole).Shape()));
    }
    t->Commit();
    return db;
}

QByteArray fileOf(int entities) { return StoreDrawingXml(*drawingWith(entities)).value(); }

// Peak resident memory a benchmark adds: the kernel's high-water mark is reset
// to the current size first, then read after the runs.
double statusMegabytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::strlen(field))) / 1024.0;
    return 0;
}
struct PeakMemory {
    PeakMemory()
    {
        malloc_trim(0);  // memory freed by the set-up would otherwise hide the runs' own
        std::ofstream("/proc/self/clear_refs") << "5";
        start = statusMegabytes("VmRSS:");
    }
    double addedMegabytes() const { return statusMegabytes("VmHWM:") - start; }
    double start;
};

// The whole save: the text, then the file written and flushed to disk.
void BM_SaveDrawing(benchmark::State& state)
{
    auto db = drawingWith(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.vxd");
    qint64 bytes = 0;
    PeakMemory peak;
    for (auto _ : state) {
        if (!SaveDrawingFile(*db, path))
            state.SkipWithError("save failed");
        bytes += QFileInfo(path).size();
    }
    state.SetBytesProcessed(bytes);
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1 << 20);
    state.counters["peak_added_MB"] = peak.addedMegabytes();
}
BENCHMARK(BM_SaveDrawing)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);

// The text alone, without the disk.
void BM_StoreDrawingText(benchmark::State& state)
{
    auto db = drawingWith(int(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state)
        bytes += StoreDrawingXml(*db).value().size();
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_StoreDrawingText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_LoadDrawing(benchmark::State& state)
{
    const QByteArray text = fileOf(int(state.range(0)));
    VexlorDatabase db;
    PeakMemory peak;
    for (auto _ : state) {
        if (!LoadDrawingXml(db, text))
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
    state.counters["objects"] = db.GetCount();
    state.counters["peak_added_MB"] = peak.addedMegabytes();
}
BENCHMARK(BM_LoadDrawing)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);

// The floor: pugixml parsing the same text (copied, as the loader's is).
void bareParse(const QByteArray& text)
{
    QByteArray copy = text;
    pugi::xml_document doc;
    benchmark::DoNotOptimize(doc.load_buffer_inplace(copy.data(), size_t(copy.size())));
}

void BM_BareParse(benchmark::State& state)
{
    const QByteArray text = fileOf(int(state.range(0)));
    PeakMemory peak;
    for (auto _ : state)
        bareParse(text);
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
    state.counters["peak_added_MB"] = peak.addedMegabytes();
}
BENCHMARK(BM_BareParse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);

// This thread's processor time in seconds: unlike the wall clock, it does not
// count the time other programs on a busy machine take.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double wallSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Load time over bare-parse time in processor time, the two run by turns so
// that a busy machine slows both alike; the reported time is the load's. The
// load goes into a new database, as opening a drawing does (BM_LoadDrawing
// replaces one, and so also frees the old objects). The reading thread's time
// leaves out what the load does on other cores (the solids are decoded
// on all of them); `wall_ratio` is the same over the wall clock.
void BM_LoadOverBareParse(benchmark::State& state)
{
    const QByteArray text = fileOf(int(state.range(0)));
    double loadSeconds = 0, parseSeconds = 0, loadWall = 0, parseWall = 0;
    for (auto _ : state) {
        auto db = std::make_unique<VexlorDatabase>();
        const double start = threadSeconds(), startWall = wallSeconds();
        bareParse(text);
        const double parsed = threadSeconds(), parsedWall = wallSeconds();
        if (!LoadDrawingXml(*db, text))
            state.SkipWithError("load failed");
        const double loaded = threadSeconds(), loadedWall = wallSeconds();
        db.reset();
        parseSeconds += parsed - start;
        loadSeconds += loaded - parsed;
        parseWall += parsedWall - startWall;
        loadWall += loadedWall - parsedWall;
        state.SetIterationTime(loaded - parsed);
    }
    state.counters["ratio"] = parseSeconds > 0 ? loadSeconds / parseSeconds : 0;
    state.counters["wall_ratio"] = parseWall > 0 ? loadWall / parseWall : 0;
    state.counters["parse_ms"] = 1e3 * parseSeconds / double(state.iterations());
}
BENCHMARK(BM_LoadOverBareParse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
