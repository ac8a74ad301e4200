#pragma once
// Qt's own file selector lists its folder from a thread of its own after it
// shows, and the listing's arrival resets the name field: a name typed before
// is lost. A test types only once the folder is listed.
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSignalSpy>

#include "common/PostedEvents.h"
#include "common/TestUtil.h"

// Waits until the shown selector's folder is listed: its rows are in, or the
// model reported the folder loaded. A listing that arrived before the call and
// found the folder empty is waited for in vain, as long as the timeout: slow,
// never wrong. False when no listing was seen.
inline bool WaitForFolderListed(QFileDialog& dialog, int timeoutMs = 5000)
{
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model)
        return false;
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    const QString folder = dialog.directory().absolutePath();
    const bool listed = PumpUntil(
        [&] { return loaded.count() > 0 || model->rowCount(model->index(folder)) > 0; }, timeoutMs);
    // What the listing posted in turn (the view's and the name field's updates).
    return HandlePostedEvents() && listed;
}
