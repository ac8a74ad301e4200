#include "commands/SliceCommands.h"

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>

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

// True when the shape lies wholly on one side of the plane: its bounding box does.
bool PlaneMisses(const TopoDS_Shape& shape, const gp_Ax3& plane)
{
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    if (box.IsVoid())
        return true;
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    const gp_Pnt origin = plane.Location();
    const gp_Vec normal(plane.Direction());
    int below = 0, above = 0;
    for (double x : {x0, x1})
        for (double y : {y0, y1})
            for (double z : {z0, z1}) {
                const double d = gp_Vec(origin, gp_Pnt(x, y, z)).Dot(normal);
                below += d < -kTolerance;
                above += d > kTolerance;
            }
    return below == 8 || above == 8;
}

// A part that holds nothing: what the half-space cuts leave on a side the solid
// does not reach.
bool IsEmptyPart(const TopoDS_Shape& shape)
{
    return shape.IsNull() || !TopExp_Explorer(shape, TopAbs_VERTEX).More();
}

void ReportSkipped(VexlorDocument* doc, int skipped)
{
    if (skipped != 0)
        PrintMessage(doc, WithCount(tr_("skipped %d objects not intersecting plane"), skipped));
}

}  // namespace

bool SliceCommand(VexlorDocument* doc)
{
    for (;;) {
        SelectionClasses classes;
        InputResult r = SelectSolids(doc, tr_("Select objects :"), classes);
        if (r == InputResult::Cancelled)
            return false;
        if (r == InputResult::Empty)
            return true;
        if (r != InputResult::Value)
            continue;
        gp_Ax3 plane;
        r = doc->GetUcsBy3Points(tr_("Enter cut plane :"), plane);
        if (r == InputResult::Cancelled)
            return false;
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
            if (gp_Pln(plane).Distance(keep) > kTolerance)
                break;
            PrintMessage(doc, tr_("Keep point is on cut plane - *invalid*"));
        }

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
            VexlorShape* solid = t->GetWriteAs<VexlorShape>(classes.solids[size_t(i)]);
            bool cut = false;
            // A solid is changed only by a slice that cut it.
            if (solid && PlaneMisses(solid->GetShape(), plane)) {
                cut = false;
            } else if (solid && bothSides) {
                TopoDS_Shape below, above;
                bool sliced = false;
                const bool ran =
                    CatchKernel([&] { sliced = SliceShapeBothSides(solid->CopyShape(), plane, below, above); });
                cut = ran && sliced && !IsEmptyPart(below) && !IsEmptyPart(above);
                if (cut) {
                    solid->SetShape(below);
                    // Same layer, colour, material and transparency around the other part.
                    t->Add(std::make_unique<VexlorShape>(*solid, above));
                }
            } else if (solid) {
                TopoDS_Shape part;
                bool sliced = false;
                const bool ran =
                    CatchKernel([&] { sliced = SliceShapeKeepSide(solid->CopyShape(), plane, keep, part); });
                cut = ran && sliced && !IsEmptyPart(part);
                if (cut)
                    solid->SetShape(part);
            }
            if (!cut)
                ++skipped;
        }
        t.Commit();
        doc->EndProgress();
        ReportSkipped(doc, skipped);
        doc->UpdateActiveView();
    }
}

bool SectionCommand(VexlorDocument* doc)
{
    for (;;) {
        SelectionClasses classes;
        InputResult r = SelectSolids(doc, tr_("Select objects :"), classes);
        if (r == InputResult::Cancelled)
            return false;
        if (r == InputResult::Empty)
            return true;
        if (r != InputResult::Value)
            continue;
        // Further planes cut the same solids until an empty input.
        for (;;) {
            gp_Ax3 plane;
            r = doc->GetUcsBy3Points(tr_("Enter cut plane :"), plane);
            if (r == InputResult::Cancelled)
                return false;
            if (r == InputResult::Empty)
                break;
            doc->BeginProgress(tr_("Creating sections..."));
            TransactionGuard t(doc->GetDatabase().StartTransaction());
            if (!t) {
                doc->EndProgress();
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
                    made = ran && found && !IsEmptyPart(section);
                }
                if (made) {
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

bool UnifyFacesCommand(VexlorDocument* doc)
{
    return CleanUpSolidsCommand(doc, tr_("Select objects :"), &UnifyShape);
}

bool FixShapeCommand(VexlorDocument* doc)
{
    return CleanUpSolidsCommand(doc, tr_("Select objects :"), &FixShape);
}

bool SeparateCommand(VexlorDocument* doc)
{
    for (;;) {
        SelectionClasses classes;
        const InputResult r = SelectSolids(doc, tr_("Select objects :"), classes, true);
        if (r == InputResult::Cancelled)
            return false;
        if (r == InputResult::Empty)
            return true;
        if (r != InputResult::Value)
            continue;
        TransactionGuard t(doc->GetDatabase().StartTransaction());
        if (!t)
            continue;
        for (int id : classes.solids) {
            auto* surfaced = dynamic_cast<VexlorSurfaced*>(t->GetWrite(id));
            if (!surfaced)
                continue;
            EntityList parts;
            if (!CatchKernel([&] { parts = surfaced->Explode(); }) || parts.empty())
                continue;
            for (auto it = parts.rbegin(); it != parts.rend(); ++it)
                t->Add(std::move(*it));
            t->Erase(id);
        }
        t.Commit();
        doc->UpdateActiveView();
    }
}

void RegisterSliceCommands()
{
    RegisterCommand("SLICE", &SliceCommand);
    RegisterCommand("SECTION", &SectionCommand);
    RegisterCommand("UNIFYFACES", &UnifyFacesCommand);
    RegisterCommand("FIXSHAPE", &FixShapeCommand);
    RegisterCommand("SEPARATE", &SeparateCommand);
}
