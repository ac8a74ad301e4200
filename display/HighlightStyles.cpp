#include "display/HighlightStyles.h"

#include <Prs3d_Drawer.hxx>
#include <Prs3d_TypeOfHighlight.hxx>

Quantity_Color SelectionColour()
{
    return Quantity_Color(1.0, 0.55, 0.0, Quantity_TOC_sRGB);  // orange
}

Quantity_Color HoverColour()
{
    return Quantity_Color(Quantity_NOC_CYAN1);
}

namespace {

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
    SetStyle(context->HighlightStyle(Prs3d_TypeOfHighlight_Selected), SelectionColour());
    SetStyle(context->HighlightStyle(Prs3d_TypeOfHighlight_LocalSelected), SelectionColour());
    SetStyle(context->HighlightStyle(Prs3d_TypeOfHighlight_Dynamic), HoverColour());
    SetStyle(context->HighlightStyle(Prs3d_TypeOfHighlight_LocalDynamic), HoverColour());
}
