#include "DatabaseTestKit.h"

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <Standard_Failure.hxx>
#include <algorithm>

void RecordingDisplay::Show(int id, VexlorDbObject& entity)
{
    entity.BuildPresentation();
    calls.push_back({IsShown(id) ? "redisplay" : "display", id});
    shown.insert(id);
}

void RecordingDisplay::Hide(int id)
{
    calls.push_back({"remove", id});
    shown.erase(id);
}

void RecordingDisplay::HideAll()
{
    const std::set<int> all = shown;
    for (int id : all)
        Hide(id);
}

int RecordingDisplay::Count(const std::string& op) const
{
    return int(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.op == op; }));
}

Handle(AIS_InteractiveObject) TestPoint::BuildPresentation()
{
    if (FailToBuild)
        throw Standard_Failure("cannot build");
    TopoDS_Shape vertex = BRepBuilderAPI_MakeVertex(P).Shape();
    if (presentation_.IsNull())
        presentation_ = new AIS_Shape(vertex);
    else
        Handle(AIS_Shape)::DownCast(presentation_)->SetShape(vertex);
    ApplyAttributes();
    return presentation_;
}
