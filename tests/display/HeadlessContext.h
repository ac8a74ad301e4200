#pragma once
// An interactive context on a viewer with no view and a driver with no display
// connection: the display's rooms run on it without a window or an X server.
#include <AIS_InteractiveContext.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <V3d_Viewer.hxx>

inline Handle(AIS_InteractiveContext) HeadlessContext()
{
    Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(Handle(Aspect_DisplayConnection)(), false);
    return new AIS_InteractiveContext(new V3d_Viewer(driver));
}
