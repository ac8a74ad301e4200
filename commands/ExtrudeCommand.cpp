/*
 * Turns selected entities into solids by sweeping a planar profile along its plane's normal.
 * FindProfile takes the entity's face, or else a wire that lies on a plane, along with that
 * plane's normal. ExtrudeEntity builds the prism from it and repairs it. ExtrudeCommand repeats
 * selection and height prompts. Each pass adds its solids in one transaction and reports how many
 * entities gave no solid.
 */
#include "commands/ExtrudeCommand.h"

#include <BRepLib_FindSurface.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <ShapeFix_Shape.hxx>
#include <TopoDS.hxx>

#include "commands/SolidCommandKit.h"
#include "database/VexlorEntity.h"
#include "database/VexlorSelection.h"
#include "database/VexlorShape.h"
#include "database/VexlorTransaction.h"
#include "interaction/CommandRegistry.h"
#include "interaction/VexlorDocument.h"
#include "support/Tolerance.h"
#include "support/Translate.h"

namespace {

// The profile and the normal of its plane; false when there is no planar profile.
bool FindProfile(const VexlorEntity& entity, TopoDS_Shape& profile, gp_Dir& normal)
{
    const TopoDS_Shape face = entity.GetFace();
    if (!face.IsNull()) {
        // Only a face on a Geom_Plane counts. A face on any other surface returns false without
        // trying the wire.
        const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(TopoDS::Face(face)));
        if (plane.IsNull())
            return false;
        profile = face;
        // The normal is the plane's own axis, so the sign of the height is taken along that
        // direction.
        normal = plane->Position().Direction();
        return true;
    }
    const TopoDS_Shape wire = entity.GetWire();
    if (wire.IsNull())
        return false;
    // The third argument restricts the search to planes. kTolerance bounds how far the wire may
    // lie from the plane.
    BRepLib_FindSurface finder(wire, kTolerance, Standard_True);
    if (!finder.Found())
        return false;
    const Handle(Geom_Surface) located =
        Handle(Geom_Surface)::DownCast(finder.Surface()->Transformed(finder.Location().Transformation()));
    const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(located);
    if (plane.IsNull())
        return false;
    profile = wire;
    normal = plane->Position().Direction();
    return true;
}

}  // namespace

TopoDS_Shape ExtrudeEntity(const VexlorEntity& entity, double height)
{
    TopoDS_Shape profile;
    gp_Dir normal;
    if (!FindProfile(entity, profile, normal))
        return {};
    // A sweep of (nearly) zero length makes the prism maker throw.
    BRepPrimAPI_MakePrism prism(profile, gp_Vec(normal) * height, Standard_False, Standard_True);
    if (!prism.IsDone())
        return {};
    // ShapeFix_Shape repairs the prism, and its repaired shape is what is returned.
    ShapeFix_Shape fix(prism.Shape());
    fix.Perform();
    return fix.Shape();
}

bool ExtrudeCommand(VexlorDocument* doc)
{
    for (;;) {
        VexlorSelection selection;
        InputResult r = doc->SelectionInputLoop(tr_("Select objects"), selection, SelectionUse::Read);
        // The selection is cleared right after it is read, whatever the answer.
        doc->ClearSelection();
        if (r == InputResult::Cancelled)
            return false;
        if (r == InputResult::Empty)
            return true;
        double height = 0.;
        r = doc->GetDistance(tr_("Extrude height"), height);
        if (r == InputResult::Cancelled)
            return false;
        // An empty height returns to selection without extruding.
        if (r == InputResult::Empty)
            continue;

        TransactionGuard t(doc->GetDatabase().StartTransaction());
        if (!t)
            continue;
        int failures = 0;
        for (int id : selection) {
            const VexlorEntity* entity = dynamic_cast<const VexlorEntity*>(t->GetRead(id));
            TopoDS_Shape solid;
            // An entity that is missing, not a VexlorEntity, or erased leaves `solid` null. A
            // false from CatchKernel nullifies any partial result. Either way, the entity counts
            // as a failure.
            if (entity && !entity->IsErased() && !CatchKernel([&] { solid = ExtrudeEntity(*entity, height); }))
                solid.Nullify();
            if (solid.IsNull())
                ++failures;
            else
                t->Add(std::make_unique<VexlorShape>(solid));
        }
        // The commit happens even when every entity failed, in which case it adds nothing.
        t.Commit();
        doc->UpdateActiveView();
        // For example, 3 failures out of 5 selected entities print "Couldn't extrude 3 objects",
        // and the prompt loop goes on.
        if (failures != 0)
            PrintMessage(doc, WithCount(tr_("Couldn't extrude %d objects"), failures));
    }
}

void RegisterExtrudeCommands()
{
    RegisterCommand("EXTRUDE", &ExtrudeCommand);
}
