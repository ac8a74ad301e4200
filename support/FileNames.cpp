/*
 * Converts between raw file-name bytes and QString so that any byte sequence survives the round
 * trip. Decoding walks the bytes, leaves each run of valid UTF-8 to Qt's decoder, and turns each
 * byte that starts no valid sequence into one escape character. Encoding finds those escape
 * characters and writes their bytes back between the UTF-8 runs. The folder and stat helpers pass
 * names through these conversions to the system.
 */
#include "support/FileNames.h"

#include <QDir>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // byte b (0x80..0xFF) becomes U+DC00 + b

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at p (at most `left` bytes), 0 when none starts there.
int ValidSequenceLength(const unsigned char* p, qsizetype left)
{
    const unsigned char b = p[0];
    if (b < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0)
            low = 0xA0;  // no overlong forms
        else if (b == 0xED)
            high = 0x9F;  // no encoded surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // left < length stops a sequence cut off by the end of the name: 0xE2 0x82 at the end gives 0
    // here, and 0x82 alone gives 0 as well, so both bytes are escaped one by one.
    if (left < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if (!IsContinuation(p[i]))
            return 0;
    return length;
}

}  // namespace

QString FileNameFromBytes(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    QString name;
    name.reserve(size);
    qsizetype runStart = 0, i = 0;
    while (i < size) {
        const int length = ValidSequenceLength(p + i, size - i);
        if (length > 0) {
            i += length;
            continue;
        }
        // For the bytes a, 0xFF, b: the run "a" is flushed here, 0xFF becomes U+DCFF, and "b" is
        // added after the loop.
        name += QString::fromUtf8(bytes.constData() + runStart, i - runStart);
        name += QChar(char16_t(kEscapeBase + p[i]));
        runStart = ++i;
    }
    name += QString::fromUtf8(bytes.constData() + runStart, size - runStart);
    return name;
}

QByteArray FileNameToBytes(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // A low surrogate right after a high one is half of a real character above U+FFFF, not an
        // escaped byte.
        const bool escapedByte = c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF &&
                                 !(i > 0 && QChar::isHighSurrogate(name[i - 1].unicode()));
        if (!escapedByte)
            continue;
        bytes += QStringView(name).mid(runStart, i - runStart).toUtf8();
        bytes += char(c - kEscapeBase);
        runStart = i + 1;
    }
    bytes += QStringView(name).mid(runStart).toUtf8();
    return bytes;
}

QStringList ArgumentsFromBytes(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 1; i < argc && argv[i]; ++i)
        arguments << FileNameFromBytes(QByteArray(argv[i]));
    return arguments;
}

QString AbsoluteFileName(const QString& name)
{
    if (name.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(name);
    QByteArray folder(4096, Qt::Uninitialized);
    // getcwd fails with ERANGE while the buffer is too small, so the buffer doubles until the
    // folder fits; any other failure leaves the name relative.
    while (!::getcwd(folder.data(), size_t(folder.size()))) {
        if (errno != ERANGE)
            return QDir::cleanPath(name);
        folder.resize(folder.size() * 2);
    }
    folder.truncate(qsizetype(qstrlen(folder.constData())));
    return QDir::cleanPath(FileNameFromBytes(folder) + QLatin1Char('/') + name);
}

bool IsRegularFile(const QString& name)
{
    struct stat st {};
    // An empty name gives false without a system call.
    return !name.isEmpty() && ::stat(FileNameToBytes(name).constData(), &st) == 0 && S_ISREG(st.st_mode);
}
