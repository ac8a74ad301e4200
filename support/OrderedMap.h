#pragma once
// Insertion-ordered map that allows repeated keys; look-ups find the first
// entry with a key, as the drawing's name maps and the settings' stored values
// require. Positions are stable until an entry is removed.
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "support/Hash.h"

template <class K, class V, class Hash = DefaultHash<K>>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;

    // Appends an entry even when the key is already present.
    void Add(const K& key, const V& value)
    {
        entries_.emplace_back(key, value);
        firstIndex_.emplace(key, entries_.size() - 1);  // keeps an existing (earlier) index
    }

    // Replaces the value of the first entry with the key, or appends one.
    void Set(const K& key, const V& value)
    {
        int i = Find(key);
        if (i >= 0)
            entries_[size_t(i)].second = value;
        else
            Add(key, value);
    }

    // Position of the first entry with the key, -1 when absent.
    int Find(const K& key) const
    {
        auto it = firstIndex_.find(key);
        return it == firstIndex_.end() ? -1 : int(it->second);
    }

    bool Contains(const K& key) const { return Find(key) >= 0; }

    const V* Get(const K& key) const
    {
        int i = Find(key);
        return i < 0 ? nullptr : &entries_[size_t(i)].second;
    }

    V Get(const K& key, const V& fallback) const
    {
        const V* v = Get(key);
        return v ? *v : fallback;
    }

    void Clear()
    {
        entries_.clear();
        firstIndex_.clear();
    }

    int GetCount() const { return int(entries_.size()); }
    bool IsEmpty() const { return entries_.empty(); }
    const K& GetKey(int i) const { return entries_[size_t(i)].first; }
    const V& operator[](int i) const { return entries_[size_t(i)].second; }
    V& operator[](int i) { return entries_[size_t(i)].second; }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    bool operator==(const OrderedMap& o) const { return entries_ == o.entries_; }
    bool operator!=(const OrderedMap& o) const { return !(*this == o); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<K, size_t, Hash> firstIndex_;
};
