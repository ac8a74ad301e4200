// Drawing files: the session reads and writes them; a whole read refreshes the
// layer drop-down and says in the command log what the file held that was left out.
#include "interaction/VexlorDocument.h"

#include <QFileInfo>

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

bool VexlorDocument::Open(const QString& fileName, QString* error)
{
    ReadNotes notes;
    if (!session_.Open(fileName, error, notes))
        return false;
    AfterOpen(notes);
    return true;
}

bool VexlorDocument::Open(DrawingReadAhead& read, QString* error)
{
    ReadNotes notes;
    if (!session_.Open(read, error, notes))
        return false;
    AfterOpen(notes);
    return true;
}

void VexlorDocument::AfterOpen(const ReadNotes& notes)
{
    RefreshLayers();
    if (const int dropped = notes.DroppedSegments())
        panes_.Line().Model().AddHistory(DroppedSegmentsMessage(session_.FileName(), dropped));
}
