#include "interaction/LockedLayers.h"

#include "database/VexlorDatabase.h"
#include "database/VexlorLayer.h"
#include "interaction/LineInputModel.h"
#include "support/Translate.h"

bool LockedLayers::Hold(int id) const
{
    // The mouse handlers ask while a command waits in its request: the store is
    // read as it stands, never in the middle of a commit.
    const auto store = db_.LockStoreRead();
    const VexlorDbObject* entity = db_.GetObjectPtr(id);
    if (!entity || !entity->IsEntity())
        return false;
    const auto* layer = dynamic_cast<const VexlorLayer*>(db_.GetObjectPtr(entity->GetLayer()));
    return layer && layer->Locked;
}

void LockedLayers::Report(int count)
{
    if (count > 0)
        line_.AddHistory(tr_("%d were on a locked layer").replace(QLatin1String("%d"), QString::number(count)));
}
