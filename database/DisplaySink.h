#pragma once
// Where the database shows its entities: an interactive context on the GUI
// thread in the program, a recording fake in tests. A synchronisation is one
// Batch call, inside which the presentation calls are made.
#include <functional>

#include <AIS_InteractiveObject.hxx>

class DisplaySink {
public:
    virtual ~DisplaySink() = default;
    // Runs the work where display objects may be touched (the GUI thread).
    virtual void Batch(const std::function<void()>& work) = 0;
    virtual bool IsDisplayed(const Handle(AIS_InteractiveObject)& obj) const = 0;
    // Displays without updating the viewer; an object shown in another context
    // is removed there first.
    virtual void Display(const Handle(AIS_InteractiveObject)& obj) = 0;
    virtual void Redisplay(const Handle(AIS_InteractiveObject)& obj) = 0;
    virtual void Remove(const Handle(AIS_InteractiveObject)& obj) = 0;
    virtual void Update() = 0;
};
