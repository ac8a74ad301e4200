#pragma once
// Insertion-ordered set of unique values with constant-time membership. The
// drawing's id sets are an IdSet of their own.
#include <unordered_map>
#include <vector>

#include "support/Hash.h"

template <class T, class Hash = DefaultHash<T>>
class OrderedSet {
public:
    OrderedSet() = default;
    OrderedSet(std::initializer_list<T> values)
    {
        for (const T& v : values)
            Add(v);
    }

    // Adds the value unless present; returns true when it was added.
    bool Add(const T& value)
    {
        if (index_.count(value))
            return false;
        index_.emplace(value, items_.size());
        items_.push_back(value);
        return true;
    }

    bool Contains(const T& value) const { return index_.count(value) != 0; }
    int Find(const T& value) const
    {
        auto it = index_.find(value);
        return it == index_.end() ? -1 : int(it->second);
    }

    void Clear()
    {
        items_.clear();
        index_.clear();
    }

    int GetCount() const { return int(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }
    const T& operator[](int i) const { return items_[size_t(i)]; }
    const std::vector<T>& Values() const { return items_; }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    bool operator==(const OrderedSet& o) const { return items_ == o.items_; }

private:
    std::vector<T> items_;
    std::unordered_map<T, size_t, Hash> index_;
};

#include "support/IdSet.h"  // for the users of the id sets, which include this file
