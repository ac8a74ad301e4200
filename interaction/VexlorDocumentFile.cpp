// Drawing files. The file name changes only with a file that was written or read
// whole, so SAVE never overwrites a file this drawing could not read.
#include "interaction/VexlorDocument.h"

#include <QFileInfo>

#include "database/DrawingFile.h"
#include "database/DrawingReadAhead.h"
#include "interaction/LineInput.h"
#include "support/ReadNotes.h"
#include "support/Translate.h"

namespace {

// Said once for the whole file: a drawing made elsewhere may have many such polylines.
QString DroppedSegmentsMessage(const QString& fileName, int count)
{
    const QString text = count == 1 ? tr_("1 polyline segment in %1 does not join the segment before it and was left out")
                                    : tr_("%d polyline segments in %1 do not join the segment before them and were left out");
    return QString(text)
        .replace(QLatin1String("%d"), QString::number(count))
        .replace(QLatin1String("%1"), QFileInfo(fileName).fileName());
}

}  // namespace

bool VexlorDocument::Save(QString* error)
{
    return saveTo(FileName(), error);
}

bool VexlorDocument::SaveAs(const QString& fileName, QString* error)
{
    // A name the drawing could not be written under is not taken: SAVE would
    // fail there again, and closing would ask about a file that does not exist.
    if (!saveTo(fileName, error))
        return false;
    SetFileName(fileName);
    return true;
}

bool VexlorDocument::saveTo(const QString& name, QString* error)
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

bool VexlorDocument::Open(const QString& fileName, QString* error)
{
    return openWith(fileName, error, [&](ReadNotes& notes) { return LoadDrawingFile(db_, fileName, {}, error, &notes); });
}

bool VexlorDocument::Open(DrawingReadAhead& read, QString* error)
{
    return openWith(read.Path(), error, [&](ReadNotes& notes) { return read.TakeInto(db_, error, &notes); });
}

bool VexlorDocument::openWith(const QString& fileName, QString* error, const std::function<bool(ReadNotes&)>& load)
{
    if (db_.HasOpenTransaction()) {
        if (error)
            *error = QStringLiteral("the drawing is being changed");
        return false;  // the store is not swapped under a change
    }
    ReadNotes notes;
    if (!load(notes))
        return false;
    SetFileName(fileName);
    savedChanges_ = db_.GetChangeCount();
    RefreshLayers();
    if (const int dropped = notes.DroppedSegments())
        lineInput_->Model().AddHistory(DroppedSegmentsMessage(fileName, dropped));
    return true;
}
