#pragma once
// Writes a file so that a crash, a full disk or a power cut never destroys the
// previous good copy: the new content goes to a temporary file in the same
// folder, is synced, takes the target's name in one step, and then the folder
// is synced so that the new name itself survives a power cut. Any thread.
#include <functional>

#include <QByteArray>
#include <QString>

// On failure `error` receives the system's reason ("No space left on device").
// A link is followed and kept; the previous file's permissions carry over. The
// temporary file has no name wherever the file system allows; one that a killed
// writer left named ("drawing.vxd.dravon-save-Ab3xYz") goes at the target's next
// successful write. A failed sync of the folder fails the write with its reason,
// though the target then already holds the new content.
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

// Takes one piece of a file's content; false when it could not be written.
using FileWriter = std::function<bool(const char* data, size_t size)>;
// The same for content made as it is written: `produce` hands each piece to the
// writer and returns false to give up (the target then stays as it was). Names
// that are not UTF-8 (see FileNames.h) are written by their own bytes.
// The reason is left empty when `produce` gave up with every piece written.
bool WriteFileAtomically(const QString& path, const std::function<bool(const FileWriter&)>& produce,
                         QString* error = nullptr);

// Where a test stops a write, and a file system it stands in for.
struct AtomicWriteHooks {
    // Runs with the whole new content on disk, at the last moment the target
    // still holds the previous one.
    std::function<void()> beforeReplace;
    // As where the file system has no unnamed files: the content is written
    // under a temporary name from the start.
    bool namedTemporaryOnly = false;
    // Where no unnamed file could be made: runs each time a file was made under a
    // temporary name, before it is locked, while another writer of the same
    // target may take it for a leftover.
    std::function<void()> afterTemporaryNamed;
    // Stands in for fsync(2) of the folder once the target has its new name; it
    // gets a descriptor of the folder and sets errno when it fails.
    std::function<int(int folder)> syncFolder;
};
bool WriteFileAtomically(const QString& path, const std::function<bool(const FileWriter&)>& produce, QString* error,
                         const AtomicWriteHooks& hooks);
