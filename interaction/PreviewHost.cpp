#include "interaction/PreviewHost.h"

#include "display/DrawingDisplay.h"
#include "display/EntityPresentation.h"
#include "interaction/DrawingSession.h"
#include "interaction/DrawingViews.h"
#include "interaction/VexlorView.h"
#include "support/GuiThread.h"

Handle(AIS_InteractiveContext) PreviewHost::DraggerContext() const
{
    return session_.Context();
}

gp_Ax3 PreviewHost::DraggerUcs() const
{
    return views_.InputUcs();
}

Handle(AIS_InteractiveObject) PreviewHost::NewEntityPresentation(int id)
{
    // A fresh object, apart from the one the display shows.
    const VexlorDbObject* entity = session_.Database().GetObjectPtr(id);
    const RenderOrigin* origin = DraggerOrigin();
    return entity ? BuildPresentation(*entity, nullptr, origin ? origin->Origin() : gp_XYZ()) : nullptr;
}

Handle(AIS_InteractiveObject) PreviewHost::NewCurvesPresentation(std::vector<int>& ids)
{
    return session_.Display().PreviewOfCurves(ids, DraggerOrigin());
}

const RenderOrigin* PreviewHost::DraggerOrigin() const
{
    DrawingDisplay& display = session_.Display();
    // Near what the input view shows; the view and the display live on the GUI thread.
    const RenderOrigin* origin = nullptr;
    runOnGui([&] {
        const VexlorView* view = views_.InputView();
        origin = &display.PreviewOrigin(view ? view->View() : Handle(V3d_View)());
    });
    return origin;
}
