/*
 * Builds the snap marker. SnapMarkerGeometry gives each mode's symbol as pixel polylines and
 * convex polygons, and SnapLabelBox places the label box beside the point. SnapMarkerPrs turns
 * both into red strokes and fills plus black text on a light yellow box, in a screen-space
 * presentation on the top on-screen layer. SetMarker stores the pixel, mode, label and box that
 * Compute later reads, so it must come first. DrawSnapMarker reuses or replaces the caller's
 * overlay object, refreshes it and redraws the view; ReleaseOverlay removes it.
 */
#include "interaction/SnapMarker.h"

#include "interaction/ObjectSnap.h"
#include "interaction/SnapModes.h"
#include "interaction/OverlayRedraw.h"
#include "interaction/ViewAffinity.h"

#include <Aspect_Window.hxx>
#include <Graphic3d_ArrayOfPolylines.hxx>
#include <Graphic3d_ArrayOfTriangles.hxx>
#include <Graphic3d_AspectFillArea3d.hxx>
#include <Graphic3d_AspectLine3d.hxx>
#include <Graphic3d_AspectText3d.hxx>
#include <Graphic3d_Group.hxx>
#include <Graphic3d_Text.hxx>
#include <Graphic3d_TransformPers.hxx>
#include <Graphic3d_ZLayerId.hxx>
#include <Prs3d_Presentation.hxx>

#include <QFont>
#include <QFontMetrics>

IMPLEMENT_STANDARD_RTTIEXT(SnapMarkerPrs, AIS_InteractiveObject)

SnapMarkerShape SnapMarkerGeometry(int mode)
{
    SnapMarkerShape s;
    // The octagon's last point repeats the first so the polyline closes; center and node both use
    // it.
    const std::vector<QPointF> octagon = {{8, 0}, {5, 5}, {0, 8}, {-5, 5}, {-8, 0}, {-5, -5}, {0, -8}, {5, -5}, {8, 0}};
    switch (mode) {
    case kSnapEndpoint:
        s.fills = {{{-8, -8}, {8, -8}, {8, 8}, {-8, 8}}};
        break;
    case kSnapMidpoint:
        s.outlines = {{{0, -8}, {8, 8}, {-8, 8}, {0, -8}}};
        s.lineWidth = 3;
        break;
    case kSnapCenter:
        s.outlines = {octagon};
        s.lineWidth = 3;
        break;
    case kSnapNode:
        s.outlines = {octagon};
        s.lineWidth = 3;
        // The node adds two crossing strokes drawn with crossWidth, which stays at its default of
        // 1 while the octagon uses 3.
        s.crosses = {{{-8, 0}, {8, 0}}, {{0, -8}, {0, 8}}};
        break;
    case kSnapNearest:
        // One closed polyline through the four corners that crosses itself at the snap point,
        // giving an hourglass.
        s.outlines = {{{0, 0}, {8, -8}, {-8, -8}, {8, 8}, {-8, 8}, {0, 0}}};
        s.lineWidth = 3;
        break;
    case kSnapIntersection:
    case kSnapFaceIntersection:
        s.outlines = {{{-8, 8}, {8, -8}}, {{-8, -8}, {8, 8}}};
        s.lineWidth = 3;
        break;
    case kSnapQuadrant:
        s.fills = {{{8, 0}, {0, 8}, {-8, 0}, {0, -8}}};
        break;
    case kSnapPerpendicular:
        s.outlines = {{{-8, -8}, {-8, 8}, {8, 8}}, {{-8, 0}, {0, 0}, {0, 8}}};
        s.lineWidth = 3;
        break;
    // Mode 0, and any mode without a case, returns an empty shape, so Compute draws no symbol for
    // it.
    default:
        break;  // tangent, insertion: no symbol
    }
    return s;
}

QRect SnapLabelBox(const QPoint& pixel, int textWidth, const QSize& viewSize)
{
    // The box goes 12 pixels right of the point unless the text plus 18 would pass the view's
    // right edge. In that case it ends 12 left of the point. Example: x 950, text 60, view 1000:
    // 950 + 60 + 18 = 1028 > 1000, so left = 872 and the box spans 872 to 938.
    const int left = viewSize.width() < pixel.x() + textWidth + 18 ? pixel.x() - textWidth - 18 : pixel.x() + 12;
    // The vertical rule works the same way: the box goes below at y + 12, unless y + 30 passes the
    // bottom. Then its top is y - 30, so the 18-pixel box ends 12 pixels above the point.
    const int top = viewSize.height() < pixel.y() + 30 ? pixel.y() - 30 : pixel.y() + 12;
    return QRect(left, top, textWidth + 6, 18);
}

int SnapLabelWidth(const QString& text)
{
    // The label is measured with a 12-pixel monospaced font; horizontalAdvance gives the width of
    // the whole string.
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(12);
    return QFontMetrics(font).horizontalAdvance(text);
}

// ---------------------------------------------------------------- the object

SnapMarkerPrs::SnapMarkerPrs()
{
    // With 2-D persistence anchored at the upper left, coordinates are pixels from the view's top
    // left corner, and At flips y to match. The top on-screen layer draws the marker above the
    // scene.
    SetTransformPersistence(new Graphic3d_TransformPers(Graphic3d_TMF_2d, Aspect_TOTP_LEFT_UPPER));
    SetZLayer(Graphic3d_ZLayerId_TopOSD);
    // Marked mutable because its presentation is recomputed whenever the marker moves.
    SetMutable(true);
}

void SnapMarkerPrs::SetMarker(const QPoint& pixel, int mode, const QString& label, const QSize& viewSize)
{
    pixel_ = pixel;
    mode_ = mode;
    label_ = label;
    // An empty label leaves a null box, which makes Compute skip the label. The width is measured
    // here so that Compute needs no font metrics.
    labelBox_ = label.isEmpty() ? QRect() : SnapLabelBox(pixel, SnapLabelWidth(label), viewSize);
}

namespace {

// Pixel (x, y) from the top left is (x, -y) in the persistent 2-D frame.
gp_Pnt At(double x, double y) { return gp_Pnt(x, -y, 0.); }

// The fill is unlit so it keeps its exact colour, and double-sided so it shows whichever way a
// triangle's winding faces.
Handle(Graphic3d_AspectFillArea3d) FlatFill(const Quantity_Color& colour)
{
    Handle(Graphic3d_AspectFillArea3d) aspect = new Graphic3d_AspectFillArea3d();
    aspect->SetInteriorStyle(Aspect_IS_SOLID);
    aspect->SetInteriorColor(colour);
    aspect->SetShadingModel(Graphic3d_TypeOfShadingModel_Unlit);
    aspect->SetFaceCulling(Graphic3d_TypeOfBackfacingModel_DoubleSided);
    return aspect;
}

// Convex polygons as triangle fans.
void AddFills(const Handle(Prs3d_Presentation)& prs, const std::vector<std::vector<QPointF>>& polygons,
              const QPointF& origin, const Quantity_Color& colour)
{
    if (polygons.empty())
        return;
    // A convex polygon of n points fans into n - 2 triangles. For example, the endpoint square's 4
    // points give 2 triangles, which is 6 vertices.
    int triangles = 0;
    for (const auto& poly : polygons)
        triangles += int(poly.size()) - 2;
    Handle(Graphic3d_ArrayOfTriangles) array = new Graphic3d_ArrayOfTriangles(triangles * 3);
    // Each triangle joins the first point with two neighbours. The origin offset moves the symbol
    // onto the snap pixel.
    for (const auto& poly : polygons)
        for (size_t i = 1; i + 1 < poly.size(); ++i)
            for (const QPointF& p : {poly[0], poly[i], poly[i + 1]})
                array->AddVertex(At(origin.x() + p.x(), origin.y() + p.y()));
    Handle(Graphic3d_Group) group = prs->NewGroup();
    group->SetGroupPrimitivesAspect(FlatFill(colour));
    group->AddPrimitiveArray(array);
}

void AddLines(const Handle(Prs3d_Presentation)& prs, const std::vector<std::vector<QPointF>>& lines,
              const QPointF& origin, const Quantity_Color& colour, double width)
{
    if (lines.empty())
        return;
    int vertices = 0;
    for (const auto& line : lines)
        vertices += int(line.size());
    // One bound per polyline keeps separate strokes apart; for example, the intersection cross has
    // 2 bounds of 2 vertices each.
    Handle(Graphic3d_ArrayOfPolylines) array = new Graphic3d_ArrayOfPolylines(vertices, int(lines.size()));
    for (const auto& line : lines) {
        array->AddBound(int(line.size()));
        for (const QPointF& p : line)
            array->AddVertex(At(origin.x() + p.x(), origin.y() + p.y()));
    }
    Handle(Graphic3d_Group) group = prs->NewGroup();
    group->SetGroupPrimitivesAspect(new Graphic3d_AspectLine3d(colour, Aspect_TOL_SOLID, width));
    group->AddPrimitiveArray(array);
}

}  // namespace

void SnapMarkerPrs::Compute(const Handle(PrsMgr_PresentationManager)&, const Handle(Prs3d_Presentation)& prs,
                            const Standard_Integer)
{
    // Mode 0 leaves the presentation empty. This is how DrawSnapMarker clears the marker while
    // keeping the object.
    if (mode_ == 0)
        return;
    const Quantity_Color red(Quantity_NOC_RED);
    const QPointF origin(pixel_);
    const SnapMarkerShape shape = SnapMarkerGeometry(mode_);
    AddFills(prs, shape.fills, origin, red);
    AddLines(prs, shape.outlines, origin, red, shape.lineWidth);
    // Empty lists add no group, so a mode without crosses costs nothing.
    AddLines(prs, shape.crosses, origin, red, shape.crossWidth);
    if (labelBox_.isNull())
        return;
    const QRectF box(labelBox_);
    // The label box is already in view pixels, so it is filled with a zero origin rather than the
    // snap pixel.
    AddFills(prs, {{box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()}}, QPointF(),
             Quantity_Color(Quantity_NOC_LIGHTYELLOW));
    // Text needs a group of its own: a text aspect replaces the fill's.
    Handle(Graphic3d_Group) text = prs->NewGroup();
    text->SetGroupPrimitivesAspect(
        new Graphic3d_AspectText3d(Quantity_Color(Quantity_NOC_BLACK), "Courier", 1., 0.));
    // 12 is the text height. The position is the baseline start at (left + 3, top + 15) inside the
    // box, in the same y-flipped frame.
    Handle(Graphic3d_Text) params = new Graphic3d_Text(12.f);
    params->SetText(label_.toUtf8().constData());
    params->SetPosition(At(labelBox_.left() + 3, labelBox_.top() + 15));
    text->AddText(params);
}

// ---------------------------------------------------------------- the overlay

void DrawSnapMarker(const Handle(AIS_InteractiveContext)& context, const Handle(V3d_View)& view,
                    Handle(AIS_InteractiveObject)& overlay, const gp_Pnt& point, int mode)
{
    if (context.IsNull() || view.IsNull())
        return;
    // The overlay slot may hold another kind of object, such as the selection band. DownCast then
    // yields null, and that object is released before a new marker takes the slot.
    Handle(SnapMarkerPrs) marker = Handle(SnapMarkerPrs)::DownCast(overlay);
    if (marker.IsNull()) {
        ReleaseOverlay(context, view, overlay);
        overlay = marker = new SnapMarkerPrs();
    }
    int width = 0, height = 0;
    view->Window()->Size(width, height);
    // Mode 0 skips the projection, since Compute ignores the pixel when nothing is drawn.
    const QPoint pixel = mode == 0 ? QPoint() : ProjectToPixel(view, point);
    marker->SetMarker(pixel, mode, SnapLabel(mode), QSize(width, height));
    // The first use displays the object in display mode 0 with selection mode -1, which activates
    // no selection. Later calls only recompute it. Both defer the viewer update to RedrawOverlays.
    if (!context->IsDisplayed(marker))
        context->Display(marker, 0, -1, false);
    else
        context->Redisplay(marker, false);
    ShowOnlyInView(context, marker, view);
    RedrawOverlays(view);
}

void ReleaseOverlay(const Handle(AIS_InteractiveContext)& context, const Handle(V3d_View)& view,
                    Handle(AIS_InteractiveObject)& overlay)
{
    // A null overlay returns early, so nothing is redrawn when there was nothing to remove.
    if (overlay.IsNull())
        return;
    if (!context.IsNull())
        context->Remove(overlay, false);
    // Nulling the caller's handle makes the next DrawSnapMarker create a fresh object.
    overlay.Nullify();
    RedrawOverlays(view);
}
