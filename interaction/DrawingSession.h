#pragma once
// What an open drawing is without its widgets: the database, the display that
// shows it in the drawing's viewer and interactive context, the graphic driver
// they draw through, the drawing's number and file name, and whether it changed
// since it was last read or written. Files are read and written here.
//
// Threads: made and destroyed on the GUI thread, which alone touches the viewer,
// the context and the display. The database has its own locks (one writer at a
// time, the store read under LockStoreRead). fileNameLock_ guards the file name,
// which any thread reads; the saved change count is an atomic; the file being
// read is the GUI thread's.
#include <AIS_InteractiveContext.hxx>
#include <Graphic3d_GraphicDriver.hxx>
#include <V3d_Viewer.hxx>

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "database/VexlorDatabase.h"
#include "interaction/GraphicDriver.h"

class DrawingDisplay;
class DrawingReadAhead;
class ReadNotes;

class DrawingSession {
public:
    DrawingSession();
    // Takes the display from the database before the context, the viewer and the
    // driver go, in that order.
    ~DrawingSession();
    DrawingSession(const DrawingSession&) = delete;
    DrawingSession& operator=(const DrawingSession&) = delete;

    VexlorDatabase& Database() { return db_; }
    const VexlorDatabase& Database() const { return db_; }
    // The database's display: set from construction to destruction. GUI thread.
    DrawingDisplay& Display() const { return *display_; }
    const Handle(AIS_InteractiveContext)& Context() const { return context_; }
    const Handle(V3d_Viewer)& Viewer() const { return viewer_; }
    const Handle(Graphic3d_GraphicDriver)& Driver() const { return lease_->Driver(); }
    // Untitled drawings are numbered from program start. Any thread.
    int Number() const { return number_; }

    // ---- the file. Any thread, with no command changing the drawing meanwhile.
    QString FileName() const;
    // False, with the reason in `error`, when there is no file name or the file
    // cannot be written; the file then stays as it was.
    bool Save(QString* error);
    // The drawing takes the name only when it was written there.
    bool SaveAs(const QString& fileName, QString* error);
    // True when the whole file was read: the drawing then holds it and takes its
    // name. Otherwise false, with the reason in `error`, and the drawing, its name
    // included, stays as it was. `notes` tells what the read left out.
    bool Open(const QString& fileName, QString* error, ReadNotes& notes);
    // The same, for the file a read ahead of this drawing read.
    bool Open(DrawingReadAhead& read, QString* error, ReadNotes& notes);
    // Changed since the drawing was made, last read or last written.
    bool IsModified() const { return db_.GetChangeCount() != savedChanges_.load(); }
    // The file being read into this drawing, from the moment its open was asked
    // for until the read ended; empty otherwise. GUI thread.
    void SetFileBeingRead(const QString& fileName) { fileBeingRead_ = fileName; }
    const QString& FileBeingRead() const { return fileBeingRead_; }

private:
    void SetFileName(const QString& name);
    bool SaveTo(const QString& name, QString* error);
    bool OpenWith(const QString& fileName, QString* error, const std::function<bool()>& load);

    // Released last: the viewer, the context and every view draw through it.
    std::unique_ptr<GraphicDriver::Lease> lease_;
    Handle(V3d_Viewer) viewer_;
    Handle(AIS_InteractiveContext) context_;
    VexlorDatabase db_;
    std::shared_ptr<DrawingDisplay> display_;  // the database's display sink
    int number_ = 0;
    mutable std::mutex fileNameLock_;
    QString fileName_;
    QString fileBeingRead_;
    // The database's change count when the drawing was last read or written.
    std::atomic<uint64_t> savedChanges_{0};
};
