// STEP import of a generated file with many solids: reading and transferring the
// roots, then adding one shape entity per shape to a drawing in one transaction.
#include <benchmark/benchmark.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Writer.hxx>
#include <gp_Ax2.hxx>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "app/StepImport.h"
#include "database/DbClassRegistry.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorTransaction.h"
#include "database/VexlorShape.h"

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Boxes and cylinders on a grid, one root each; written once per size.
QString StepFileWith(int solids)
{
    static std::map<int, QString> made;
    auto it = made.find(solids);
    if (it != made.end())
        return it->second;
    const QString path = QDir(Folder().path()).filePath(QString("solids-%1.stp").arg(solids));
    STEPControl_Writer writer;
    for (int i = 0; i < solids; ++i) {
        const double x = 30. * (i % 40), y = 30. * (i / 40);
        if (i % 2)
            writer.Transfer(BRepPrimAPI_MakeBox(gp_Pnt(x, y, 0.), 20., 15., 10.).Shape(), STEPControl_AsIs);
        else
            writer.Transfer(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, 0.), gp::DZ()), 8., 25.).Shape(),
                            STEPControl_AsIs);
    }
    if (writer.Write(QFile::encodeName(path).constData()) != IFSelect_RetDone)
        return QString();
    made[solids] = path;
    return path;
}

void BM_StepRead(benchmark::State& state)
{
    SetStepReaderParameters();
    const QString path = StepFileWith(int(state.range(0)));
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
    const QString path = StepFileWith(int(state.range(0)));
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
