// The file name changes only with a file that was written or read whole, so SAVE
// never overwrites a file this drawing could not read.
#include "interaction/DrawingSession.h"

#include "database/DrawingFile.h"
#include "database/DrawingReadAhead.h"
#include "display/DrawingDisplay.h"
#include "display/HighlightStyles.h"
#include "support/ReadNotes.h"

namespace {

// Numbers untitled drawings from program start; never counts down.
std::atomic<int> g_drawingNumbers{0};

}  // namespace

DrawingSession::DrawingSession() : lease_(std::make_unique<GraphicDriver::Lease>())
{
    viewer_ = GraphicDriver::CreateViewer(lease_->Driver());
    context_ = new AIS_InteractiveContext(viewer_);
    SetHighlightStyles(context_);
    display_ = std::make_shared<DrawingDisplay>(context_);
    db_.SetDisplay(display_);
    number_ = ++g_drawingNumbers;
}

DrawingSession::~DrawingSession()
{
    db_.SetDisplay(nullptr);
    display_.reset();
    context_->RemoveAll(false);
    context_.Nullify();
    viewer_.Nullify();
    lease_.reset();
}

QString DrawingSession::FileName() const
{
    std::lock_guard<std::mutex> g(fileNameLock_);
    return fileName_;
}

void DrawingSession::SetFileName(const QString& name)
{
    std::lock_guard<std::mutex> g(fileNameLock_);
    fileName_ = name;
}

bool DrawingSession::Save(QString* error)
{
    return SaveTo(FileName(), error);
}

bool DrawingSession::SaveAs(const QString& fileName, QString* error)
{
    // A name the drawing could not be written under is not taken: SAVE would
    // fail there again, and closing would ask about a file that does not exist.
    if (!SaveTo(fileName, error))
        return false;
    SetFileName(fileName);
    return true;
}

bool DrawingSession::SaveTo(const QString& name, QString* error)
{
    if (name.isEmpty()) {
        if (error)
            *error = QStringLiteral("the drawing has no file name");
        return false;
    }
    // Written from the store as it stands: a commit of the worker's (or a layer
    // edit of the GUI thread's) waits until the file is written, so a save from
    // either thread never meets half a change.
    const auto store = db_.LockStoreRead();
    const uint64_t changes = db_.GetChangeCount();
    if (!SaveDrawingFile(db_, name, error))
        return false;
    savedChanges_ = changes;
    return true;
}

bool DrawingSession::Open(const QString& fileName, QString* error, ReadNotes& notes)
{
    return OpenWith(fileName, error, [&] { return LoadDrawingFile(db_, fileName, {}, error, &notes); });
}

bool DrawingSession::Open(DrawingReadAhead& read, QString* error, ReadNotes& notes)
{
    return OpenWith(read.Path(), error, [&] { return read.TakeInto(db_, error, &notes); });
}

bool DrawingSession::OpenWith(const QString& fileName, QString* error, const std::function<bool()>& load)
{
    if (db_.HasOpenTransaction()) {
        if (error)
            *error = QStringLiteral("the drawing is being changed");
        return false;  // the store is not swapped under a change
    }
    if (!load())
        return false;
    SetFileName(fileName);
    savedChanges_ = db_.GetChangeCount();
    return true;
}
