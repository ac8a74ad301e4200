#include "support/Files.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "support/FileNames.h"

namespace {

// Asks for the pages of a big buffer about to be written in one go: touched
// one by one, a page at a time, they cost a fault each, and in a virtual
// machine faults are dear. Nothing happens where the kernel cannot.
void prefault(char* data, qint64 size)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr uintptr_t page = 4096;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + uintptr_t(size)) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)size;
#endif
}

// The mode a new file gets: 0666 less this process's umask (read, not set: other
// threads may be creating files meanwhile).
mode_t NewFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(0666 & ~mask);
            }
    return 0644;
}

// What QSaveFile does, for a name QFile cannot spell: a temporary file beside the
// target with the target's permissions, flushed to disk, then renamed over it.
bool WriteByBytes(const QByteArray& target, const std::function<bool(const FileWriter&)>& produce, QString& error)
{
    const auto failed = [&] {
        error = qt_error_string(errno);
        return false;
    };
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failed();
    struct stat st {};
    const mode_t mode = ::stat(target.constData(), &st) == 0 ? mode_t(st.st_mode & 07777) : NewFileMode();
    const FileWriter write = [fd, &failed](const char* data, size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(fd, data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = EIO;
                return failed();
            }
            data += n;
            size -= size_t(n);
        }
        return true;
    };
    bool ok = (::fchmod(fd, mode) == 0 || failed()) && produce(write) && (::fsync(fd) == 0 || failed());
    ok = (::close(fd) == 0 || failed()) && ok;
    ok = ok && (::rename(temporary.constData(), target.constData()) == 0 || failed());
    if (!ok)
        ::unlink(temporary.constData());
    return ok;
}

}  // namespace

bool WriteFileAtomically(const QString& path, const std::function<bool(const FileWriter&)>& produce, QString* error)
{
    QString reason;
    const auto done = [&](bool ok) {
        if (!ok && error)
            *error = reason;
        return ok;
    };
    const QByteArray bytes = FileNameToBytes(path);
    if (bytes != QFile::encodeName(path))
        return done(WriteByBytes(bytes, produce, reason));
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        reason = f.errorString();
        return done(false);
    }
    const FileWriter write = [&](const char* data, size_t size) {
        // A short write is what a full disk gives first; the next one says why.
        while (size > 0) {
            const qint64 n = f.write(data, qint64(size));
            if (n <= 0) {
                reason = f.errorString();
                return false;
            }
            data += n;
            size -= size_t(n);
        }
        return true;
    };
    if (!produce(write)) {
        f.cancelWriting();  // which replaces the reason with its own
        return done(false);
    }
    if (!f.commit()) {
        reason = f.errorString();
        return done(false);
    }
    return true;
}

bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    return WriteFileAtomically(
        path, [&](const FileWriter& write) { return write(data.constData(), size_t(data.size())); }, error);
}

int OpenFileForReading(const QString& path, qint64& size)
{
    // Opened by the name's own bytes: QFile would turn a name that is not UTF-8 into another.
    const int fd = ::open(FileNameToBytes(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    size = qint64(st.st_size);
    return fd;
}

std::optional<QByteArray> ReadWholeFile(const QString& path, qint64 maxBytes)
{
    qint64 size = 0;
    const int fd = OpenFileForReading(path, size);
    QFile f;
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    if (size > maxBytes)
        return std::nullopt;
    QByteArray data(qsizetype(size), Qt::Uninitialized);
    if (size >= (qint64(1) << 20))
        prefault(data.data(), size);
    qint64 got = 0;
    while (got < size) {
        const qint64 n = f.read(data.data() + got, size - got);
        if (n <= 0)
            break;
        got += n;
    }
    data.truncate(qsizetype(got));  // the file shrank meanwhile
    const QByteArray more = f.readAll();  // or grew
    if (f.error() != QFileDevice::NoError || got + more.size() > maxBytes)
        return std::nullopt;
    data += more;
    return data;
}
