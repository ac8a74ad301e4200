/*
 * Makes the benchmarks' inputs and takes their measurements. Each generated file goes through
 * WrittenOnce, which writes it into BenchFolder's temporary directory the first time its name is
 * asked for and returns the cached path after that. The drawing writers fill a database in one
 * transaction, commit it, save it and then trim the heap. DrawingOfStepSolids first writes a STEP
 * file of boxes and cylinders and then turns that file into a drawing. RunBenchmarksWithDisplay
 * creates the QApplication before any benchmark runs.
 */
#include "BenchKit.h"

#include <benchmark/benchmark.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Writer.hxx>
#include <V3d_View.hxx>
#include <gp_Ax2.hxx>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <fstream>
#include <malloc.h>
#include <map>
#include <vector>
#include <memory>
#include <string>

#include "app/StepImport.h"
#include "commands/BottleCommands.h"
#include "commands/SampleBottle.h"
#include "database/DbClassRegistry.h"
#include "database/DrawingFile.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorLine.h"
#include "database/VexlorShape.h"
#include "database/VexlorTransaction.h"
#include "interaction/VexlorView.h"

long ResidentKb()
{
    // Linux only. The result is 0 when the file cannot be read or has no VmRSS line; std::stol
    // skips the spaces and stops at " kB".
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::stol(line.substr(6));
    return 0;
}

double StillFrameMs(VexlorView& view)
{
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer clock;
        clock.start();
        view.View()->Redraw();
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    // Moves the third smallest of the five times to index 2, which is the median: {9,3,5,4,7}
    // gives 5.
    std::nth_element(ms.begin(), ms.begin() + 2, ms.end());
    return ms[2];
}

QString WrittenOnce(const QString& name, const std::function<bool(const QString& path)>& write)
{
    // Keyed by file name. A failed write is not stored, so a later call with that name tries
    // again.
    static std::map<QString, QString> made;
    auto it = made.find(name);
    if (it != made.end())
        return it->second;
    const QString path = BenchFolder().filePath(name);
    if (!write(path))
        return QString();
    made[name] = path;
    return path;
}

namespace {

// A drawing of one solid entity per shape, saved to `path`.
bool SaveDrawingOfShapes(const std::vector<TopoDS_Shape>& shapes, const QString& path)
{
    if (shapes.empty())
        return false;
    {
        RegisterDbClasses();
        VexlorDatabase db;
        VexlorTransaction* t = db.StartTransaction();
        for (const TopoDS_Shape& shape : shapes)
            t->Add(std::make_unique<VexlorShape>(shape));
        t->Commit();
        if (!SaveDrawingFile(db, path))
            return false;
    }
    malloc_trim(0);
    return true;
}

}  // namespace

QTemporaryDir& BenchFolder()
{
    // Created on the first call; its destructor removes the folder at process exit.
    static QTemporaryDir dir;
    return dir;
}

bool WriteDrawingOfLines(int lines, const QString& path)
{
    {
        RegisterDbClasses();
        VexlorDatabase db;
        VexlorTransaction* t = db.StartTransaction();
        for (int i = 0; i < lines; ++i) {
            // Line i starts at (i % 1000, i / 1000). For example, i = 2345 runs from (345, 2) to
            // (345.5, 2.5).
            const gp_Pnt p(i % 1000, i / 1000, 0);
            t->Add(std::make_unique<VexlorLine>(p, gp_Pnt(p.X() + 0.5, p.Y() + 0.5, 0)));
        }
        t->Commit();
        if (!SaveDrawingFile(db, path))
            return false;
    }
    malloc_trim(0);  // what the drawing took is not left to the measured work
    return true;
}

QString DrawingOfLines(int lines)
{
    return WrittenOnce(QString("lines-%1.vxd").arg(lines),
                       [lines](const QString& path) { return WriteDrawingOfLines(lines, path); });
}

QString StepFileOfSolids(int solids)
{
    return WrittenOnce(QString("solids-%1.stp").arg(solids), [solids](const QString& path) {
        STEPControl_Writer writer;
        for (int i = 0; i < solids; ++i) {
            // 40 solids a row, 30 units apart. For example, i = 41 is at (30, 30); odd i gives a
            // 20×15×10 box and even i an upright cylinder of radius 8 and height 25.
            const double x = 30. * (i % 40), y = 30. * (i / 40);
            if (i % 2)
                writer.Transfer(BRepPrimAPI_MakeBox(gp_Pnt(x, y, 0.), 20., 15., 10.).Shape(), STEPControl_AsIs);
            else
                writer.Transfer(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, 0.), gp::DZ()), 8., 25.).Shape(),
                                STEPControl_AsIs);
        }
        // encodeName turns the path into file-system bytes. Only IFSelect_RetDone counts as
        // written.
        return writer.Write(QFile::encodeName(path).constData()) == IFSelect_RetDone;
    });
}

QString DrawingOfBottles(int count)
{
    return WrittenOnce(QString("bottles-%1.vxd").arg(count), [count](const QString& path) {
        return SaveDrawingOfShapes(PlaceCopiesAtRandom(BuildSampleBottle(50., 70., 30.), count), path);
    });
}

QString DrawingOfStepSolids(int count)
{
    // The STEP file is cached under its own name. If it could not be written, no drawing is
    // attempted.
    const QString step = StepFileOfSolids(count);
    if (step.isEmpty())
        return QString();
    return WrittenOnce(QString("step-solids-%1.vxd").arg(count), [step](const QString& path) {
        SetStepReaderParameters();
        return SaveDrawingOfShapes(ReadStepShapes(step), path);
    });
}

int RunBenchmarksWithDisplay(int argc, char** argv, const std::function<void()>& beforeExit)
{
    // Set before QApplication is constructed, since that is when the platform is chosen; an unset
    // or empty variable means X11.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    // Runs after QApplication has taken Qt's own options out of argv; Initialize then takes the
    // benchmark flags.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs while the QApplication still exists.
    if (beforeExit)
        beforeExit();
    return 0;
}
