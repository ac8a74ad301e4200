#pragma once
// The drawing file "*.vxd": a whole drawing as one XML document with the root
// "Vexlor". Saving never destroys the previous file; loading changes nothing
// unless the whole file was read.
#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>

class DrawingTextSource;
class ReadNotes;
class VexlorDatabase;

// What a file may cost to read. Hostile or broken input fails cleanly within
// these bounds instead of exhausting memory or the stack.
struct DrawingReadLimits {
    qint64 maxFileBytes = qint64(1) << 30;
    int maxDepth = 256;  // element nesting; real drawings stay below 15
    // The parsed tree may take this many bytes per byte of text (estimated
    // from the markup before parsing), and always at least treeFloorBytes.
    qint64 treeBytesPerTextByte = 8;
    qint64 treeFloorBytes = qint64(64) << 20;
    // A file is read this many bytes at a time: its text is never held whole
    // unless the document has to be parsed whole.
    size_t readPieceBytes = size_t(1) << 20;
    // Runs after each piece read from a file: where a test changes the file.
    std::function<void()> afterEachPiece;
};

// Every reader below reports what it had to leave out of a drawing it read
// (support/ReadNotes.h) to `notes`, if given; a read that fails may have added
// to them too.

// The file's text, or nothing when an object cannot be written.
std::optional<QByteArray> StoreDrawingXml(const VexlorDatabase& db);
// False, with the database untouched, when the text is not a whole drawing.
// `error` receives the reason for logs and tests.
bool LoadDrawingXml(VexlorDatabase& db, QByteArray text, const DrawingReadLimits& limits = {},
                    QString* error = nullptr, ReadNotes* notes = nullptr);

// The same, from a text held whole or read from a file a piece at a time.
bool LoadDrawingText(VexlorDatabase& db, DrawingTextSource& source, const DrawingReadLimits& limits = {},
                     QString* error = nullptr, ReadNotes* notes = nullptr);

// The same, with the document parsed whole into one element tree: what
// LoadDrawingXml falls back to for a text it cannot read pair by pair, and the
// reference the tests and the fuzzer hold that reading to.
bool LoadDrawingXmlAsTree(VexlorDatabase& db, QByteArray text, const DrawingReadLimits& limits = {},
                          QString* error = nullptr, ReadNotes* notes = nullptr);

// Takes the drawing that LoadDrawingFile read into `read` into `db`, as if it had
// been read there; false, with both untouched, while `db` is being changed.
bool TakeReadDrawing(VexlorDatabase& db, VexlorDatabase& read, QString* error = nullptr);

// Written through a temporary file and a rename. On failure `error` receives
// the reason: the system's ("No space left on device"), or the object that
// cannot be written.
bool SaveDrawingFile(const VexlorDatabase& db, const QString& path, QString* error = nullptr);
// Fails with "the file changed while it was read" when the file is written to
// or replaced while it is read: what was read may be a mix of two files.
bool LoadDrawingFile(VexlorDatabase& db, const QString& path, const DrawingReadLimits& limits = {},
                     QString* error = nullptr, ReadNotes* notes = nullptr);
