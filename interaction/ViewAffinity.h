#pragma once
// Objects of a context show in every view of its viewer; input feedback (snap
// marker, tracking line, selection band) belongs to the one view the mouse is in.
#include <AIS_InteractiveContext.hxx>
#include <AIS_InteractiveObject.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>

// Call after Display: the object stays visible in `view` only.
inline void ShowOnlyInView(const Handle(AIS_InteractiveContext)& context, const Handle(AIS_InteractiveObject)& object,
                           const Handle(V3d_View)& view)
{
    if (view.IsNull() || context->CurrentViewer().IsNull())
        return;
    for (const Handle(V3d_View)& other : context->CurrentViewer()->DefinedViews())
        context->SetViewAffinity(object, other, other == view);
}
