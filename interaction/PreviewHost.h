#pragma once
// What the rubber-band previews (draggers) of a drawing's requests draw with: its
// context, the UCS of the view input uses, a place near what that view shows to
// draw from, and fresh display objects of entities apart from those the display
// shows. The drawing hands this to its requests' draggers; it holds no state.
//
// Threads: DraggerUcs and DraggerOrigin may be called from any thread (they run
// on the GUI thread); the presentations are made on the thread that asks, from
// the database's store as it stands.
#include "interaction/DraggerHost.h"

class DrawingSession;
class DrawingViews;

class PreviewHost : public DraggerHost {
public:
    PreviewHost(DrawingSession& session, const DrawingViews& views) : session_(session), views_(views) {}

    Handle(AIS_InteractiveContext) DraggerContext() const override;
    gp_Ax3 DraggerUcs() const override;
    Handle(AIS_InteractiveObject) NewEntityPresentation(int id) override;
    Handle(AIS_InteractiveObject) NewCurvesPresentation(std::vector<int>& ids) override;
    const RenderOrigin* DraggerOrigin() const override;

private:
    DrawingSession& session_;
    const DrawingViews& views_;
};
