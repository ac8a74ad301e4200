#pragma once
// Object ids by handle, for the fix-ups after a drawing is read. A drawing's
// handles are nearly dense, so a vector indexed by handle serves them; a
// handle far beyond the object count, or a negative one, goes to a hash map.
#include <cstdint>
#include <unordered_map>
#include <vector>

class HandleIndex {
public:
    // `count` objects whose largest handle is `largest`.
    HandleIndex(int count, int largest)
    {
        if (largest >= 0 && int64_t(largest) <= 4 * int64_t(count) + 1024)
            dense_.assign(size_t(largest) + 1, -1);
        else
            sparse_.reserve(size_t(count));
    }

    // False, keeping the first id, when the handle is already taken.
    bool Add(int handle, int id)
    {
        if (isDense(handle)) {
            int& slot = dense_[size_t(handle)];
            if (slot >= 0)
                return false;
            slot = id;
            return true;
        }
        return sparse_.emplace(handle, id).second;
    }

    // The id with the handle, or -1.
    int Find(int handle) const
    {
        if (isDense(handle))
            return dense_[size_t(handle)];
        auto it = sparse_.find(handle);
        return it == sparse_.end() ? -1 : it->second;
    }

private:
    bool isDense(int handle) const { return handle >= 0 && size_t(handle) < dense_.size(); }

    std::vector<int> dense_;
    std::unordered_map<int, int> sparse_;
};
