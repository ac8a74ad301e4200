/*
 * Implements the plane-cutting and clean-up commands and registers them under their command names.
 * SLICE and SECTION each loop: select solids through SelectSolids, read a plane from three points,
 * then change the drawing in one transaction per plane while a progress bar steps through the
 * solids. PlaneMisses lets SLICE pass over a solid without taking it for writing, and
 * ReportSkipped prints, after the commit, how many solids came out unchanged. UNIFYFACES and
 * FIXSHAPE hand the shared select-and-replace loop a ShapeOps function, and SEPARATE replaces each
 * solid or region that breaks into several parts by those parts.
 */
#include "commands/SliceCommands.h"

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include "commands/SolidCommandKit.h"
#include "database/ShapeOps.h"
#include "database/VexlorRegion.h"
#include "database/VexlorSelection.h"
#include "database/VexlorShape.h"
#include "database/VexlorTransaction.h"
#include "interaction/CommandRegistry.h"
#include "interaction/VexlorDocument.h"
#include "support/Tolerance.h"
#include "support/Translate.h"

namespace {

// True when the shape lies wholly on one side of the plane (touching it at
// most). Its extent along the plane's normal is measured on its geometry: the
// axis-aligned box of a sphere, a cone or a turned box reaches across planes
// the solid itself never meets.
bool PlaneMisses(const TopoDS_Shape& shape, const gp_Ax3& plane)
{
    // The plane's own coordinate system becomes the frame the box is measured in, so the box's Z
    // range is the distance from the plane on each side; a solid reaching from 5 below the plane
    // to 5 above gives z0 = -5, z1 = 5 and is not missed.
    gp_Trsf toPlane;
    toPlane.SetTransformation(plane);  // world coordinates to the plane's: the normal is Z
    Bnd_Box box;
    // Both flags false: the box is taken from the exact geometry rather than a mesh, and is not
    // enlarged by the shape's tolerances.
    BRepBndLib::AddOptimal(shape.Moved(TopLoc_Location(toPlane)), box, false, false);
    // A shape with nothing to bound counts as missed, so the slice passes over it and counts it as
    // skipped.
    if (box.IsVoid())
        return true;
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    // Touching within kTolerance still counts as a miss: a solid from z0 = 0 to z1 = 8 sits on the
    // plane, as does one from -8 to 0, and both are left alone.
    return z0 >= -kTolerance || z1 <= kTolerance;
}

void ReportSkipped(VexlorDocument* doc, int skipped)
{
    // Nothing is printed when no solid was skipped.
    if (skipped != 0)
        PrintMessage(doc, WithCount(tr_("skipped %d objects not intersecting plane"), skipped));
}

}  // namespace

// Each cycle slices one selection by one plane. The command returns only from the selection step
// (true when StepAfter gives Finish) or on a cancel of the plane or keep point (false).
bool SliceCommand(VexlorDocument* doc)
{
    for (;;) {
        SelectionClasses classes;
        // The default SelectionUse::Change leaves out solids on locked layers, since the slice
        // rewrites the solids it cuts.
        InputResult r = SelectSolids(doc, tr_("Select objects :"), classes);
        const LoopStep step = StepAfter(r);
        if (step == LoopStep::AskAgain)
            continue;
        if (step != LoopStep::GoOn)
            return step == LoopStep::Finish;
        gp_Ax3 plane;
        r = doc->GetUcsBy3Points(tr_("Enter cut plane :"), plane);
        if (r == InputResult::Cancelled)
            return false;
        // An empty plane input drops this selection and asks for objects again.
        if (r == InputResult::Empty)
            continue;
        gp_Pnt keep;
        bool bothSides = false;
        for (;;) {
            r = doc->GetPoint(tr_("Point on side to keep or <enter> for both sides :"), keep);
            if (r == InputResult::Cancelled)
                return false;
            if (r == InputResult::Empty) {
                bothSides = true;
                break;
            }
            // A keep point must lie more than kTolerance off the plane, since a point on it names
            // neither side; such a point is refused and asked for again.
            if (gp_Pln(plane).Distance(keep) > kTolerance)
                break;
            PrintMessage(doc, tr_("Keep point is on cut plane - *invalid*"));
        }

        // Progress starts before the transaction, so a transaction that cannot start must end it
        // before the selection is asked again.
        doc->BeginProgress(tr_("Slicing solids..."));
        TransactionGuard t(doc->GetDatabase().StartTransaction());
        if (!t) {
            doc->EndProgress();
            continue;
        }
        const int n = int(classes.solids.size());
        int skipped = 0;
        for (int i = 0; i < n; ++i) {
            doc->StepProgress(i, n);
            const int id = classes.solids[size_t(i)];
            // Peek reads the object without taking it for writing; anything that is not a
            // VexlorShape is never reached and ends up counted as skipped.
            const auto* seen = dynamic_cast<const VexlorShape*>(t->Peek(id));
            bool cut = false;
            // A solid is taken for writing only when the slice cut it: one the
            // plane misses leaves no undo step behind.
            const bool reached = seen && !PlaneMisses(seen->GetShape(), plane);
            // With both sides kept, the part returned as `below` stays in the source entity and
            // `above` goes into a new one.
            if (reached && bothSides) {
                TopoDS_Shape below, above;
                bool sliced = false;
                const bool ran =
                    CatchKernel([&] { sliced = SliceShapeBothSides(seen->CopyShape(), plane, below, above); });
                // A cut needs the kernel call to finish without a caught failure, report a split,
                // and give two parts that each have a vertex; otherwise the solid stays as it was.
                cut = ran && sliced && HasGeometry(below) && HasGeometry(above);
                if (VexlorShape* solid = cut ? t->GetWriteAs<VexlorShape>(id) : nullptr) {
                    solid->SetShape(below);
                    // Same layer, colour, material and transparency around the other part.
                    t->Add(std::make_unique<VexlorShape>(*solid, above));
                }
            } else if (reached) {
                TopoDS_Shape part;
                bool sliced = false;
                const bool ran =
                    CatchKernel([&] { sliced = SliceShapeKeepSide(seen->CopyShape(), plane, keep, part); });
                // The kept side must come back non-empty, or the source shape is left unchanged.
                cut = ran && sliced && HasGeometry(part);
                if (VexlorShape* solid = cut ? t->GetWriteAs<VexlorShape>(id) : nullptr)
                    solid->SetShape(part);
            }
            // Counted here are all solids left unchanged: not a shape, missed by the plane,
            // refused by the kernel or left with an empty part.
            if (!cut)
                ++skipped;
        }
        t.Commit();
        doc->EndProgress();
        ReportSkipped(doc, skipped);
        doc->UpdateActiveView();
    }
}

// Unlike SLICE, the solids' shapes are never replaced: each plane adds one new region per solid it
// sections, and further planes reuse the same selection.
bool SectionCommand(VexlorDocument* doc)
{
    for (;;) {
        SelectionClasses classes;
        // SelectionUse::Read rather than the default Change, which would leave out solids on
        // locked layers.
        InputResult r = SelectSolids(doc, tr_("Select objects :"), classes, false, nullptr, SelectionUse::Read);
        const LoopStep step = StepAfter(r);
        if (step == LoopStep::AskAgain)
            continue;
        if (step != LoopStep::GoOn)
            return step == LoopStep::Finish;
        // Further planes cut the same solids until an empty input.
        for (;;) {
            gp_Ax3 plane;
            r = doc->GetUcsBy3Points(tr_("Enter cut plane :"), plane);
            if (r == InputResult::Cancelled)
                return false;
            // An empty plane input returns to the object selection rather than ending the command.
            if (r == InputResult::Empty)
                break;
            doc->BeginProgress(tr_("Creating sections..."));
            TransactionGuard t(doc->GetDatabase().StartTransaction());
            if (!t) {
                doc->EndProgress();
                // A transaction that cannot start asks for another plane with the same solids.
                continue;
            }
            const int n = int(classes.solids.size());
            int skipped = 0;
            for (int i = 0; i < n; ++i) {
                doc->StepProgress(i, n);
                VexlorShape* solid = t->GetWriteAs<VexlorShape>(classes.solids[size_t(i)]);
                TopoDS_Shape section;
                bool made = false;
                if (solid) {
                    bool found = false;
                    const bool ran = CatchKernel([&] { found = SectionShape(solid->CopyShape(), plane, section); });
                    // A section counts only when the kernel call ran, reported a result, and that
                    // result has a vertex; anything else is counted as skipped.
                    made = ran && found && HasGeometry(section);
                }
                if (made) {
                    // The region is a new entity holding the section shape alone.
                    auto region = std::make_unique<VexlorRegion>();
                    region->SetShape(section);
                    t->Add(std::move(region));
                } else {
                    ++skipped;
                }
            }
            t.Commit();
            doc->EndProgress();
            ReportSkipped(doc, skipped);
            doc->UpdateActiveView();
        }
    }
}

// Both clean-ups share CleanUpSolidsCommand's loop and differ only in the ShapeOps function passed
// to it.
bool UnifyFacesCommand(VexlorDocument* doc)
{
    return CleanUpSolidsCommand(doc, tr_("Select objects :"), &UnifyShape);
}

bool FixShapeCommand(VexlorDocument* doc)
{
    return CleanUpSolidsCommand(doc, tr_("Select objects :"), &FixShape);
}

// Solids and regions alike are taken (acceptRegions true); each that explodes into two or more
// parts is erased and replaced by them, one transaction per selection.
bool SeparateCommand(VexlorDocument* doc)
{
    for (;;) {
        SelectionClasses classes;
        const InputResult r = SelectSolids(doc, tr_("Select objects :"), classes, true);
        const LoopStep step = StepAfter(r);
        if (step == LoopStep::AskAgain)
            continue;
        if (step != LoopStep::GoOn)
            return step == LoopStep::Finish;
        TransactionGuard t(doc->GetDatabase().StartTransaction());
        if (!t)
            continue;
        for (int id : classes.solids) {
            // A selected object that is not a VexlorSurfaced is passed over.
            auto* surfaced = dynamic_cast<VexlorSurfaced*>(t->GetWrite(id));
            if (!surfaced)
                continue;
            EntityList parts;
            // Fewer than two parts is no explode: the entity stays as it is.
            if (!CatchKernel([&] { parts = surfaced->Explode(); }) || parts.size() < 2)
                continue;
            // Parts are added from the last to the first, before the source entity is erased.
            for (auto it = parts.rbegin(); it != parts.rend(); ++it)
                t->Add(std::move(*it));
            t->Erase(id);
        }
        t.Commit();
        doc->UpdateActiveView();
    }
}

// The names typed at the command line, each mapped to its handler.
void RegisterSliceCommands()
{
    RegisterCommand("SLICE", &SliceCommand);
    RegisterCommand("SECTION", &SectionCommand);
    RegisterCommand("UNIFYFACES", &UnifyFacesCommand);
    RegisterCommand("FIXSHAPE", &FixShapeCommand);
    RegisterCommand("SEPARATE", &SeparateCommand);
}
