#include "interaction/UcsIcon.h"

#include <Geom_Axis2Placement.hxx>
#include <gp.hxx>

UcsIcon::UcsIcon(const Handle(AIS_InteractiveContext)& context)
    : context_(context), trihedron_(new AIS_Trihedron(new Geom_Axis2Placement(gp::XOY())))
{
    Show();
}

void UcsIcon::Show()
{
    context_->Display(trihedron_, false);
    // Not pickable: the hover would highlight it over the entity a click takes.
    context_->Deactivate(trihedron_);
}

UcsIcon::~UcsIcon()
{
    context_->Remove(trihedron_, false);
}

void UcsIcon::Place(const gp_Ax3& ucs, double size, bool shown)
{
    // Geom placements are right-handed: a left-handed UCS shows its Z axis reversed.
    trihedron_->SetComponent(new Geom_Axis2Placement(ucs.Ax2()));
    if (size > 0.)
        trihedron_->SetSize(size);
    if (!shown) {
        // Erased, not removed: it keeps its place in the context for the next showing.
        if (context_->IsDisplayed(trihedron_))
            context_->Erase(trihedron_, false);
        return;
    }
    if (context_->IsDisplayed(trihedron_))
        context_->Redisplay(trihedron_, false);
    else
        Show();
}
