/*
 * Keeps the process's configuration sections in one ordered map behind a mutex, and turns that map
 * into a file image and back. Encode writes a payload of a count plus name and bytes pairs, then
 * frames it with a signature, a version and a checksum of the payload. Decode checks every part of
 * that frame before it touches the map. The two free functions give each owner a data stream of
 * the same fixed version over its own section of the global store.
 */
#include "support/ConfigSections.h"

#include <QIODevice>

#include "support/AtomicFileWrite.h"
#include "support/Files.h"

namespace {

constexpr quint32 kSignature = 0x56584346;  // "VXCF"
constexpr quint32 kVersion = 1;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
// Limits for a damaged or foreign file: a bigger file is not read, and a larger section count is
// refused before the loop.
constexpr qint64 kMaxFileBytes = qint64(64) << 20;
constexpr int kMaxSections = 100000;

}  // namespace

ConfigSections& ConfigSections::Global()
{
    static ConfigSections store;
    return store;
}

void ConfigSections::Register(const QString& name)
{
    std::lock_guard<std::mutex> g(lock_);
    // Registering twice keeps what the section already holds.
    if (!sections_.Contains(name))
        sections_.Add(name, QByteArray());
}

bool ConfigSections::IsRegistered(const QString& name) const
{
    std::lock_guard<std::mutex> g(lock_);
    return sections_.Contains(name);
}

QByteArray ConfigSections::Get(const QString& name) const
{
    std::lock_guard<std::mutex> g(lock_);
    return sections_.Get(name, QByteArray());
}

void ConfigSections::Set(const QString& name, const QByteArray& bytes)
{
    std::lock_guard<std::mutex> g(lock_);
    sections_.Set(name, bytes);
}

void ConfigSections::Clear()
{
    std::lock_guard<std::mutex> g(lock_);
    for (int i = 0; i < sections_.GetCount(); ++i)
        sections_[i].clear();
}

QByteArray ConfigSections::Encode() const
{
    QByteArray payload;
    {
        QDataStream s(&payload, QIODevice::WriteOnly);
        s.setVersion(kStreamVersion);
        // The lock covers only the walk over the map; the framing below happens unlocked.
        std::lock_guard<std::mutex> g(lock_);
        s << qint32(sections_.GetCount());
        for (const auto& [name, bytes] : sections_)
            s << name << bytes;
    }
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(kStreamVersion);
    s << kSignature << kVersion << quint32(qChecksum(payload)) << payload;
    return out;
}

bool ConfigSections::Decode(const QByteArray& bytes)
{
    // The file is parsed into a local map first, so a failure halfway never leaves some sections
    // loaded and others not.
    OrderedMap<QString, QByteArray> read;
    bool ok = false;
    do {
        QDataStream s(bytes);
        s.setVersion(kStreamVersion);
        quint32 signature = 0, version = 0, checksum = 0;
        QByteArray payload;
        s >> signature >> version >> checksum >> payload;
        // atEnd rejects bytes after the payload, so an image with anything appended counts as
        // damaged.
        if (s.status() != QDataStream::Ok || !s.atEnd() || signature != kSignature || version != kVersion ||
            checksum != quint32(qChecksum(payload)))
            break;
        QDataStream p(payload);
        p.setVersion(kStreamVersion);
        qint32 count = -1;
        p >> count;
        if (p.status() != QDataStream::Ok || count < 0 || count > kMaxSections)
            break;
        for (qint32 i = 0; i < count && p.status() == QDataStream::Ok; ++i) {
            QString name;
            QByteArray section;
            p >> name >> section;
            if (p.status() == QDataStream::Ok)
                read.Set(name, section);
        }
        // A section cut short, or bytes left over in the payload, fails the whole image.
        ok = p.status() == QDataStream::Ok && p.atEnd();
    } while (false);

    std::lock_guard<std::mutex> g(lock_);
    // Registered sections stay known (empty) whatever the file held.
    for (int i = 0; i < sections_.GetCount(); ++i)
        sections_[i].clear();
    if (ok)
        for (const auto& [name, section] : read)
            sections_.Set(name, section);
    return ok;
}

bool ConfigSections::LoadFile(const QString& path)
{
    std::optional<QByteArray> bytes = ReadWholeFile(path, kMaxFileBytes);
    // A missing or oversized file decodes as empty bytes, which fail the frame check and so still
    // empty every section.
    return Decode(bytes ? *bytes : QByteArray());
}

bool ConfigSections::StoreFile(const QString& path) const
{
    return WriteFileAtomically(path, Encode());
}

void StoreToConfig(const QString& section, const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(kStreamVersion);
    write(s);
    ConfigSections::Global().Set(section, bytes);
}

bool LoadFromConfig(const QString& section, const std::function<void(QDataStream&)>& read)
{
    const QByteArray bytes = ConfigSections::Global().Get(section);
    // The reader never runs on an empty section, so it cannot mistake a missing section for stored
    // values.
    if (bytes.isEmpty())
        return false;
    QDataStream s(bytes);
    s.setVersion(kStreamVersion);
    read(s);
    return s.status() == QDataStream::Ok;
}
