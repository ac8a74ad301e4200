#include "app/StepImport.h"

#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

#include <QFile>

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
        for (int i = 1; i <= roots; ++i) {
            if (progress)
                progress(i, roots);
            reader.TransferRoot(i);
        }
        const int count = reader.NbShapes();
        shapes.reserve(size_t(count));
        for (int j = 1; j <= count; ++j) {
            const TopoDS_Shape shape = reader.Shape(j);
            if (!shape.IsNull())
                shapes.push_back(shape);
        }
    } catch (const Standard_Failure& failure) {
        if (error)
            *error = QString::fromUtf8(failure.GetMessageString());
        shapes.clear();
    }
    return shapes;
}
