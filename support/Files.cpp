#include "support/Files.h"

#include <QFile>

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

}  // namespace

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
