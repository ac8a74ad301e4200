#pragma once
// A process environment as name -> value pairs in insertion order, the way it
// is handed from one updater process to the next. Setting an existing name
// keeps its place; names are unique.
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class EnvironmentMap {
public:
    using Entry = std::pair<QString, QString>;

    // The calling process's environment, in the order the C library holds it.
    static EnvironmentMap FromSystem();

    void Set(const QString& name, const QString& value);
    std::optional<QString> Get(const QString& name) const;
    bool Contains(const QString& name) const { return Get(name).has_value(); }
    // Removes the name and returns its value (nothing when absent).
    std::optional<QString> Take(const QString& name);

    int GetCount() const { return int(entries_.size()); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};
