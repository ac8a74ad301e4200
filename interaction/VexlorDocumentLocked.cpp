// Locked layers protect their entities from the commands that change what they
// select: those neither take them nor hover them. The entities still show, snap
// and can be picked by commands that only read.
#include "interaction/VexlorDocument.h"

#include <unordered_set>

#include "database/VexlorLayer.h"
#include "display/EntityOwner.h"
#include "interaction/OverlayRedraw.h"
#include "support/GuiThread.h"
#include "support/Translate.h"

bool VexlorDocument::OnLockedLayer(int id) const
{
    // The mouse handlers ask while a command waits in its request: the store is
    // read as it stands, never in the middle of a commit.
    const auto store = session_.Database().LockStoreRead();
    const VexlorDbObject* entity = session_.Database().GetObjectPtr(id);
    if (!entity || !entity->IsEntity())
        return false;
    const auto* layer = dynamic_cast<const VexlorLayer*>(session_.Database().GetObjectPtr(entity->GetLayer()));
    return layer && layer->Locked;
}

int VexlorDocument::DeselectLocked()
{
    std::unordered_set<int> ids;  // each counted once, however many of its owners are selected
    runOnGui([&] {
        const bool hoverEnded = EndRefusedHover(*LockInputRead());
        std::vector<Handle(SelectMgr_EntityOwner)> locked;
        const Handle(AIS_InteractiveContext)& context = session_.Context();
        for (context->InitSelected(); context->MoreSelected(); context->NextSelected()) {
            const int id = EntityIdOfOwner(context->SelectedOwner());
            if (id >= 0 && OnLockedLayer(id)) {
                locked.push_back(context->SelectedOwner());
                ids.insert(id);
            }
        }
        for (const Handle(SelectMgr_EntityOwner)& owner : locked)
            context->AddOrRemoveSelected(owner, false);
        if (!locked.empty())
            context->UpdateCurrentViewer();
        else if (hoverEnded)
            RedrawOverlays(context);
    });
    return int(ids.size());
}

void VexlorDocument::ReportLocked(int count)
{
    if (count > 0)
        panes_.Line().Model().AddHistory(
            tr_("%d were on a locked layer").replace(QLatin1String("%d"), QString::number(count)));
}
