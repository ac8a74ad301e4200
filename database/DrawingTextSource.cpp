/*
 * Serves a drawing's text either whole from memory or as a window onto a file that moves forward
 * as it is read. The file constructor opens the file, records its identity (device, inode, size,
 * times) and reads the first piece. Each More call drops the bytes before a position, reads on
 * with pread and checks that the descriptor still shows the recorded identity. TakeWhole instead
 * reads the file again from offset 0 through the same descriptor, checking the identity after each
 * piece and the path's inode at the end.
 */
#include "database/DrawingTextSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "support/FileNames.h"
#include "support/Files.h"

// The default atEnd_ of true makes More return false at once. The window is then the whole text
// from position 0, and the empty path_ makes TakeWhole hand it back as it is.
DrawingTextSource::DrawingTextSource(QByteArray text) : held_(std::move(text)), size_(size_t(held_.size())) {}

// pieceBytes is raised to at least 1: with 0, a More that keeps nothing would ask for zero bytes
// and never reach the end.
DrawingTextSource::DrawingTextSource(const QString& path, qint64 maxBytes, size_t pieceBytes,
                                     std::function<void()> afterEachPiece)
    : atEnd_(false), path_(path), maxBytes_(maxBytes), pieceBytes_(std::max<size_t>(pieceBytes, 1)),
      afterPiece_(std::move(afterEachPiece))
{
    qint64 size = 0;
    fd_ = OpenFileForReading(path, size);
    const std::optional<Identity> opened = fd_ >= 0 ? identityOf(fd_) : std::nullopt;
    // Setting atEnd_ as well as failed_ makes every later More return false without touching the
    // descriptor.
    if (!opened || size > maxBytes) {
        failed_ = true;
        atEnd_ = true;
        return;
    }
    opened_ = *opened;
    size_ = size_t(size);
    // Starting from position 0, this first read keeps nothing and fills the window with the first
    // piece.
    More(0);
}

DrawingTextSource::~DrawingTextSource()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool DrawingTextSource::Identity::operator==(const Identity& o) const
{
    // Times are compared to the nanosecond, so a write that leaves the size unchanged still shows
    // as a change.
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
}

std::optional<DrawingTextSource::Identity> DrawingTextSource::identityOf(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool DrawingTextSource::unchanged(bool atEnd)
{
    std::optional<Identity> now = identityOf(fd_);
    bool same = now && *now == opened_;
    // Once all is read, the name must still be the file's: another file put in
    // its place, or a file written meanwhile and moved over it, is not what was read.
    if (same && atEnd) {
        struct stat st {};
        same = ::stat(FileNameToBytes(path_).constData(), &st) == 0 && st.st_dev == opened_.device &&
               st.st_ino == opened_.inode;
    }
    if (!same) {
        changed_ = true;
        failed_ = true;
    }
    return same;
}

// pread may return fewer bytes than asked, so it is called until `size` bytes arrive. A short
// count comes back only at end of file, an interrupted call is retried, and any other error gives
// -1.
ssize_t DrawingTextSource::readFully(char* into, size_t size, off_t offset)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd_, into + got, size - got, offset + off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += size_t(n);
    }
    return ssize_t(got);
}

bool DrawingTextSource::More(size_t keepFrom)
{
    if (atEnd_ || failed_)
        return false;
    // Clamped into the window: a position before it keeps everything, and one past it drops
    // everything.
    keepFrom = std::clamp(keepFrom, start_, start_ + size_t(held_.size()));
    const size_t drop = keepFrom - start_;
    const size_t keep = size_t(held_.size()) - drop;
    if (drop > 0)
        std::memmove(held_.data(), held_.constData() + drop, keep);
    start_ = keepFrom;
    // Reads at least as much as it keeps. For example, with a 1024-byte piece and 2096 bytes kept,
    // 2096 more are read, so the window doubles.
    const size_t want = std::max(pieceBytes_, keep);
    held_.resize(qsizetype(keep + want));
    const ssize_t n = readFully(held_.data() + keep, want, readTo_);
    const size_t got = n > 0 ? size_t(n) : 0;
    if (n < 0)
        failed_ = true;
    // A short read is taken as the end of the file.
    if (n >= 0 && size_t(n) < want)
        atEnd_ = true;
    readTo_ += off_t(got);
    held_.resize(qsizetype(keep + got));
    // start_ plus the window's length equals readTo_, the total read so far.
    if (start_ + size_t(held_.size()) > size_t(maxBytes_))
        failed_ = true;  // the file grew past its bound while read
    if (!failed_)
        unchanged(atEnd_);
    if (afterPiece_)
        afterPiece_();
    // A final short piece that brought bytes still returns true, with AtEnd() now true.
    return got > 0 && !failed_;
}

std::optional<QByteArray> DrawingTextSource::TakeWhole()
{
    if (path_.isEmpty())
        return std::move(held_);
    // The window is dropped before the second read, so the two copies are never held together.
    held_ = QByteArray();
    if (fd_ < 0 || changed_)
        return std::nullopt;
    // Read again from the descriptor opened first, a piece at a time, and
    // taken only when the file stayed as it was all along.
    QByteArray whole(qsizetype(opened_.size), Qt::Uninitialized);
    size_t got = 0;
    while (got < size_t(opened_.size)) {
        const size_t want = std::min(pieceBytes_, size_t(opened_.size) - got);
        const ssize_t n = readFully(whole.data() + got, want, off_t(got));
        const bool same = n >= 0 && unchanged(false);
        if (afterPiece_)
            afterPiece_();
        // A short piece means the file shrank below its opening size.
        if (!same || size_t(n) < want)
            return std::nullopt;
        got += size_t(n);
    }
    if (!unchanged(true))
        return std::nullopt;
    return whole;
}
