/*
 * Implements the curve-drawing commands. Each command loops over its prompts, reading points,
 * distances and angles from the document while a dragger previews the curve. Input within
 * kTolerance is rejected, and each accepted curve is committed through CommitNewEntity. Later
 * points are moved onto the plane through the first point parallel to the input UCS, so each curve
 * stays planar. A `created` flag records whether the run drew anything. On a cancel that flag is
 * the result; an empty answer or a finish at the first prompt returns true.
 */
#include "commands/DrawCommands.h"

#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Lin.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <memory>
#include <optional>

#include "commands/CommandLog.h"
#include "commands/CommandSteps.h"
#include "commands/EllipseAxes.h"
#include "commands/KernelCalls.h"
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
#include "support/Tolerance.h"
#include "support/Translate.h"

namespace {

// The point moved along the UCS normal onto the plane through `through`
// parallel to the UCS.
gp_Pnt ProjectOntoUcsPlane(const gp_Ax3& ucs, const gp_Pnt& through, const gp_Pnt& p)
{
    // This intersects the line from p along the UCS normal with a plane through `through` that has
    // the UCS axes. For example, with world XY, through (0,0,5) and p (3,4,9), the result is
    // (3,4,5).
    return IntersectAlongUcsNormal(ucs, p, gp_Ax3(through, ucs.Direction(), ucs.XDirection()));
}

// Two angles that name the same direction leave an elliptical arc no length.
bool SameDirection(double a, double b)
{
    // std::remainder folds the difference into [-pi, pi]. So 0 and 2*pi give 0 and count as the
    // same direction, while 0 and pi give pi and do not.
    return std::abs(std::remainder(b - a, 2 * M_PI)) <= kTolerance;
}

// Asks "First point:" and hands each point to `run`, which asks the points drawn
// from it until they end; a cancelled run ends the command. True when something
// was drawn (`created`, which the run sets) or the command was finished.
bool RunsFromFirstPoint(VexlorDocument* doc, const bool& created, const std::function<RepeatEnd(gp_Pnt)>& run)
{
    for (;;) {
        gp_Pnt first;
        // AskAgain re-prompts and GoOn means a point was given; any other step ends the command.
        const LoopStep step = StepAfter(doc->GetPoint(tr_("First point:"), first));
        if (step == LoopStep::AskAgain)
            continue;
        // A finish counts as success even when nothing was drawn.
        if (step != LoopStep::GoOn)
            return created || step == LoopStep::Finish;
        // A run that ends empty or finished goes back to the first-point prompt; only a cancel
        // ends the command.
        if (run(first) == RepeatEnd::Cancelled)
            return created;
    }
}

}  // namespace

// ---------------------------------------------------------------- XLINE

bool XLineCommand(VexlorDocument* doc)
{
    bool created = false;
    // `created` is captured by reference and read after each run, so lines drawn in earlier runs
    // still count.
    return RunsFromFirstPoint(doc, created, [&](const gp_Pnt& first) {
        // Every further second point draws another line through the first one.
        return RepeatPointWithPreview(
            doc, tr_("Second point:"), [&] { return std::make_unique<XLineDragger>(doc, first); },
            [&](const gp_Pnt& second) {
                // A second point within kTolerance of the first gives no direction, so nothing is
                // drawn and the prompt repeats.
                if (second.Distance(first) > kTolerance &&
                    CommitNewEntity(doc, [&] { return std::make_unique<VexlorXLine>(first, second); }))
                    created = true;
                return Then::AskAgain;
            });
    });
}

// ---------------------------------------------------------------- LINE

bool LineCommand(VexlorDocument* doc)
{
    bool created = false;
    // `start` is a copy that the step moves forward. The preview lambda reads it by reference, so
    // each new preview begins at the last segment's end.
    return RunsFromFirstPoint(doc, created, [&](gp_Pnt start) {
        return RepeatPointWithPreview(
            doc, tr_("Next point:"), [&] { return std::make_unique<LineDragger>(doc, start); },
            [&](const gp_Pnt& next) {
                if (next.Distance(start) > kTolerance &&
                    CommitNewEntity(doc, [&] { return std::make_unique<VexlorLine>(start, next); })) {
                    created = true;
                    // Only a committed segment moves the start. After a rejected or failed point,
                    // the next point still joins the last drawn end.
                    start = next;
                }
                return Then::AskAgain;
            });
    });
}

// ---------------------------------------------------------------- CIRCLE

bool CircleCommand(VexlorDocument* doc)
{
    // Also the answer of the last "Radius:" of this run, even one that drew nothing.
    QVariant radiusDefault = ReadStoredNumber(doc, QStringLiteral("CircleRadius"));
    bool created = false;
    for (;;) {
        gp_Pnt centre;
        const InputResult r = doc->GetPoint(tr_("Center point:"), centre);
        const LoopStep step = StepAfter(r);
        if (step == LoopStep::AskAgain)
            continue;
        if (step != LoopStep::GoOn)
            return created || step == LoopStep::Finish;
        double radius = 0.;
        const InputResult r2 =
            doc->GetDragDistance(tr_("Radius:"), radiusDefault, std::make_unique<CircleDragger>(doc, centre), radius);
        const LoopStep step2 = StepAfter(r2);
        if (step2 == LoopStep::AskAgain)
            continue;
        if (step2 != LoopStep::GoOn)
            return created || step2 == LoopStep::Finish;
        radiusDefault = radius;
        // A radius at or below kTolerance draws nothing and returns to the centre prompt.
        if (radius <= kTolerance)
            continue;
        // The circle lies in the plane through the centre perpendicular to the input UCS normal.
        const gp_Dir normal = doc->InputUcs().Direction();
        // The second callback sets CircleRadius on the transaction it is given. A radius rejected
        // above never reaches it, unlike radiusDefault.
        const bool added = CommitNewEntity(
            doc, [&] { return std::make_unique<VexlorCircle>(gp_Ax3(gp_Ax2(centre, normal)), radius); },
            [&](VexlorTransaction& t) { t.SetStoredValue(QStringLiteral("CircleRadius"), radius); });
        // Once true, `created` stays true; a failed commit never clears it.
        created = created || added;
    }
}

// ---------------------------------------------------------------- ARC

bool ArcCommand(VexlorDocument* doc)
{
    bool created = false;
    for (;;) {
        gp_Pnt p1, p2, p3;
        const InputResult r = doc->GetPoint(tr_("First point:"), p1);
        const LoopStep step = StepAfter(r);
        if (step == LoopStep::AskAgain)
            continue;
        if (step != LoopStep::GoOn)
            return created || step == LoopStep::Finish;
        const InputResult r2 = doc->GetPointFrom(tr_("Second point:"), p1, p2);
        // A cancel ends the command. An empty or other answer restarts from the first point.
        if (r2 == InputResult::Cancelled)
            return created;
        if (r2 != InputResult::Value)
            continue;
        // Projecting p2, and later p3, onto the plane through p1 keeps all three points in one
        // plane parallel to the UCS.
        p2 = ProjectOntoUcsPlane(doc->InputUcs(), p1, p2);
        const InputResult r3 = doc->GetPointDrag(tr_("Third point:"), std::make_unique<ArcDragger>(doc, p1, p2), p3);
        if (r3 == InputResult::Cancelled)
            return created;
        if (r3 != InputResult::Value)
            continue;
        const gp_Ax3 ucs = doc->InputUcs();
        p3 = ProjectOntoUcsPlane(ucs, p1, p3);
        // If any two points coincide, there is no single circle through the three.
        if (p1.Distance(p2) <= kTolerance || p2.Distance(p3) <= kTolerance || p1.Distance(p3) <= kTolerance) {
            PrintMessage(doc, tr_("Points must be different"));
            continue;
        }
        // The check above keeps p1 and p3 apart, so the direction is defined. A p2 on the line
        // from p1 to p3, such as (0,0,0), (1,0,0), (2,0,0), leaves no circle through all three.
        if (gp_Lin(p1, gp_Dir(gp_Vec(p1, p3))).Distance(p2) <= kTolerance) {
            PrintMessage(doc, tr_("Points are collinear"));
            continue;
        }
        // The normal comes from the same `ucs` used to project the points.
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
        // The keyword flips between axis mode, where the first point is an axis end, and centre
        // mode, where it is the centre. The mode stays switched for later passes.
        const InputResult r =
            centreMode ? doc->GetPointOrKeyword(tr_("Center point of ellipse or []"), tr_("Axis"), keyword, first)
                       : doc->GetPointOrKeyword(tr_("Axis endpoint of ellipse or []"), tr_("Center"), keyword, first);
        if (r == InputResult::Cancelled)
            return created;
        // An empty answer at the first prompt ends with true, even when nothing was drawn.
        if (r == InputResult::Empty)
            return true;
        if (r == InputResult::Keyword) {
            centreMode = !centreMode;
            continue;
        }
        if (r != InputResult::Value)
            continue;

        gp_Pnt second;
        const InputResult r2 =
            doc->GetPointFrom(centreMode ? tr_("Axis endpoint") : tr_("Other axis endpoint"), first, second);
        if (r2 == InputResult::Cancelled)
            return created;
        if (r2 != InputResult::Value)
            continue;
        const gp_Ax3 ucs = doc->InputUcs();
        second = ProjectOntoUcsPlane(ucs, first, second);
        // The axis runs from A to B.
        const gp_Pnt a = centreMode ? second : first;
        // In centre mode, B mirrors the second point through the centre. For example, centre (0,0)
        // and second (4,0) give A=(4,0) and B=(-4,0).
        const gp_Pnt b = centreMode ? gp_Pnt(2. * first.XYZ() - second.XYZ()) : second;
        if (a.Distance(b) <= kTolerance) {
            PrintMessage(doc, tr_("Invalid null axis length"));
            continue;
        }
        // This is the midpoint of A and B, which equals the first point in centre mode.
        const gp_Pnt centre((a.XYZ() + b.XYZ()) / 2.);

        // The axis is kept for this inner loop. Each distance answered here draws another curve on
        // it, and an empty answer returns to the first prompt.
        for (;;) {
            double other = 0.;
            const InputResult r3 = doc->GetDragDistance(tr_("Distance to other axis"),
                                                        std::make_unique<EllipseDragger>(doc, centre, b), other);
            if (r3 == InputResult::Cancelled)
                return created;
            if (r3 == InputResult::Empty)
                break;
            if (r3 != InputResult::Value)
                continue;
            // A distance at or below kTolerance would flatten the ellipse, so it is refused and
            // asked again.
            if (other <= kTolerance) {
                PrintMessage(doc, tr_("Invalid null axis distance"));
                continue;
            }
            std::optional<EllipseAxes> axes;
            // When CatchKernel returns false, `axes` may be empty, so it is not dereferenced and
            // the distance is asked again.
            if (!CatchKernel([&] { axes = PlaceEllipse(a, b, other, ucs.Direction()); })) {
                PrintMessage(doc, tr_("*Invalid input*"));
                continue;
            }
            // The curve step sets `created` itself; only its Cancel ends the command.
            if (curve(doc, *axes, created) == AfterCurve::Cancel)
                return created;
        }
    }
}

AfterCurve AddEllipse(VexlorDocument* doc, const EllipseAxes& axes, bool& created)
{
    // One full ellipse is drawn. The prompt then returns to the distance on the same axis, whether
    // or not the commit succeeded.
    if (CommitNewEntity(doc, [&] { return std::make_unique<VexlorEllipse>(axes.plane, axes.major, axes.minor, 0.); }))
        created = true;
    return AfterCurve::AskDistance;
}

AfterCurve AddEllipseArc(VexlorDocument* doc, const EllipseAxes& axes, bool& created)
{
    const gp_Pnt centre = axes.plane.Location();
    for (;;) {
        double start = 0.;
        // Angles are taken about the ellipse centre. The start-angle preview gets no start, while
        // the end-angle preview gets `start`.
        const InputResult r = doc->DoGetAngle(
            tr_("Start angle of arc"), QVariant(), centre,
            std::make_unique<EllipseArcDragger>(doc, axes.plane, axes.major, axes.minor, std::nullopt), start);
        if (r == InputResult::Cancelled)
            return AfterCurve::Cancel;
        // An empty start angle draws nothing and returns to the distance prompt.
        if (r == InputResult::Empty)
            return AfterCurve::AskDistance;
        if (r != InputResult::Value)
            continue;
        for (;;) {
            double end = 0.;
            const InputResult r2 = doc->DoGetAngle(
                tr_("End angle of arc"), QVariant(), centre,
                std::make_unique<EllipseArcDragger>(doc, axes.plane, axes.major, axes.minor, start), end);
            if (r2 == InputResult::Cancelled)
                return AfterCurve::Cancel;
            if (r2 == InputResult::Empty)
                return AfterCurve::AskDistance;
            // An end on the start direction would make an arc of no length: ask again.
            if (r2 != InputResult::Value || SameDirection(start, end))
                continue;
            if (CommitNewEntity(doc, [&] {
                    return std::make_unique<VexlorEllipseArc>(axes.plane, axes.major, axes.minor, start, end, 0.);
                }))
                created = true;
            // Whether or not the commit succeeded, a single arc ends this step and the distance
            // prompt comes back.
            return AfterCurve::AskDistance;
        }
    }
}

}  // namespace

bool EllipseCommand(VexlorDocument* doc)
{
    // Each command passes its own curve step to the shared loop, and the template makes a separate
    // copy of the loop for each.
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
