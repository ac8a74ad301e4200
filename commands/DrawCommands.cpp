#include "commands/DrawCommands.h"

#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Lin.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <memory>
#include <optional>

#include "commands/EllipseAxes.h"
#include "commands/NewEntity.h"
#include "commands/StoredValues.h"
#include "database/VexlorArc.h"
#include "database/VexlorCircle.h"
#include "database/VexlorEllipse.h"
#include "database/VexlorEllipseArc.h"
#include "database/VexlorLine.h"
#include "database/VexlorTransaction.h"
#include "database/VexlorXLine.h"
#include "interaction/CommandRegistry.h"
#include "interaction/CurveDraggers.h"
#include "interaction/PointParser.h"
#include "interaction/VexlorDocument.h"
#include "support/Translate.h"

namespace {

// What the input requests return.
constexpr int kCancelled = -1;
constexpr int kEmpty = 0;
constexpr int kValue = 1;
constexpr int kKeyword = 2;

// Points no more than this apart are one point; lengths no greater are zero.
constexpr double kTolerance = 1e-7;

void Print(VexlorDocument* doc, const char* message)
{
    doc->GetLineInput().AddHistory(tr_(message));
}

// The point moved along the UCS normal onto the plane through `through`
// parallel to the UCS.
gp_Pnt ProjectOntoUcsPlane(const gp_Ax3& ucs, const gp_Pnt& through, const gp_Pnt& p)
{
    return IntersectAlongUcsNormal(ucs, p, gp_Ax3(through, ucs.Direction(), ucs.XDirection()));
}

// Two angles that name the same direction leave an elliptical arc no length.
bool SameDirection(double a, double b)
{
    return std::abs(std::remainder(b - a, 2 * M_PI)) <= kTolerance;
}

}  // namespace

// ---------------------------------------------------------------- XLINE

bool XLineCommand(VexlorDocument* doc)
{
    bool created = false;
    for (;;) {
        gp_Pnt first;
        const int r = doc->GetPoint(tr_("First point:"), first);
        if (r == kCancelled)
            return created;
        if (r == kEmpty)
            return true;
        if (r != kValue)
            continue;
        // Every further second point draws another line through the first one.
        for (;;) {
            gp_Pnt second;
            const int r2 = doc->GetPointDrag(tr_("Second point:"), std::make_unique<XLineDragger>(doc, first), second);
            if (r2 == kCancelled)
                return created;
            if (r2 == kEmpty)
                break;
            if (r2 != kValue || second.Distance(first) <= kTolerance)
                continue;
            if (CommitNewEntity(doc, [&] { return std::make_unique<VexlorXLine>(first, second); }))
                created = true;
        }
    }
}

// ---------------------------------------------------------------- LINE

bool LineCommand(VexlorDocument* doc)
{
    bool created = false;
    for (;;) {
        gp_Pnt start;
        const int r = doc->GetPoint(tr_("First point:"), start);
        if (r == kCancelled)
            return created;
        if (r == kEmpty)
            return true;
        if (r != kValue)
            continue;
        for (;;) {
            gp_Pnt next;
            const int r2 = doc->GetPointDrag(tr_("Next point:"), std::make_unique<LineDragger>(doc, start), next);
            if (r2 == kCancelled)
                return created;
            if (r2 == kEmpty)
                break;
            if (r2 != kValue || next.Distance(start) <= kTolerance)
                continue;
            if (CommitNewEntity(doc, [&] { return std::make_unique<VexlorLine>(start, next); })) {
                created = true;
                start = next;
            }
        }
    }
}

// ---------------------------------------------------------------- CIRCLE

bool CircleCommand(VexlorDocument* doc)
{
    // Also the answer of the last "Radius:" of this run, even one that drew nothing.
    QVariant radiusDefault = ReadStoredNumber(doc, QStringLiteral("CircleRadius"));
    bool created = false;
    for (;;) {
        gp_Pnt centre;
        const int r = doc->GetPoint(tr_("Center point:"), centre);
        if (r == kCancelled)
            return created;
        if (r == kEmpty)
            return true;
        if (r != kValue)
            continue;
        double radius = 0.;
        const int r2 = doc->GetDragDistance(tr_("Radius:"), radiusDefault, std::make_unique<CircleDragger>(doc, centre),
                                            radius);
        if (r2 == kCancelled)
            return created;
        if (r2 == kEmpty)
            return true;
        if (r2 != kValue)
            continue;
        radiusDefault = radius;
        if (radius <= kTolerance)
            continue;
        const gp_Dir normal = doc->InputUcs().Direction();
        const bool added = CommitNewEntity(
            doc, [&] { return std::make_unique<VexlorCircle>(gp_Ax3(gp_Ax2(centre, normal)), radius); },
            [&](VexlorTransaction& t) { t.SetStoredValue(QStringLiteral("CircleRadius"), radius); });
        created = created || added;
    }
}

// ---------------------------------------------------------------- ARC

bool ArcCommand(VexlorDocument* doc)
{
    bool created = false;
    for (;;) {
        gp_Pnt p1, p2, p3;
        const int r = doc->GetPoint(tr_("First point:"), p1);
        if (r == kCancelled)
            return created;
        if (r == kEmpty)
            return true;
        if (r != kValue)
            continue;
        const int r2 = doc->GetPointFrom(tr_("Second point:"), p1, p2);
        if (r2 == kCancelled)
            return created;
        if (r2 != kValue)
            continue;
        p2 = ProjectOntoUcsPlane(doc->InputUcs(), p1, p2);
        const int r3 = doc->GetPointDrag(tr_("Third point:"), std::make_unique<ArcDragger>(doc, p1, p2), p3);
        if (r3 == kCancelled)
            return created;
        if (r3 != kValue)
            continue;
        const gp_Ax3 ucs = doc->InputUcs();
        p3 = ProjectOntoUcsPlane(ucs, p1, p3);
        if (p1.Distance(p2) <= kTolerance || p2.Distance(p3) <= kTolerance || p1.Distance(p3) <= kTolerance) {
            Print(doc, "Points must be different");
            continue;
        }
        if (gp_Lin(p1, gp_Dir(gp_Vec(p1, p3))).Distance(p2) <= kTolerance) {
            Print(doc, "Points are collinear");
            continue;
        }
        const gp_Dir hint = ucs.Direction();
        if (CommitNewEntity(doc, [&] { return std::make_unique<VexlorArc>(p1, p2, p3, hint); }))
            created = true;
    }
}

// ---------------------------------------------------------------- ELLIPSE, ELLIPSEARC

namespace {

// What the curve step of an ellipse command asks for next.
enum class AfterCurve { AskDistance, Cancel };

// The steps ELLIPSE and ELLIPSEARC share: the first point in axis or centre mode,
// the other axis end, then "Distance to other axis" again and again on the same
// axis, each answer handed to `curve`.
template <class CurveStep>
bool RunEllipseCommand(VexlorDocument* doc, CurveStep curve)
{
    bool created = false;
    bool centreMode = false;  // kept for the rest of the run once switched
    for (;;) {
        gp_Pnt first;
        int keyword = -1;
        const int r = centreMode
                          ? doc->GetPointOrKeyword(tr_("Center point of ellipse or []"), tr_("Axis"), keyword, first)
                          : doc->GetPointOrKeyword(tr_("Axis endpoint of ellipse or []"), tr_("Center"), keyword, first);
        if (r == kCancelled)
            return created;
        if (r == kEmpty)
            return true;
        if (r == kKeyword) {
            centreMode = !centreMode;
            continue;
        }
        if (r != kValue)
            continue;

        gp_Pnt second;
        const int r2 = doc->GetPointFrom(centreMode ? tr_("Axis endpoint") : tr_("Other axis endpoint"), first, second);
        if (r2 == kCancelled)
            return created;
        if (r2 != kValue)
            continue;
        const gp_Ax3 ucs = doc->InputUcs();
        second = ProjectOntoUcsPlane(ucs, first, second);
        // The axis runs from A to B.
        const gp_Pnt a = centreMode ? second : first;
        const gp_Pnt b = centreMode ? gp_Pnt(2. * first.XYZ() - second.XYZ()) : second;
        if (a.Distance(b) <= kTolerance) {
            Print(doc, "Invalid null axis length");
            continue;
        }
        const gp_Pnt centre((a.XYZ() + b.XYZ()) / 2.);

        for (;;) {
            double other = 0.;
            const int r3 = doc->GetDragDistance(tr_("Distance to other axis"),
                                                std::make_unique<EllipseDragger>(doc, centre, b), other);
            if (r3 == kCancelled)
                return created;
            if (r3 == kEmpty)
                break;
            if (r3 != kValue)
                continue;
            if (other <= kTolerance) {
                Print(doc, "Invalid null axis distance");
                continue;
            }
            std::optional<EllipseAxes> axes;
            try {
                OCC_CATCH_SIGNALS
                axes = PlaceEllipse(a, b, other, ucs.Direction());
            } catch (const Standard_Failure&) {
                Print(doc, "*Invalid input*");
                continue;
            }
            if (curve(doc, *axes, created) == AfterCurve::Cancel)
                return created;
        }
    }
}

AfterCurve AddEllipse(VexlorDocument* doc, const EllipseAxes& axes, bool& created)
{
    if (CommitNewEntity(doc, [&] { return std::make_unique<VexlorEllipse>(axes.plane, axes.major, axes.minor, 0.); }))
        created = true;
    return AfterCurve::AskDistance;
}

AfterCurve AddEllipseArc(VexlorDocument* doc, const EllipseAxes& axes, bool& created)
{
    const gp_Pnt centre = axes.plane.Location();
    for (;;) {
        double start = 0.;
        const int r = doc->DoGetAngle(
            tr_("Start angle of arc"), QVariant(), centre,
            std::make_unique<EllipseArcDragger>(doc, axes.plane, axes.major, axes.minor, std::nullopt), start);
        if (r == kCancelled)
            return AfterCurve::Cancel;
        if (r == kEmpty)
            return AfterCurve::AskDistance;
        if (r != kValue)
            continue;
        for (;;) {
            double end = 0.;
            const int r2 = doc->DoGetAngle(
                tr_("End angle of arc"), QVariant(), centre,
                std::make_unique<EllipseArcDragger>(doc, axes.plane, axes.major, axes.minor, start), end);
            if (r2 == kCancelled)
                return AfterCurve::Cancel;
            if (r2 == kEmpty)
                return AfterCurve::AskDistance;
            // An end on the start direction would make an arc of no length: ask again.
            if (r2 != kValue || SameDirection(start, end))
                continue;
            if (CommitNewEntity(doc, [&] {
                    return std::make_unique<VexlorEllipseArc>(axes.plane, axes.major, axes.minor, start, end, 0.);
                }))
                created = true;
            return AfterCurve::AskDistance;
        }
    }
}

}  // namespace

bool EllipseCommand(VexlorDocument* doc)
{
    return RunEllipseCommand(doc, AddEllipse);
}

bool EllipseArcCommand(VexlorDocument* doc)
{
    return RunEllipseCommand(doc, AddEllipseArc);
}

// ---------------------------------------------------------------- registration

void RegisterDrawCommands()
{
    RegisterCommand(QStringLiteral("XLINE"), XLineCommand);
    RegisterCommand(QStringLiteral("LINE"), LineCommand);
    RegisterCommand(QStringLiteral("CIRCLE"), CircleCommand);
    RegisterCommand(QStringLiteral("ARC"), ArcCommand);
    RegisterCommand(QStringLiteral("ELLIPSE"), EllipseCommand);
    RegisterCommand(QStringLiteral("ELLIPSEARC"), EllipseArcCommand);
}
