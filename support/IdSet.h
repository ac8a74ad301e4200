#pragma once
// The ids of a drawing's objects in insertion order, with constant-time
// membership: the sets of transactions, selections and change tracking. A set
// of up to a few thousand ids hashes them; a bigger one keeps a bit per id up
// to the largest, so that a change of a million entities (a layer turned off,
// everything erased) allocates nothing per id.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <unordered_set>
#include <vector>

class IdSet {
public:
    IdSet() = default;
    IdSet(std::initializer_list<int> values)
    {
        for (int v : values)
            Add(v);
    }

    // Adds the id unless present; returns true when it was added.
    bool Add(int id)
    {
        if (Contains(id))
            return false;
        items_.push_back(id);
        if (bits_.empty() || id < 0)
            hashed_.insert(id);
        else
            setBit(id);
        if (bits_.empty() && items_.size() == kBitsFrom)
            useBits();
        return true;
    }

    bool Contains(int id) const
    {
        if (bits_.empty() || id < 0)
            return hashed_.count(id) != 0;
        const size_t i = size_t(id);
        return i / 64 < bits_.size() && (bits_[i / 64] >> (i % 64) & 1u);
    }

    void Clear()
    {
        items_.clear();
        hashed_.clear();
        bits_ = {};
    }

    // Room for this many ids without moving the ones held: the pages that stay
    // unused cost nothing, while each move of a million ids costs a copy.
    void Reserve(int count) { items_.reserve(size_t(std::max(count, 0))); }

    int GetCount() const { return int(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }
    int operator[](int i) const { return items_[size_t(i)]; }
    const std::vector<int>& Values() const { return items_; }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    bool operator==(const IdSet& o) const { return items_ == o.items_; }

private:
    static constexpr size_t kBitsFrom = 4096;

    void setBit(int id)
    {
        const size_t i = size_t(id);
        if (i / 64 >= bits_.size())
            bits_.resize(std::max(i / 64 + 1, 2 * bits_.size()));
        bits_[i / 64] |= uint64_t(1) << (i % 64);
    }

    // From now on the hash keeps only negative values (no drawing id is one).
    void useBits()
    {
        std::unordered_set<int> negative;
        bits_.resize(1);
        for (int id : items_) {
            if (id < 0)
                negative.insert(id);
            else
                setBit(id);
        }
        hashed_.swap(negative);
    }

    std::vector<int> items_;
    std::unordered_set<int> hashed_;
    std::vector<uint64_t> bits_;  // empty while the ids are hashed
};
