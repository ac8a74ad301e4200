#pragma once
// A drawing's text as its reader walks through it: the whole text when it is in
// memory already, or a window onto a file read a piece at a time, so that a big
// drawing's text is never held whole while its objects are made.
#include <ctime>
#include <functional>
#include <optional>
#include <string_view>

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

class DrawingTextSource {
public:
    // The whole text, held as it is.
    explicit DrawingTextSource(QByteArray text);
    // The file `path`, read `pieceBytes` at a time; Failed() when it cannot be
    // opened or is larger than `maxBytes`. `afterEachPiece` runs after each
    // piece read from the file.
    DrawingTextSource(const QString& path, qint64 maxBytes, size_t pieceBytes,
                      std::function<void()> afterEachPiece = {});
    ~DrawingTextSource();
    DrawingTextSource(const DrawingTextSource&) = delete;
    DrawingTextSource& operator=(const DrawingTextSource&) = delete;

    bool Failed() const { return failed_; }
    // Whether the file was written, truncated or replaced while it was read:
    // what was read may be a mix of two files (Failed() then too).
    bool Changed() const { return changed_; }

    // The text held now, and where it starts in the whole.
    std::string_view Window() const { return {held_.constData(), size_t(held_.size())}; }
    size_t WindowStart() const { return start_; }
    // The text at `position` of the whole, which the window holds.
    const char* At(size_t position) const { return held_.constData() + (position - start_); }
    // Whether the window runs to the end of the text.
    bool AtEnd() const { return atEnd_; }
    // The size of the whole text as it was when reading began.
    size_t Size() const { return size_; }

    // Lets go of the text before `keepFrom` and reads on, at least as much as
    // the window keeps: a long element costs a few reads, not one per piece.
    // False at the end of the text, or when reading fails or the text
    // outgrows its bound (Failed() then).
    bool More(size_t keepFrom);

    // The whole text, for a reader that needs it at once: the text held, or
    // the file read again from its start, the same file as before. Nothing
    // when it cannot be read or has changed.
    std::optional<QByteArray> TakeWhole();
    // Lets go of the text held, once nothing more is read.
    void Release() { held_ = QByteArray(); }

private:
    // What tells one state of a file from another: a file written in place
    // changes its size or times, a file put in its place has another inode.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{}, changed{};
        bool operator==(const Identity& o) const;
    };
    static std::optional<Identity> identityOf(int fd);
    // False, with Changed(), when the file is no longer as it was opened.
    bool unchanged(bool atEnd);
    ssize_t readFully(char* into, size_t size, off_t offset);

    QByteArray held_;
    size_t start_ = 0;
    size_t size_ = 0;
    bool atEnd_ = true;
    bool failed_ = false;
    int fd_ = -1;
    QString path_;
    qint64 maxBytes_ = 0;
    size_t pieceBytes_ = 0;
    off_t readTo_ = 0;  // where the next piece starts in the file
    Identity opened_;
    bool changed_ = false;
    std::function<void()> afterPiece_;
};
