#pragma once
#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>

// Writes through a temporary file in the same folder and renames it over the
// target: a crash or a full disk never destroys the previous good copy. On
// failure `error` receives the system's reason ("No space left on device").
// A link is followed and kept; the previous file's permissions carry over. The
// temporary file has no name wherever the file system allows; one that a killed
// writer left named ("drawing.vxd.dravon-save-Ab3xYz") goes at the target's next
// successful write.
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
};
bool WriteFileAtomically(const QString& path, const std::function<bool(const FileWriter&)>& produce, QString* error,
                         const AtomicWriteHooks& hooks);

// A descriptor of the file opened for reading by the name's own bytes (see
// FileNames.h), and its size; -1 when it cannot be opened or is a folder. The
// caller closes it.
int OpenFileForReading(const QString& path, qint64& size);

// The whole file, or nothing when it cannot be read or exceeds maxBytes.
std::optional<QByteArray> ReadWholeFile(const QString& path, qint64 maxBytes = qint64(1) << 31);
