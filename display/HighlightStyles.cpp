#include "display/HighlightStyles.h"

#include <Prs3d_Drawer.hxx>
#include <Prs3d_TypeOfHighlight.hxx>

namespace {

const Quantity_Color kSelection(1.0, 0.55, 0.0, Quantity_TOC_sRGB);  // orange
const Quantity_Color kHover(Quantity_NOC_CYAN1);

void SetStyle(const Handle(Prs3d_Drawer)& style, const Quantity_Color& colour)
{
    style->SetColor(colour);
    style->SetMethod(Aspect_TOHM_COLOR);
    // The kernel's default highlights a shape in wireframe, which on a shaded solid
    // shows only its edges: highlight in the mode the object is drawn in instead.
    style->SetDisplayMode(-1);
}

}  // namespace

void SetHighlightStyles(const Handle(AIS_InteractiveContext)& context)
{
    if (context.IsNull())
        return;
    SetStyle(context->HighlightStyle(Prs3d_TypeOfHighlight_Selected), kSelection);
    SetStyle(context->HighlightStyle(Prs3d_TypeOfHighlight_LocalSelected), kSelection);
    SetStyle(context->HighlightStyle(Prs3d_TypeOfHighlight_Dynamic), kHover);
    SetStyle(context->HighlightStyle(Prs3d_TypeOfHighlight_LocalDynamic), kHover);
    // The hover over a selected object would hide that it is selected, which is
    // what a person looks for after a pick: it is drawn only over the others.
    context->SetToHilightSelected(false);
}
