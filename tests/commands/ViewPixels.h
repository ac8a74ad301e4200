#pragma once
// Where world points are drawn in a view, in continuous pixels, unrounded: x
// right, y down, pixel (x, y) covering [x, x + 1) x [y, y + 1).
#include <Graphic3d_Camera.hxx>
#include <V3d_View.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <QPointF>

#include <cmath>

// In a view of that size looking through the camera.
inline QPointF Project(const Graphic3d_Camera& camera, int width, int height, const gp_Pnt& p)
{
    const gp_Pnt ndc = camera.Project(p);
    return QPointF((ndc.X() + 1.) * 0.5 * width, height - (ndc.Y() + 1.) * 0.5 * height);
}

inline QPointF Project(const Handle(V3d_View)& view, const gp_Pnt& p)
{
    int width = 0, height = 0;
    view->Window()->Size(width, height);
    return Project(*view->Camera(), width, height, p);
}

// Pixels a unit along X spans on the screen at the point.
inline double PixelsPerUnit(const Handle(V3d_View)& view, const gp_Pnt& p)
{
    const QPointF a = Project(view, p), b = Project(view, p.Translated(gp_Vec(1., 0., 0.)));
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}
