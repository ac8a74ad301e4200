// POLYLINE: every segment is its own transaction and undo step; the polyline
// entity is added with its first segment, so a polyline never exists empty.
#include "commands/PolylineCommand.h"

#include <gp_Ax3.hxx>
#include <gp_Vec.hxx>

#include <memory>

#include "commands/CommandLog.h"
#include "commands/KernelCalls.h"
#include "database/VexlorPolyLine.h"
#include "database/VexlorTransaction.h"
#include "interaction/CurveDraggers.h"
#include "interaction/VexlorDocument.h"
#include "support/Translate.h"

namespace {

enum class Mode { Line, TangentArc, ThreePointArc };

// The polyline being drawn.
struct Drawing {
    gp_Pnt first;
    gp_Ax3 plane;       // the UCS, with its origin on the first point
    int id = -1;        // none until the first segment is added
    gp_Pnt current;     // the end of the polyline so far
    gp_Vec tangent{1, 0, 0};  // where the polyline leaves its end, for the arc preview
    gp_Pnt second;      // the middle point of a three-point arc
    Mode mode = Mode::Line;
    int segments = 0;
};

// How a step of the command ended.
enum class Next { Ask, NewPolyline, Cancel, End };
// What became of a segment.
enum class Added { Refused, Open, Closed };

// Adds the segment to the point by the mode, in its own transaction. Refused
// changes nothing.
Added AddSegment(VexlorDocument* doc, Drawing& d, const gp_Pnt& to)
{
    const auto add = [&](VexlorPolyLine& poly) {
        bool added = false;
        CatchKernel([&] {
            switch (d.mode) {
            case Mode::Line: added = poly.AddSegment(d.current, to); break;
            case Mode::TangentArc: added = poly.AddTangentArc(d.current, to); break;
            case Mode::ThreePointArc: added = poly.AddArc3Points(d.current, d.second, to); break;
            }
        });
        return added;
    };
    TransactionGuard t(doc->GetDatabase().StartTransaction());
    if (!t)
        return Added::Refused;
    VexlorPolyLine* poly = nullptr;
    int id = d.id;
    if (id < 0) {
        // Held here until it has a segment: a refused first segment adds nothing.
        auto created = std::make_unique<VexlorPolyLine>(d.plane);
        if (!add(*created))
            return Added::Refused;
        poly = created.get();
        id = t->Add(std::move(created));
        if (id < 0)
            return Added::Refused;
    } else {
        poly = t->GetWriteAs<VexlorPolyLine>(id);
        if (!poly || !add(*poly))
            return Added::Refused;
    }
    const gp_Pnt end = poly->GetEndPoint();
    const gp_Vec tangent = poly->GetEndTangent();
    const bool closed = poly->IsClosed();
    if (!t.Commit())
        return Added::Refused;
    d.id = id;
    d.current = end;
    d.tangent = tangent;
    ++d.segments;
    doc->UpdateActiveView();
    return closed ? Added::Closed : Added::Open;
}

// "undo": the polyline loses its last segment, or goes when it had one.
Next UndoSegment(VexlorDocument* doc, Drawing& d)
{
    d.mode = Mode::Line;
    if (d.segments == 0)
        return Next::NewPolyline;
    TransactionGuard t(doc->GetDatabase().StartTransaction());
    if (!t)
        return Next::Ask;
    if (d.segments == 1) {
        t->Erase(d.id);
        if (!t.Commit())
            return Next::Ask;
        d.id = -1;
        d.current = d.first;
        d.tangent = gp_Vec(1, 0, 0);
    } else {
        VexlorPolyLine* poly = t->GetWriteAs<VexlorPolyLine>(d.id);
        if (!poly)
            return Next::Ask;
        poly->RemoveLastSegment();
        d.current = poly->GetEndPoint();
        d.tangent = poly->GetEndTangent();
        if (!t.Commit())
            return Next::Ask;
    }
    --d.segments;
    doc->UpdateActiveView();
    return Next::Ask;
}

// "second point" in arc mode: the arc's middle point, then its end with a preview.
// Value with the end point; Empty goes back to the arc prompt.
InputResult AskThreePointArc(VexlorDocument* doc, Drawing& d, gp_Pnt& end)
{
    const InputResult r = doc->GetPointFrom(tr_("Second point of arc"), d.current, d.second);
    if (r != InputResult::Value)
        return r;
    return doc->GetPointDrag(tr_("Next point"), std::make_unique<ArcDragger>(doc, d.current, d.second), end);
}

// One "Next point or []" and what follows from its answer.
Next NextSegment(VexlorDocument* doc, Drawing& d)
{
    int keyword = -1;
    gp_Pnt point;
    const bool arcMode = d.mode == Mode::TangentArc;
    const InputResult r =
        arcMode ? doc->GetPointDragOrKeyword(tr_("Next point or []"),
                                             std::make_unique<ArcTanDragger>(doc, d.current, d.tangent),
                                             tr_("second point,line,undo"), keyword, point)
                : doc->GetPointFromOrKeyword(tr_("Next point or []"), d.current, tr_("arc,undo"), keyword, point);
    if (r == InputResult::Cancelled)
        return Next::Cancel;
    if (r == InputResult::Empty)
        return Next::End;
    if (r == InputResult::Keyword) {
        // The lists: "arc,undo" and "second point,line,undo".
        if (!arcMode && keyword == 0) {
            d.mode = Mode::TangentArc;
            return Next::Ask;
        }
        if (arcMode && keyword == 1) {
            d.mode = Mode::Line;
            return Next::Ask;
        }
        if (arcMode && keyword == 0) {
            const InputResult a = AskThreePointArc(doc, d, point);
            if (a == InputResult::Cancelled)
                return Next::Cancel;
            if (a != InputResult::Value)
                return Next::Ask;
            d.mode = Mode::ThreePointArc;
        } else {
            return UndoSegment(doc, d);
        }
    } else if (r != InputResult::Value) {
        return Next::Ask;
    }

    const Added added = AddSegment(doc, d, point);
    if (added == Added::Refused)
        PrintMessage(doc, tr_("Invalid point"));
    if (d.mode == Mode::ThreePointArc)
        d.mode = Mode::TangentArc;
    // A closed polyline is finished.
    return added == Added::Closed ? Next::NewPolyline : Next::Ask;
}

}  // namespace

bool PolylineCommand(VexlorDocument* doc)
{
    for (;;) {
        Drawing d;
        const InputResult r = doc->GetPoint(tr_("First point"), d.first);
        const LoopStep step = StepAfter(r);
        if (step == LoopStep::AskAgain)
            continue;
        if (step != LoopStep::GoOn)
            return step == LoopStep::Finish;
        d.plane = doc->InputUcs();
        d.plane.SetLocation(d.first);
        d.current = d.first;
        for (;;) {
            const Next next = NextSegment(doc, d);
            if (next == Next::Cancel)
                return false;
            if (next == Next::End)
                return true;
            if (next == Next::NewPolyline)
                break;
        }
    }
}
