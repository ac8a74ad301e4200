/*
 * Keeps registry-like keys and values in one XML file per root. Reads parse the whole file with
 * pugixml into a Hive. Every change goes through Modify, which takes a lock file, reads the hive,
 * runs an edit lambda and writes the whole hive back. Key paths lose their empty backslash
 * segments, and both keys and value names compare case-insensitively. Values are stored as a
 * numeric type attribute plus base64 text, so any bytes round-trip, and a hive without keys is
 * stored as no file at all.
 */
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#include <algorithm>
#include <pugixml.hpp>

#include "platform/UserFolders.h"
#include "support/AtomicFileWrite.h"

RegistryValue RegistryValue::String(const QString& text, quint32 type)
{
    QByteArray data = text.toUtf8();
    // The zero is part of data, so "ab" is stored as 3 bytes; ToString chops exactly one trailing
    // zero.
    data.append('\0');
    return {type, data};
}

QString RegistryValue::ToString() const
{
    QByteArray text = data;
    if (text.endsWith('\0'))
        text.chop(1);
    return QString::fromUtf8(text);
}

namespace {

const char* RootName(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::LocalMachine:
        return "HKEY_LOCAL_MACHINE";
    case RegistryRoot::CurrentUser:
        return "HKEY_CURRENT_USER";
    case RegistryRoot::ClassesRoot:
        return "HKEY_CLASSES_ROOT";
    }
    return "HKEY_UNKNOWN";
}

QString NormalKey(const QString& key)
{
    // "\Software\\X\" becomes "Software\X"; a key made only of backslashes becomes empty.
    return key.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

bool SameKey(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool IsWithin(const QString& key, const QString& ancestor)
{
    // The backslash check keeps "Soft" from matching "Software\X", while "software\x\y" counts as
    // within "Software\X".
    return SameKey(key, ancestor) ||
           (key.size() > ancestor.size() && key[ancestor.size()] == QLatin1Char('\\') &&
            SameKey(key.left(ancestor.size()), ancestor));
}

struct Key {
    QString path;
    std::vector<RegistryStore::NamedValue> values;
};

// One root's keys, read whole from and written whole to its file.
struct Hive {
    std::vector<Key> keys;

    Key* Find(const QString& path)
    {
        auto it = std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return SameKey(k.path, path); });
        return it == keys.end() ? nullptr : &*it;
    }
};

std::optional<Hive> ReadHive(const QString& file)
{
    Hive hive;
    // A missing file is an empty hive. An unparsable file, or one without a Registry element,
    // gives nullopt, and Modify then writes nothing.
    if (!QFile::exists(file))
        return hive;
    pugi::xml_document doc;
    if (!doc.load_file(QFile::encodeName(file).constData()))
        return std::nullopt;
    const pugi::xml_node root = doc.child("Registry");
    if (!root)
        return std::nullopt;
    for (pugi::xml_node k : root.children("Key")) {
        Key key{NormalKey(QString::fromUtf8(k.attribute("path").value())), {}};
        for (pugi::xml_node v : k.children("Value")) {
            // A missing type attribute defaults to RegSz.
            RegistryValue value{v.attribute("type").as_uint(RegSz),
                                QByteArray::fromBase64(QByteArray(v.text().get()))};
            key.values.emplace_back(QString::fromUtf8(v.attribute("name").value()), value);
        }
        hive.keys.push_back(std::move(key));
    }
    return hive;
}

bool WriteHive(const QString& folder, const QString& file, const Hive& hive)
{
    // An emptied hive removes its file instead of writing an empty document.
    if (hive.keys.empty()) {
        if (QFile::exists(file) && !QFile::remove(file))
            return false;
        return true;
    }
    if (!QDir().mkpath(folder))
        return false;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Registry");
    for (const Key& key : hive.keys) {
        pugi::xml_node k = root.append_child("Key");
        k.append_attribute("path") = key.path.toUtf8().constData();
        for (const auto& [name, value] : key.values) {
            pugi::xml_node v = k.append_child("Value");
            v.append_attribute("name") = name.toUtf8().constData();
            v.append_attribute("type") = value.type;
            v.text() = value.data.toBase64().constData();
        }
    }
    struct Writer : pugi::xml_writer {
        QByteArray bytes;
        void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), qsizetype(size)); }
    } writer;
    // Serialised into memory first, so the whole document reaches WriteFileAtomically in one call.
    doc.save(writer, "  ");
    return WriteFileAtomically(file, writer.bytes);
}

// Runs `edit` on the root's keys under the root's lock and writes the result
// back when edit returns true.
template <class Edit>
bool Modify(const QString& folder, const QString& file, Edit edit)
{
    if (!QDir().mkpath(folder))
        return false;
    bool ok = false;
    {
        QLockFile lock(file + QStringLiteral(".lock"));
        // Waits up to 10 seconds for another writer; on failure nothing is read or written.
        if (!lock.tryLock(10000))
            return false;
        std::optional<Hive> hive = ReadHive(file);
        if (hive && edit(*hive))
            ok = WriteHive(folder, file, *hive);
    }
    // Runs after the lock's scope has closed, so QLockFile has removed its file. rmdir fails
    // harmlessly while other root files remain.
    QDir().rmdir(folder);  // only when nothing is left in it
    return ok;
}

}  // namespace

QString RegistryStore::DefaultFolder() { return QDir(UserDataRoot()).filePath(QStringLiteral("Vexlor.registry")); }

RegistryStore::RegistryStore(QString folder) : folder_(std::move(folder)) {}

QString RegistryStore::FileOf(RegistryRoot root) const
{
    return QDir(folder_).filePath(QLatin1String(RootName(root)) + QStringLiteral(".xml"));
}

bool RegistryStore::SetValue(RegistryRoot root, const QString& key, const QString& name, const RegistryValue& value)
{
    const QString path = NormalKey(key);
    // An empty path, such as "\", is rejected before any file or folder is touched.
    if (path.isEmpty())
        return false;
    return Modify(folder_, FileOf(root), [&](Hive& hive) {
        Key* k = hive.Find(path);
        if (!k) {
            // Only the exact path is added, keeping the caller's spelling. Its parents get no
            // entries of their own but still count as existing through IsWithin.
            hive.keys.push_back({path, {}});
            k = &hive.keys.back();
        }
        // A case-insensitive name match replaces the value in place, so the order of first setting
        // is kept.
        auto v = std::find_if(k->values.begin(), k->values.end(),
                              [&](const NamedValue& nv) { return nv.first.compare(name, Qt::CaseInsensitive) == 0; });
        if (v != k->values.end())
            v->second = value;
        else
            k->values.emplace_back(name, value);
        return true;
    });
}

bool RegistryStore::SetString(RegistryRoot root, const QString& key, const QString& name, const QString& text)
{
    return SetValue(root, key, name, RegistryValue::String(text));
}

std::vector<RegistryStore::NamedValue> RegistryStore::GetValues(RegistryRoot root, const QString& key) const
{
    // Reads take no lock; an unreadable file reads as no values.
    std::optional<Hive> hive = ReadHive(FileOf(root));
    if (!hive)
        return {};
    const Key* k = hive->Find(NormalKey(key));
    return k ? k->values : std::vector<NamedValue>{};
}

std::optional<RegistryValue> RegistryStore::GetValue(RegistryRoot root, const QString& key, const QString& name) const
{
    for (const auto& [n, value] : GetValues(root, key))
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

std::optional<QString> RegistryStore::GetString(RegistryRoot root, const QString& key, const QString& name) const
{
    std::optional<RegistryValue> value = GetValue(root, key, name);
    // Only RegSz and RegExpandSz give text, returned unexpanded; a RegDword gives nullopt.
    if (!value || (value->type != RegSz && value->type != RegExpandSz))
        return std::nullopt;
    return value->ToString();
}

bool RegistryStore::KeyExists(RegistryRoot root, const QString& key) const
{
    std::optional<Hive> hive = ReadHive(FileOf(root));
    const QString path = NormalKey(key);
    // Any key at or below the path counts. After SetValue on "A\B\C", KeyExists("A") is true.
    return hive && !path.isEmpty() &&
           std::any_of(hive->keys.begin(), hive->keys.end(), [&](const Key& k) { return IsWithin(k.path, path); });
}

bool RegistryStore::DeleteValue(RegistryRoot root, const QString& key, const QString& name)
{
    return Modify(folder_, FileOf(root), [&](Hive& hive) {
        // A missing key leaves the hive unchanged, but the call still returns true and rewrites
        // the file.
        if (Key* k = hive.Find(NormalKey(key)))
            k->values.erase(std::remove_if(k->values.begin(), k->values.end(),
                                           [&](const NamedValue& nv) { return nv.first.compare(name, Qt::CaseInsensitive) == 0; }),
                            k->values.end());
        return true;
    });
}

bool RegistryStore::DeleteKey(RegistryRoot root, const QString& key)
{
    const QString path = NormalKey(key);
    if (path.isEmpty())
        return false;
    // With no file there is nothing to delete, so this returns true without Modify creating the
    // folder.
    if (!QFile::exists(FileOf(root)))
        return true;
    return Modify(folder_, FileOf(root), [&](Hive& hive) {
        // Removes the key and every key under it, by the same boundary rule as KeyExists.
        hive.keys.erase(std::remove_if(hive.keys.begin(), hive.keys.end(), [&](const Key& k) { return IsWithin(k.path, path); }),
                        hive.keys.end());
        return true;
    });
}
