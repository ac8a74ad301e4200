/*
 * Runs the BOX, SPHERE and CONE prompts and turns the answers into kernel solids through the
 * SolidPrimitives builders. Each command reads its remembered sizes once, offers them as defaults,
 * and updates its local defaults as values are given; AddSolid then writes the solid and its sizes
 * together, so the next run starts from them. Kernel failures are caught by CatchKernel and
 * reported as an invalid-shape message, after which the command asks again. A cancel at any prompt
 * returns false; an empty input at the first prompt returns true.
 */
#include "commands/SolidCommands.h"

#include "commands/SolidCommandKit.h"
#include "commands/SolidPrimitives.h"
#include "commands/StoredValues.h"
#include "database/VexlorShape.h"
#include "database/VexlorTransaction.h"
#include "interaction/CommandRegistry.h"
#include "interaction/CurveDraggers.h"
#include "interaction/SolidDraggers.h"
#include "interaction/VexlorDocument.h"
#include "support/Translate.h"

namespace {

// One undo step: the new solid and the sizes it was made with.
void AddSolid(VexlorDocument* doc, const TopoDS_Shape& shape,
              std::initializer_list<std::pair<const char*, double>> stored)
{
    // When no transaction can start, the solid is dropped without a message and the view is not
    // redrawn.
    TransactionGuard t(doc->GetDatabase().StartTransaction());
    if (!t)
        return;
    t->Add(std::make_unique<VexlorShape>(shape));
    // Sizes are written in the same transaction as the solid, so they are stored only when the
    // solid is.
    for (const auto& [key, value] : stored)
        t->SetStoredValue(QString::fromLatin1(key), value);
    t.Commit();
    doc->UpdateActiveView();
}

}  // namespace

bool BoxCommand(VexlorDocument* doc)
{
    // Read once per run; afterwards the locals carry the defaults, so a size typed earlier in this
    // run is offered even when no box was added.
    QVariant widthDefault = ReadStoredNumber(doc, "BoxWidth");
    QVariant heightDefault = ReadStoredNumber(doc, "BoxHeight");
    for (;;) {
        double width = 0., height = 0.;
        InputResult r = doc->DoGetDistance(tr_("Box base"), widthDefault, width);
        if (r == InputResult::Cancelled)
            return false;
        // Empty at the width ends the command; empty at the height goes back to the width.
        if (r == InputResult::Empty)
            return true;
        // A size the box cannot have is refused at once and never becomes the default.
        if (!IsBoxSize(width)) {
            PrintMessage(doc, tr_("*INVALID BOX*"));
            continue;
        }
        widthDefault = width;
        r = doc->DoGetDistance(tr_("Box height"), heightDefault, height);
        if (r == InputResult::Cancelled)
            return false;
        if (r == InputResult::Empty)
            continue;
        if (!IsBoxSize(height)) {
            PrintMessage(doc, tr_("*INVALID BOX*"));
            continue;
        }
        heightDefault = height;
        // Boxes of these sizes repeat until an empty start point, which ends the command rather
        // than asking for sizes again.
        for (;;) {
            gp_Pnt start, end;
            r = doc->GetPoint(tr_("Start point"), start);
            if (r == InputResult::Cancelled)
                return false;
            if (r == InputResult::Empty)
                return true;
            r = doc->GetPointDrag(tr_("End point"), std::make_unique<BoxDragger>(doc, width, height, start), end);
            if (r == InputResult::Cancelled)
                return false;
            // An empty end point asks for a new start point with the same sizes.
            if (r == InputResult::Empty)
                continue;
            TopoDS_Shape box;
            // The UCS normal orients the box: with start (0,0,0), end (10,0,0) and normal +Z it
            // spans X 0..10, Y -width/2..width/2 and Z 0..height.
            const gp_Dir normal = doc->InputUcs().Direction();
            if (!CatchKernel([&] { box = MakePlacedBox(start, end, normal, width, height); })) {
                PrintMessage(doc, tr_("*INVALID BOX*"));
                continue;
            }
            AddSolid(doc, box, {{"BoxWidth", width}, {"BoxHeight", height}});
        }
    }
}

bool SphereCommand(VexlorDocument* doc)
{
    QVariant radiusDefault = ReadStoredNumber(doc, "SphereRadius");
    for (;;) {
        gp_Pnt centre;
        InputResult r = doc->GetPoint(tr_("Sphere center"), centre);
        if (r == InputResult::Cancelled)
            return false;
        if (r == InputResult::Empty)
            return true;
        double radius = 0.;
        r = doc->GetDragDistance(tr_("Sphere radius"), radiusDefault, std::make_unique<SphereDragger>(doc, centre),
                                 radius);
        if (r == InputResult::Cancelled)
            return false;
        // Empty at the radius ends the command, whereas in CONE an empty size returns to the base
        // centre.
        if (r == InputResult::Empty)
            return true;
        radiusDefault = radius;
        TopoDS_Shape sphere;
        if (!CatchKernel([&] { sphere = MakePlacedSphere(centre, radius); })) {
            PrintMessage(doc, tr_("*INVALID SPHERE*"));
            continue;
        }
        AddSolid(doc, sphere, {{"SphereRadius", radius}});
    }
}

bool ConeCommand(VexlorDocument* doc)
{
    QVariant baseDefault = ReadStoredNumber(doc, "ConeBaseRadius");
    QVariant topDefault = ReadStoredNumber(doc, "ConeTopRadius");
    QVariant heightDefault = ReadStoredNumber(doc, "ConeHeight");
    for (;;) {
        gp_Pnt base, top;
        InputResult r = doc->GetPoint(tr_("Cone base center"), base);
        if (r == InputResult::Cancelled)
            return false;
        if (r == InputResult::Empty)
            return true;
        double baseRadius = 0., topRadius = 0.;
        r = doc->GetDragDistance(tr_("Cone base radius"), baseDefault, std::make_unique<CircleDragger>(doc, base),
                                 baseRadius);
        if (r == InputResult::Cancelled)
            return false;
        // Empty at any size prompt after the base centre starts over at the base centre.
        if (r == InputResult::Empty)
            continue;
        baseDefault = baseRadius;
        // Axis option 3: a typed height (or the default) rises along the UCS Z axis.
        r = doc->GetPointDragEx(tr_("Cone top center or height"), heightDefault,
                                std::make_unique<CylinderDragger>(doc, baseRadius, base), 3, top);
        if (r == InputResult::Cancelled)
            return false;
        if (r == InputResult::Empty)
            continue;
        // The height is the distance to whatever top was given, so a typed height h gives h, while
        // a picked top off the UCS Z axis tilts the cone.
        const double height = base.Distance(top);
        heightDefault = height;
        r = doc->GetDragDistance(tr_("Cone top radius"), topDefault,
                                 std::make_unique<ConeDragger>(doc, base, baseRadius, top), topRadius);
        if (r == InputResult::Cancelled)
            return false;
        if (r == InputResult::Empty)
            continue;
        topDefault = topRadius;
        TopoDS_Shape cone;
        const gp_Dir ucsX = doc->InputUcs().XDirection();
        // A top on the base centre, or an axis parallel to the UCS X, leaves no frame to build;
        // the kernel's exception becomes *INVALID CONE*.
        if (!CatchKernel([&] { cone = MakePlacedCone(base, top, ucsX, baseRadius, topRadius); })) {
            PrintMessage(doc, tr_("*INVALID CONE*"));
            continue;
        }
        AddSolid(doc, cone, {{"ConeBaseRadius", baseRadius}, {"ConeTopRadius", topRadius}, {"ConeHeight", height}});
    }
}

void RegisterSolidCommands()
{
    RegisterCommand("BOX", &BoxCommand);
    RegisterCommand("SPHERE", &SphereCommand);
    RegisterCommand("CONE", &ConeCommand);
}
