/*
 * Implements the UCS and UCSICON commands. UcsCommand asks for one keyword and hands it to an
 * option handler, and every handler changes only the active view's coordinate system, through
 * WithActiveView. The point options ask for their points one after another, the later ones with a
 * rubber band from the origin. They stop at the first request that returns anything but a value: a
 * cancel makes the handler return false, and any other non-value result returns true. Points that
 * define no frame print a message and leave the view as it was.
 */
#include "commands/UcsCommands.h"

#include <gp_Vec.hxx>

#include <memory>

#include "commands/ActiveView.h"
#include "commands/CommandLog.h"
#include "database/VexlorPlanarCurve.h"
#include "database/VexlorTransaction.h"
#include "interaction/CommandRegistry.h"
#include "interaction/CurveDraggers.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorView.h"
#include "support/Tolerance.h"
#include "support/Translate.h"

namespace {

// UcsCommand compares the keyword index with these values, so their order must follow the keyword
// string there: Dialog is 0, OBject is 3, 3Points is 7 and Z is 11.
enum UcsOption { Dialog, Previous, World, Object, Face, View, Origin, ThreePoints, ZAxis, X, Y, Z };

void NotImplemented(VexlorDocument* doc)
{
    PrintMessage(doc, tr_("Not yet implemented"));
}

// A point from the origin with a rubber band; Value only with a point.
InputResult AskFromOrigin(VexlorDocument* doc, const QString& prompt, const gp_Pnt& origin, gp_Pnt& point)
{
    return doc->GetPointDrag(prompt, std::make_unique<LineDragger>(doc, origin), point);
}

// "OBject": the plane of a planar curve. False when the request was cancelled.
bool UcsByObject(VexlorDocument* doc)
{
    // The id is read only after GetEntity has returned Value, so the -1 never reaches the
    // database.
    int id = -1;
    const InputResult r = doc->GetEntity(tr_("Select object"), id, SelectionUse::Read);
    // The selection is cleared before the result is examined, so it is cleared after a cancel as
    // well as after a pick.
    doc->ClearSelection();
    if (r == InputResult::Cancelled)
        return false;
    // A result that is neither a value nor a cancel ends the option with the UCS unchanged, but it
    // does not count as a cancel.
    if (r != InputResult::Value)
        return true;
    std::optional<gp_Ax3> plane;
    {
        // The transaction is only for reading. A transaction that failed to start gives a null
        // object, and the block aborts it so nothing is committed. The plane is copied into the
        // optional before the guard closes.
        TransactionGuard t(doc->GetDatabase().StartTransaction());
        const VexlorDbObject* object = t ? t->GetRead(id) : nullptr;
        // Erased objects and objects that are not planar curves leave the plane empty, which leads
        // to the message below.
        if (object && !object->IsErased() && object->IsPlanarCurve())
            plane = static_cast<const VexlorPlanarCurve*>(object)->GetLocation();
        t.Abort();
    }
    if (!plane) {
        PrintMessage(doc, QStringLiteral("Selected object don't define an UCS"));
        return true;
    }
    // The view is changed only after the transaction block has closed.
    WithActiveView(doc, [&](VexlorView& view) { view.SetUcs(*plane); });
    return true;
}

}  // namespace

bool UcsBy3Points(VexlorDocument* doc)
{
    gp_Pnt origin, xPoint, yPoint;
    InputResult r = doc->GetPoint(tr_("UCS origin point:"), origin);
    // Returning the comparison with Cancelled lets the caller tell a cancel apart from any other
    // non-value result.
    if (r != InputResult::Value)
        return r != InputResult::Cancelled;
    r = AskFromOrigin(doc, tr_("Point on positive X Axis direction:"), origin, xPoint);
    if (r != InputResult::Value)
        return r != InputResult::Cancelled;
    r = AskFromOrigin(doc, tr_("Point on positive Y Axis direction:"), origin, yPoint);
    if (r != InputResult::Value)
        return r != InputResult::Cancelled;
    // The vectors are not normalized here: SetUcsOriginXY receives both raw, and Y need not be
    // perpendicular to X.
    const gp_Vec x(origin, xPoint), y(origin, yPoint);
    // The kernel throws for a zero X direction or a Y point on the X axis.
    if (x.Magnitude() <= kTolerance || x.Normalized().Crossed(y).Magnitude() <= kTolerance) {
        PrintMessage(doc, tr_("Invalid plane"));
        return true;
    }
    WithActiveView(doc, [&](VexlorView& view) { view.SetUcsOriginXY(origin, x, y); });
    return true;
}

bool UcsByZAxis(VexlorDocument* doc)
{
    gp_Pnt origin, zPoint;
    InputResult r = doc->GetPoint(tr_("UCS origin point:"), origin);
    if (r != InputResult::Value)
        return r != InputResult::Cancelled;
    r = AskFromOrigin(doc, tr_("Point on positive Z Axis direction:"), origin, zPoint);
    if (r != InputResult::Value)
        return r != InputResult::Cancelled;
    const gp_Vec z(origin, zPoint);
    // Only a Z point that coincides with the origin within kTolerance is rejected; any other
    // direction defines a plane.
    if (z.Magnitude() <= kTolerance) {
        PrintMessage(doc, tr_("Invalid plane"));
        return true;
    }
    WithActiveView(doc, [&](VexlorView& view) { view.SetUcsOriginNormal(origin, z); });
    return true;
}

bool UcsCommand(VexlorDocument* doc)
{
    int option = -1;
    const InputResult r = doc->GetKeyword(
        tr_("UCS [] :"), tr_("Dialog,Previous,World,OBject,Face,View,ORigin,3Points,ZAxis,X,Y,Z"), option);
    if (r == InputResult::Cancelled)
        return false;
    if (r != InputResult::Value)
        return true;
    // ThreePoints and ZAxis discard their handlers' result, so a cancel inside them still returns
    // true here. Only Object passes its handler's result on.
    switch (option) {
    case Previous: {
        bool restored = false;
        // restored stays false unless the lambda runs and SetUcsPrevious reports success; in every
        // other case the message below is printed.
        WithActiveView(doc, [&](VexlorView& view) { restored = view.SetUcsPrevious(); });
        if (!restored)
            PrintMessage(doc, tr_("No previous UCS available"));
        break;
    }
    case World:
        WithActiveView(doc, [](VexlorView& view) { view.SetUcsWorld(); });
        break;
    case Object:
        return UcsByObject(doc);
    case View:
        WithActiveView(doc, [](VexlorView& view) { view.SetUcsView(); });
        break;
    case ThreePoints:
        UcsBy3Points(doc);
        break;
    case ZAxis:
        UcsByZAxis(doc);
        break;
    default:  // Dialog, Face, ORigin, X, Y, Z
        NotImplemented(doc);
        break;
    }
    return true;
}

bool UcsIconCommand(VexlorDocument* doc)
{
    // Reads the current state and sets its negation inside the same call, so each run flips the
    // icon.
    WithActiveView(doc, [](VexlorView& view) { view.ShowUcsIcon(!view.IsUcsIconShown()); });
    return true;
}

void RegisterUcsCommands()
{
    RegisterCommand("UCS", &UcsCommand);
    RegisterCommand("UCSICON", &UcsIconCommand);
}
