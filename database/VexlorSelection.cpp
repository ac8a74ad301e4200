/*
 * Maps picked display objects to entity ids: an object yields the int its owner handle holds, or
 * -1 otherwise, and a selection built from objects keeps only the non-negative ids, in the given
 * order.
 */
#include "database/VexlorSelection.h"

#include <NCollection_Handle.hxx>

int EntityIdOf(const Handle(AIS_InteractiveObject)& object)
{
    if (object.IsNull())
        return -1;
    NCollection_Handle<int> owner = NCollection_Handle<int>::DownCast(object->GetOwner());
    if (owner.IsNull())
        return -1;
    const int* id = owner.get();
    return id ? *id : -1;
}

VexlorSelection::VexlorSelection(const std::vector<Handle(AIS_InteractiveObject)>& objects)
{
    SetFromObjects(objects);
}

VexlorSelection& VexlorSelection::SetFromObjects(const std::vector<Handle(AIS_InteractiveObject)>& objects)
{
    Clear();
    for (const auto& o : objects) {
        int id = EntityIdOf(o);
        if (id >= 0)
            Add(id);
    }
    return *this;
}
