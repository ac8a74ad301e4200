#include "app/StepImport.h"

#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>

#include <QFile>

#include <algorithm>
#include <mutex>

namespace {

// The reader's parameters and its translation tables are process-wide: one
// reader at a time, whichever drawing imports.
std::mutex& stepLock()
{
    static std::mutex lock;
    return lock;
}

}  // namespace

void SetStepReaderParameters()
{
    std::lock_guard<std::mutex> g(stepLock());
    STEPControl_Controller::Init();
    Interface_Static::SetIVal("read.step.assembly.level", 4);
    Interface_Static::SetIVal("read.step.shape.repr", 2);
}

namespace {

// A shape with at least a vertex: something to show.
bool HasGeometry(const TopoDS_Shape& shape)
{
    return !shape.IsNull() && TopExp_Explorer(shape, TopAbs_VERTEX).More();
}

// Transfers root i of the reader and returns the shapes it gave.
std::vector<TopoDS_Shape> TransferRoot(STEPControl_Reader& reader, int i)
{
    const int before = reader.NbShapes();
    reader.TransferRoot(i);
    std::vector<TopoDS_Shape> shapes;
    for (int j = before + 1; j <= reader.NbShapes(); ++j)
        shapes.push_back(reader.Shape(j));
    return shapes;
}

bool HasGeometry(const std::vector<TopoDS_Shape>& shapes)
{
    return std::any_of(shapes.begin(), shapes.end(), [](const TopoDS_Shape& s) { return HasGeometry(s); });
}

// At "read.step.assembly.level" 4 the kernel transfers a root whose geometry
// sits in an assembly (NEXT_ASSEMBLY_USAGE_OCCURRENCE, CONTEXT_DEPENDENT_SHAPE_
// REPRESENTATION) to an empty compound. At level 1 ("all") the same root gives
// its parts, placed. Those roots are read again at that level; the program's
// parameters are back in place afterwards.
void TransferAgainWithEveryLevel(const QString& path, const std::vector<int>& roots,
                                 std::vector<std::vector<TopoDS_Shape>>& shapesByRoot)
{
    const int level = Interface_Static::IVal("read.step.assembly.level");
    struct Restore {
        int level;
        ~Restore() { Interface_Static::SetIVal("read.step.assembly.level", level); }
    } restore{level};
    Interface_Static::SetIVal("read.step.assembly.level", 1);
    STEPControl_Reader reader;
    if (reader.ReadFile(QFile::encodeName(path).constData()) != IFSelect_RetDone)
        return;
    const int count = reader.NbRootsForTransfer();
    for (int i : roots)
        if (i <= count)
            shapesByRoot[size_t(i - 1)] = TransferRoot(reader, i);
}

}  // namespace

std::vector<TopoDS_Shape> ReadStepShapes(const QString& path, const StepProgressFn& progress, QString* error)
{
    std::vector<TopoDS_Shape> shapes;
    std::lock_guard<std::mutex> g(stepLock());
    try {
        OCC_CATCH_SIGNALS
        STEPControl_Reader reader;
        // After a failed read the reader has no model, and asking it for roots crashes.
        if (reader.ReadFile(QFile::encodeName(path).constData()) != IFSelect_RetDone) {
            if (error)
                *error = QStringLiteral("not a readable STEP file");
            return shapes;
        }
        const int roots = reader.NbRootsForTransfer();
        std::vector<std::vector<TopoDS_Shape>> shapesByRoot(size_t(std::max(roots, 0)));
        std::vector<int> empty;
        for (int i = 1; i <= roots; ++i) {
            if (progress)
                progress(i, roots);
            shapesByRoot[size_t(i - 1)] = TransferRoot(reader, i);
            if (!HasGeometry(shapesByRoot[size_t(i - 1)]))
                empty.push_back(i);
        }
        if (!empty.empty())
            TransferAgainWithEveryLevel(path, empty, shapesByRoot);
        // A shape without geometry would be an entity nobody can see or pick.
        for (const auto& rootShapes : shapesByRoot)
            for (const TopoDS_Shape& shape : rootShapes)
                if (HasGeometry(shape))
                    shapes.push_back(shape);
    } catch (const Standard_Failure& failure) {
        if (error)
            *error = QString::fromUtf8(failure.GetMessageString());
        shapes.clear();
    }
    return shapes;
}
