// Saving and loading a drawing of simple line entities, against the floor of a
// bare XML parse of the same text.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <malloc.h>
#include <fstream>
#include <pugixml.hpp>
#include <string>

#include "database/DbClassRegistry.h"
#include "database/DbXml.h"
#include "database/DrawingFile.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorEntity.h"
#include "database/VexlorTransaction.h"
#include "support/XmlIO.h"

namespace {

// A line with the elements a real one writes: the entity's, then two points.
class BenchLine : public DbCloneable<BenchLine, VexlorEntity> {
public:
    void Xmlize(XmlIO& io) override
    {
        VexlorEntity::Xmlize(io);
        point(io.Child("p1"), p1);
        point(io.Child("p2"), p2);
    }
    double p1[3] = {}, p2[3] = {};

private:
    static void point(XmlIO io, double (&p)[3]) { io.Attr("x", p[0]).Attr("y", p[1]).Attr("z", p[2]); }
};

std::unique_ptr<VexlorDatabase> drawingWith(int lines)
{
    RegisterDbClasses();
    DbClassRegistry::Register<BenchLine>("BenchLine");
    auto db = std::make_unique<VexlorDatabase>();
    VexlorTransaction* t = db->StartTransaction();
    for (int i = 0; i < lines; ++i) {
        auto line = std::make_unique<BenchLine>();
        line->p1[0] = i * 0.1;
        line->p1[1] = i / 3.0;
        line->p2[0] = i * 0.7 + 1.0 / 7.0;
        line->p2[1] = -i / 9.0;
        t->Add(std::move(line));
    }
    t->Commit();
    return db;
}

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

void BM_LoadDrawing(benchmark::State& state)
{
    QByteArray text = StoreDrawingXml(*drawingWith(int(state.range(0)))).value();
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
void BM_BareParse(benchmark::State& state)
{
    QByteArray text = StoreDrawingXml(*drawingWith(int(state.range(0)))).value();
    PeakMemory peak;
    for (auto _ : state) {
        QByteArray copy = text;
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer_inplace(copy.data(), size_t(copy.size())));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
    state.counters["peak_added_MB"] = peak.addedMegabytes();
}
BENCHMARK(BM_BareParse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
