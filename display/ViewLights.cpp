#include "display/ViewLights.h"

#include <V3d_AmbientLight.hxx>
#include <V3d_DirectionalLight.hxx>

namespace {

// A grey of the given linear strength: the kernel's classic shading model takes a
// light's strength from its colour and leaves its intensity to physical rendering.
Quantity_Color Strength(double fraction)
{
    return Quantity_Color(fraction, fraction, fraction, Quantity_TOC_RGB);
}

}  // namespace

void SetUpViewLights(const Handle(V3d_Viewer)& viewer)
{
    if (viewer.IsNull())
        return;
    const V3d_ListOfLight old = viewer->DefinedLights();
    for (const Handle(V3d_Light)& light : old)
        viewer->DelLight(light);
    // Directions are those the light travels, in the camera's frame: x to the
    // right, y up, z towards the viewer.
    viewer->AddLight(new V3d_AmbientLight(Strength(0.3)));
    viewer->AddLight(new V3d_DirectionalLight(gp_Dir(0.5, -0.6, -1.0), Strength(0.75), true));
    viewer->AddLight(new V3d_DirectionalLight(gp_Dir(-1.0, 0.3, -0.6), Strength(0.25), true));
    viewer->SetLightOn();
}
