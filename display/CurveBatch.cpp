#include "display/CurveBatch.h"

#include <Graphic3d_ArrayOfSegments.hxx>
#include <Graphic3d_AspectLine3d.hxx>
#include <Graphic3d_Group.hxx>
#include <Select3D_SensitiveCurve.hxx>
#include <Select3D_SensitiveSegment.hxx>
#include <SelectMgr_Selection.hxx>
#include <TColgp_Array1OfPnt.hxx>

IMPLEMENT_STANDARD_RTTIEXT(CurveBatch, AIS_InteractiveObject)

void FillSegments(Graphic3d_Structure& prs, const std::vector<const Polyline*>& lines,
                  const Quantity_Color& colour, Aspect_TypeOfLine type, double width)
{
    int vertices = 0, edges = 0;
    for (const Polyline* line : lines) {
        vertices += int(line->size());
        edges += 2 * (int(line->size()) - 1);
    }
    if (edges <= 0)
        return;
    // Indexed: a sampled curve stores each of its points once.
    Handle(Graphic3d_ArrayOfSegments) array = new Graphic3d_ArrayOfSegments(vertices, edges);
    for (const Polyline* line : lines) {
        const int first = array->VertexNumber() + 1;
        for (const gp_Pnt& p : *line)
            array->AddVertex(p);
        for (int i = 0; i + 1 < int(line->size()); ++i)
            array->AddEdges(first + i, first + i + 1);
    }
    Handle(Graphic3d_Group) group = prs.NewGroup();
    group->SetGroupPrimitivesAspect(new Graphic3d_AspectLine3d(colour, type, width));
    group->AddPrimitiveArray(array);
}

void FillSegments(Graphic3d_Structure& prs, const Polylines& lines, const Quantity_Color& colour,
                  Aspect_TypeOfLine type, double width)
{
    std::vector<const Polyline*> pointers;
    for (const Polyline& line : lines)
        pointers.push_back(&line);
    FillSegments(prs, pointers, colour, type, width);
}

CurveBatch::CurveBatch(const CurveLook& look) : look_(look)
{
    SetInfiniteState(look.infinite);
    SetColor(look.colour);
}

int CurveBatch::Add(int entity, Polylines lines)
{
    int slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = int(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[size_t(slot)];
    s.entity = entity;
    s.lines = std::move(lines);
    s.owner.Nullify();
    ++live_;
    return slot;
}

void CurveBatch::Replace(int slot, Polylines lines)
{
    if (slot >= 0 && slot < int(slots_.size()) && slots_[size_t(slot)].entity >= 0)
        slots_[size_t(slot)].lines = std::move(lines);
}

void CurveBatch::Remove(int slot)
{
    if (slot < 0 || slot >= int(slots_.size()) || slots_[size_t(slot)].entity < 0)
        return;
    Slot& s = slots_[size_t(slot)];
    s.entity = -1;
    Polylines().swap(s.lines);
    s.owner.Nullify();  // a later entity in this slot gets an owner of its own
    free_.push_back(slot);
    --live_;
}

Handle(SelectMgr_EntityOwner) CurveBatch::OwnerOf(int slot) const
{
    if (slot < 0 || slot >= int(slots_.size()))
        return nullptr;
    return Handle(SelectMgr_EntityOwner)(slots_[size_t(slot)].owner.get());
}

const Polylines* CurveBatch::PolylinesOf(int slot, int entity) const
{
    if (slot < 0 || slot >= int(slots_.size()) || slots_[size_t(slot)].entity != entity)
        return nullptr;
    return &slots_[size_t(slot)].lines;
}

void CurveBatch::Compute(const Handle(PrsMgr_PresentationManager)&, const Handle(Prs3d_Presentation)& prs,
                         const Standard_Integer mode)
{
    if (mode != 0)
        return;
    ++computations_;
    std::vector<const Polyline*> lines;
    lines.reserve(size_t(live_));
    for (const Slot& s : slots_)
        if (s.entity >= 0)
            for (const Polyline& line : s.lines)
                lines.push_back(&line);
    FillSegments(*prs, lines, look_.colour, look_.lineType, 1.0);
}

void CurveBatch::ComputeSelection(const Handle(SelectMgr_Selection)& selection, const Standard_Integer mode)
{
    if (mode != 0)
        return;
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (s.entity < 0)
            continue;
        if (s.owner.IsNull())
            s.owner = new EntityOwner(this, s.entity, int(i));
        for (const Polyline& line : s.lines) {
            if (line.size() == 2) {
                selection->Add(new Select3D_SensitiveSegment(s.owner, line[0], line[1]));
                continue;
            }
            TColgp_Array1OfPnt points(1, int(line.size()));
            for (size_t k = 0; k < line.size(); ++k)
                points.SetValue(int(k) + 1, line[k]);
            selection->Add(new Select3D_SensitiveCurve(s.owner, points));
        }
    }
}
