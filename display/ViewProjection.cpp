#include "display/ViewProjection.h"

#include <Aspect_Window.hxx>
#include <Graphic3d_Camera.hxx>

#include <algorithm>

namespace {

void WindowSize(const Handle(V3d_View)& view, int& width, int& height)
{
    width = height = 0;
    if (!view.IsNull() && !view->Window().IsNull())
        view->Window()->Size(width, height);
}

}  // namespace

ViewProjection::Key ViewProjection::KeyOf(const Handle(V3d_View)& view)
{
    Key key;
    if (view.IsNull())
        return key;
    // Not the depth range: the view fits it to the scene at each frame, and it
    // moves nothing on the screen of an orthographic view. The aspect, though:
    // the window's size is read from the window, the camera takes it only when
    // the view is told of the new size, and until then the view draws the same
    // key's points elsewhere across.
    const Handle(Graphic3d_Camera)& camera = view->Camera();
    const gp_Pnt c = camera->Center();
    const gp_Dir d = camera->Direction(), u = camera->Up();
    key.camera = {c.X(), c.Y(), c.Z(), d.X(), d.Y(), d.Z(), u.X(), u.Y(), u.Z(), camera->Scale(),
                  camera->IsOrthographic() ? 0. : camera->FOVy(), camera->Aspect()};
    WindowSize(view, key.width, key.height);
    return key;
}

bool ViewProjection::LooksAsOrthographic(const ViewProjection& other) const
{
    // The key's direction and up, then its field of view (0: orthographic).
    const auto& a = key_.camera;
    const auto& b = other.key_.camera;
    return a[10] == 0. && b[10] == 0. && std::equal(a.begin() + 3, a.begin() + 9, b.begin() + 3);
}

ViewProjection::ViewProjection(const Handle(V3d_View)& view)
{
    if (view.IsNull())
        return;
    key_ = KeyOf(view);
    WindowSize(view, width_, height_);
    if (width_ <= 0 || height_ <= 0)
        return;
    const Handle(Graphic3d_Camera)& camera = view->Camera();
    const Graphic3d_Mat4d m = camera->ProjectionMatrix() * camera->OrientationMatrix();
    for (int i = 0; i < 16; ++i)
        m_[i] = m.GetData()[i];
    centre_ = camera->Center().XYZ();
    pixel_ = camera->ViewDimensions().X() / width_;
}
