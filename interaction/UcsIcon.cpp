#include "interaction/UcsIcon.h"

#include <Geom_Axis2Placement.hxx>
#include <gp.hxx>

UcsIcon::UcsIcon(const Handle(AIS_InteractiveContext)& context)
    : context_(context), trihedron_(new AIS_Trihedron(new Geom_Axis2Placement(gp::XOY())))
{
    context_->Display(trihedron_, false);
}

UcsIcon::~UcsIcon()
{
    context_->Remove(trihedron_, false);
}

void UcsIcon::Place(const gp_Ax3& ucs, double size)
{
    // Geom placements are right-handed: a left-handed UCS shows its Z axis reversed.
    trihedron_->SetComponent(new Geom_Axis2Placement(ucs.Ax2()));
    if (size > 0.)
        trihedron_->SetSize(size);
    context_->Redisplay(trihedron_, false);
}
