#pragma once
// A small registry kept in files: one file per root ("HKEY_LOCAL_MACHINE",
// "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT") under a folder, by default
// $XDG_DATA_HOME/Vexlor.registry. Key paths are written with backslashes and
// compared without regard to case ("SOFTWARE\..." and "Software\..." are one key);
// a key keeps the spelling it was made with. Values are {type, bytes} in the order
// they were first set. Every change reads, edits and writes its root file whole,
// under a lock file and through a temporary file, so concurrent writers never lose
// each other's changes and a crash never leaves a torn file.
#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

enum class RegistryRoot { LocalMachine, CurrentUser, ClassesRoot };

enum RegistryType : quint32 { RegSz = 1, RegExpandSz = 2, RegBinary = 3, RegDword = 4 };

struct RegistryValue {
    quint32 type = RegSz;
    QByteArray data;  // strings with their terminating zero, as the registry keeps them

    static RegistryValue String(const QString& text, quint32 type = RegSz);
    // The text of a string value, without the terminating zero.
    QString ToString() const;
    bool operator==(const RegistryValue& o) const { return type == o.type && data == o.data; }
};

class RegistryStore {
public:
    using NamedValue = std::pair<QString, RegistryValue>;

    // The program's registry folder.
    static QString DefaultFolder();
    explicit RegistryStore(QString folder = DefaultFolder());

    // Creates the key (and its parents) when needed. An empty name is the key's unnamed value.
    bool SetValue(RegistryRoot root, const QString& key, const QString& name, const RegistryValue& value);
    bool SetString(RegistryRoot root, const QString& key, const QString& name, const QString& text);
    std::optional<RegistryValue> GetValue(RegistryRoot root, const QString& key, const QString& name) const;
    std::optional<QString> GetString(RegistryRoot root, const QString& key, const QString& name) const;
    // The key's values in the order they were set; empty when the key is absent.
    std::vector<NamedValue> GetValues(RegistryRoot root, const QString& key) const;
    bool KeyExists(RegistryRoot root, const QString& key) const;
    bool DeleteValue(RegistryRoot root, const QString& key, const QString& name);
    // Removes the key with all its subkeys; true when nothing of it remains.
    // A root left without keys loses its file, and the folder goes when it is empty.
    bool DeleteKey(RegistryRoot root, const QString& key);

    QString FileOf(RegistryRoot root) const;

private:
    QString folder_;
};
