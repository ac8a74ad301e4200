/*
 * Implements the recording sink: Show, Hide and HideAll each append to the call list and keep the
 * set of shown ids in step.
 */
#include "DatabaseTestKit.h"

#include <Standard_Failure.hxx>
#include <algorithm>

void RecordingDisplay::Show(int id, VexlorDbObject& entity)
{
    if (const auto* point = dynamic_cast<const TestPoint*>(&entity); point && point->FailToBuild)
        throw Standard_Failure("cannot build");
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
    // Walks a copy of the set, because Hide erases from the set while it is being walked.
    const std::set<int> all = shown;
    for (int id : all)
        Hide(id);
}

int RecordingDisplay::Count(const std::string& op) const
{
    return int(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.op == op; }));
}
