#include "database/DrawingFile.h"

#include <Standard_Failure.hxx>

#include <QDebug>
#include <algorithm>
#include <functional>
#include <pugixml.hpp>

#include "database/DbClassRegistry.h"
#include "database/DrawingTextObjects.h"
#include "database/DrawingTextSource.h"
#include "database/VexlorDatabase.h"
#include "database/XmlTreeBounds.h"
#include "support/AtomicFileWrite.h"
#include "support/FreedMemory.h"
#include "support/XmlIO.h"

namespace {

constexpr const char* RootName = "Vexlor";

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// Streams the drawing's text to `sink`; false, with the reason logged and in
// `error`, when an object cannot be written or the sink refuses the text.
bool streamDrawing(const VexlorDatabase& db, const std::function<bool(const char*, size_t)>& sink,
                   QString* error = nullptr)
{
    RegisterDbClasses();
    // Storing only reads the database; the two-way Xmlize routines take it non-const.
    auto& source = const_cast<VexlorDatabase&>(db);
    QString why;
    try {
        StreamAsXml(RootName, [&](XmlIO& io) { source.Xmlize(io); }, sink);
        return true;
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
    } catch (const Standard_Failure& e) {
        why = QString::fromUtf8(e.GetMessageString());
    }
    qWarning("Cannot write the drawing: %s", qUtf8Printable(why));
    if (error)
        *error = why;
    return false;
}

}  // namespace

std::optional<QByteArray> StoreDrawingXml(const VexlorDatabase& db)
{
    QByteArray text;
    const bool written = streamDrawing(db, [&](const char* data, size_t size) {
        // Grown by doubling: appending alone would copy the whole text for each piece.
        if (text.size() + qsizetype(size) > text.capacity())
            text.reserve(std::max(2 * text.capacity(), text.size() + qsizetype(size)));
        text.append(data, qsizetype(size));
        return true;
    });
    if (!written)
        return std::nullopt;
    return text;
}

namespace {

// Runs the read, reporting what stops it.
bool readInto(QString* error, const std::function<void()>& read)
{
    try {
        read();
    } catch (const std::exception& e) {
        return fail(error, QString::fromUtf8(e.what()));
    } catch (const Standard_Failure& e) {
        return fail(error, QString::fromUtf8(e.GetMessageString()));
    }
    return true;
}

}  // namespace

bool LoadDrawingXmlAsTree(VexlorDatabase& db, QByteArray text, const DrawingReadLimits& limits, QString* error,
                          ReadNotes* notes)
{
    RegisterDbClasses();
    if (text.size() > limits.maxFileBytes)
        return fail(error, QStringLiteral("file too large"));
    if (TreeTooBig(text.constData(), size_t(text.size()), limits.treeBytesPerTextByte, limits.treeFloorBytes))
        return fail(error, QStringLiteral("too much markup for its size"));
    pugi::xml_document doc;
    // Parsed in place: the text is ours, and a copy would double the memory.
    const pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(text.data(), size_t(text.size()), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        return fail(error, QStringLiteral("not XML: %1 at offset %2")
                               .arg(QString::fromUtf8(parsed.description()))
                               .arg(qlonglong(parsed.offset)));
    const pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != RootName)
        return fail(error, QStringLiteral("not a drawing"));
    if (NestedAtLeast(doc, limits.maxDepth))
        return fail(error, QStringLiteral("elements nested too deeply"));
    return readInto(error, [&] {
        XmlIO io(root, true, notes);
        db.Xmlize(io);
    });
}

// A drawing's objects are read a run of pairs at a time: the element tree of a
// big drawing would take several times its text. A text the pairs cannot be
// read from is parsed whole.
bool LoadDrawingText(VexlorDatabase& db, DrawingTextSource& source, const DrawingReadLimits& limits, QString* error,
                     ReadNotes* notes)
{
    RegisterDbClasses();
    DrawingTextObjects objects(source, limits, notes);
    const auto readWhole = [&] {
        std::optional<QByteArray> text = objects.TakeText();
        if (!text)
            return fail(error, QStringLiteral("cannot read the file, or it is too large"));
        return LoadDrawingXmlAsTree(db, std::move(*text), limits, error, notes);
    };
    if (!objects.Entered())
        return readWhole();
    try {
        return readInto(error, [&] { db.Read(objects); });
    } catch (const DrawingTextObjects::ReadWhole&) {
        // Nothing read so far was taken in.
        return readWhole();
    }
}

bool LoadDrawingXml(VexlorDatabase& db, QByteArray text, const DrawingReadLimits& limits, QString* error,
                    ReadNotes* notes)
{
    if (text.size() > limits.maxFileBytes)
        return fail(error, QStringLiteral("file too large"));
    DrawingTextSource source(std::move(text));
    return LoadDrawingText(db, source, limits, error, notes);
}

bool TakeReadDrawing(VexlorDatabase& db, VexlorDatabase& read, QString* error)
{
    return readInto(error, [&] { db.TakeDrawingFrom(read); });
}

bool SaveDrawingFile(const VexlorDatabase& db, const QString& path, QString* error)
{
    // Written as it is produced; the previous file stays until the whole text is in.
    QString unwritable;
    QString reason;
    const bool written = WriteFileAtomically(
        path, [&](const FileWriter& write) { return streamDrawing(db, write, &unwritable); }, &reason);
    // The file's reason when the file refused the text, else the drawing's.
    if (!written && error)
        *error = reason.isEmpty() ? unwritable : reason;
    return written;
}

bool LoadDrawingFile(VexlorDatabase& db, const QString& path, const DrawingReadLimits& limits, QString* error,
                     ReadNotes* notes)
{
    DrawingTextSource source(path, limits.maxFileBytes, limits.readPieceBytes, limits.afterEachPiece);
    const QString changed = QStringLiteral("the file changed while it was read");
    if (source.Failed())
        return fail(error, source.Changed() ? changed : QStringLiteral("cannot read the file, or it is too large"));
    const bool read = LoadDrawingText(db, source, limits, error, notes);
    // Whatever else the read found in a mix of two files is no fault of either
    // (a read that takes the drawing in has seen the file unchanged to its end).
    if (!read && source.Changed())
        return fail(error, changed);
    // The pieces of text and the element trees of the read are freed by now, most
    // of them into the heaps of its helper threads: resident, and of no use to the
    // display, which grows on the GUI thread.
    ReturnFreedMemory();
    return read;
}
