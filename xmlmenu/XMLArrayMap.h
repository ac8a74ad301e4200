#pragma once
// An insertion-ordered table from a text key to an owned value. Repeated keys
// are allowed and look-ups find the first entry; values keep their addresses
// while entries are appended, so callers (the editor, the built bars) may hold
// a pointer into the table. Copies are deep.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <QString>

template <class V>
class XMLArrayMap {
public:
    XMLArrayMap() = default;
    XMLArrayMap(const XMLArrayMap& o) { *this = o; }
    XMLArrayMap(XMLArrayMap&&) noexcept = default;
    XMLArrayMap& operator=(const XMLArrayMap& o)
    {
        if (this != &o) {
            std::vector<Entry> copy;
            copy.reserve(o.entries_.size());
            for (const Entry& e : o.entries_)
                copy.emplace_back(e.first, std::make_unique<V>(*e.second));
            entries_ = std::move(copy);
        }
        return *this;
    }
    XMLArrayMap& operator=(XMLArrayMap&&) noexcept = default;

    // Appends even when the key is already present; returns the stored value.
    V& Add(const QString& key, V&& value = V())
    {
        entries_.emplace_back(key, std::make_unique<V>(std::move(value)));
        return *entries_.back().second;
    }

    int Find(const QString& key) const
    {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].first == key)
                return int(i);
        return -1;
    }
    bool Has(const QString& key) const { return Find(key) >= 0; }
    V* Get(const QString& key)
    {
        int i = Find(key);
        return i < 0 ? nullptr : entries_[size_t(i)].second.get();
    }
    const V* Get(const QString& key) const
    {
        int i = Find(key);
        return i < 0 ? nullptr : entries_[size_t(i)].second.get();
    }

    int GetCount() const { return int(entries_.size()); }
    bool IsEmpty() const { return entries_.empty(); }
    const QString& GetKey(int i) const { return entries_[size_t(i)].first; }
    void SetKey(int i, const QString& key) { entries_[size_t(i)].first = key; }
    V& operator[](int i) { return *entries_[size_t(i)].second; }
    const V& operator[](int i) const { return *entries_[size_t(i)].second; }

    void Remove(int i) { entries_.erase(entries_.begin() + i); }
    void Clear() { entries_.clear(); }

    // Removes every entry for which pred(key, value) holds, keeping the order of the rest.
    template <class Pred>
    void RemoveIf(Pred pred)
    {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [&](const Entry& e) { return pred(e.first, *e.second); }),
                       entries_.end());
    }

protected:
    using Entry = std::pair<QString, std::unique_ptr<V>>;
    std::vector<Entry> entries_;
};
