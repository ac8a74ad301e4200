#pragma once
// The entities a selection request hands to a command, as ids in the order
// picked, and the filters a request may install.
#include <vector>

#include "support/OrderedSet.h"

class VexlorSelection : public IdSet {
public:
    VexlorSelection() = default;
    VexlorSelection& Add(int id)
    {
        IdSet::Add(id);
        return *this;
    }
    VexlorSelection& Clear()
    {
        IdSet::Clear();
        return *this;
    }
};

class VexlorSelectionFilter {
public:
    virtual bool Accept(int id) const = 0;
    virtual ~VexlorSelectionFilter() = default;
};

// Accepts every id but one.
class VexlorSelectionFilterSkipOne : public VexlorSelectionFilter {
public:
    explicit VexlorSelectionFilterSkipOne(int id) : skip_(id) {}
    bool Accept(int id) const override { return id != skip_; }

private:
    int skip_;
};

// Accepts ids not already in a selection the caller keeps alive.
class VexlorSelectionFilterDuplicates : public VexlorSelectionFilter {
public:
    explicit VexlorSelectionFilterDuplicates(const VexlorSelection& selection) : selection_(&selection) {}
    bool Accept(int id) const override { return !selection_->Contains(id); }

private:
    const VexlorSelection* selection_;
};
