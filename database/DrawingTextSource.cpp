#include "database/DrawingTextSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "support/Files.h"

DrawingTextSource::DrawingTextSource(QByteArray text) : held_(std::move(text)), size_(size_t(held_.size())) {}

DrawingTextSource::DrawingTextSource(const QString& path, qint64 maxBytes, size_t pieceBytes)
    : atEnd_(false), path_(path), maxBytes_(maxBytes), pieceBytes_(std::max<size_t>(pieceBytes, 1))
{
    qint64 size = 0;
    fd_ = OpenFileForReading(path, size);
    if (fd_ < 0 || size > maxBytes) {
        failed_ = true;
        atEnd_ = true;
        return;
    }
    size_ = size_t(size);
    More(0);
}

DrawingTextSource::~DrawingTextSource()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool DrawingTextSource::More(size_t keepFrom)
{
    if (atEnd_ || failed_)
        return false;
    keepFrom = std::clamp(keepFrom, start_, start_ + size_t(held_.size()));
    const size_t drop = keepFrom - start_;
    const size_t keep = size_t(held_.size()) - drop;
    if (drop > 0)
        std::memmove(held_.data(), held_.constData() + drop, keep);
    start_ = keepFrom;
    const size_t want = std::max(pieceBytes_, keep);
    held_.resize(qsizetype(keep + want));
    size_t got = 0;
    while (got < want) {
        const ssize_t n = ::read(fd_, held_.data() + keep + got, want - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failed_ = true;
        if (n == 0)
            atEnd_ = true;
        if (n <= 0)
            break;
        got += size_t(n);
    }
    held_.resize(qsizetype(keep + got));
    if (start_ + size_t(held_.size()) > size_t(maxBytes_))
        failed_ = true;  // the file grew past its bound while read
    if (failed_ || atEnd_) {
        ::close(fd_);
        fd_ = -1;
    }
    return got > 0 && !failed_;
}

std::optional<QByteArray> DrawingTextSource::TakeWhole()
{
    if (path_.isEmpty())
        return std::move(held_);
    held_ = QByteArray();
    return ReadWholeFile(path_, maxBytes_);
}
