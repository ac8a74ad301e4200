#include "DatabaseTestKit.h"

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <Standard_Failure.hxx>
#include <algorithm>

bool RecordingDisplay::IsDisplayed(const Handle(AIS_InteractiveObject)& obj) const
{
    return std::find(shown.begin(), shown.end(), obj) != shown.end();
}

void RecordingDisplay::Display(const Handle(AIS_InteractiveObject)& obj)
{
    calls.push_back({"display", obj});
    if (!IsDisplayed(obj))
        shown.push_back(obj);
}

void RecordingDisplay::Redisplay(const Handle(AIS_InteractiveObject)& obj) { calls.push_back({"redisplay", obj}); }

void RecordingDisplay::Remove(const Handle(AIS_InteractiveObject)& obj)
{
    calls.push_back({"remove", obj});
    shown.erase(std::remove(shown.begin(), shown.end(), obj), shown.end());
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
