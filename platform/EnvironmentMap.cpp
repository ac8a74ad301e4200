/*
 * Builds and edits an ordered environment map. FromSystem reads the C library's environ array into
 * it through Set. Set, Get and Take each find a name by a linear scan with exact, case-sensitive
 * comparison.
 */
#include "platform/EnvironmentMap.h"

#include "support/FileNames.h"

#include <algorithm>
#include <cstring>

extern char** environ;

EnvironmentMap EnvironmentMap::FromSystem()
{
    EnvironmentMap map;
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        // Entries with no '=' or with an empty name, such as "=x", are skipped. Only the first '='
        // splits, so "A=b=c" gives name "A" and value "b=c".
        if (!equals || equals == *entry)
            continue;
        // A name repeated later in environ overwrites the earlier value but keeps the first
        // position.
        map.Set(FileNameFromBytes(QByteArray(*entry, int(equals - *entry))), FileNameFromBytes(QByteArray(equals + 1)));
    }
    return map;
}

void EnvironmentMap::Set(const QString& name, const QString& value)
{
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == name; });
    if (it != entries_.end())
        it->second = value;
    else
        entries_.emplace_back(name, value);
}

std::optional<QString> EnvironmentMap::Get(const QString& name) const
{
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == name; });
    return it == entries_.end() ? std::nullopt : std::optional<QString>(it->second);
}

std::optional<QString> EnvironmentMap::Take(const QString& name)
{
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == name; });
    if (it == entries_.end())
        return std::nullopt;
    QString value = std::move(it->second);
    entries_.erase(it);
    return value;
}
