#pragma once
// The program's configuration file ("Vexlor.cfg"): named sections, each the bytes
// its owner serialised (window placement, file-selector state and the like). The
// file is read and written whole; a file that cannot be read back intact leaves
// every section empty, so each owner falls back to its defaults.
#include <functional>
#include <mutex>

#include <QByteArray>
#include <QDataStream>
#include <QString>

#include "support/OrderedMap.h"

class ConfigSections {
public:
    // The one store of the process.
    static ConfigSections& Global();

    // Declares a section; its place in the file follows the order of registration.
    void Register(const QString& name);
    bool IsRegistered(const QString& name) const;

    // Empty when nothing is stored under the name.
    QByteArray Get(const QString& name) const;
    void Set(const QString& name, const QByteArray& bytes);
    void Clear();  // every section empty, registrations kept

    // The whole store as bytes and back. Decode accepts only an intact image
    // (signature, version, checksum, every section) and otherwise empties every section.
    QByteArray Encode() const;
    bool Decode(const QByteArray& bytes);

    // A missing or damaged file gives false and empty sections; storing is atomic.
    bool LoadFile(const QString& path);
    bool StoreFile(const QString& path) const;

private:
    mutable std::mutex lock_;
    OrderedMap<QString, QByteArray> sections_;
};

// Serialises one section through a data stream of a fixed version.
void StoreToConfig(const QString& section, const std::function<void(QDataStream&)>& write);
// Reads one section; false (and the caller keeps its defaults) when the section is
// empty or reading it fails. The reader should check what it reads for sanity.
bool LoadFromConfig(const QString& section, const std::function<void(QDataStream&)>& read);
