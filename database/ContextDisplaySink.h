#pragma once
// The program's display sink: an interactive context, reached only on the GUI
// thread. One synchronisation is one blocking call into the GUI thread; no
// call updates the viewer except Update.
#include <AIS_InteractiveContext.hxx>

#include "database/DisplaySink.h"

class ContextDisplaySink : public DisplaySink {
public:
    explicit ContextDisplaySink(const Handle(AIS_InteractiveContext)& context) : context_(context) {}

    const Handle(AIS_InteractiveContext)& GetContext() const { return context_; }

    // Runs the work on the GUI thread and waits for it (a direct call there).
    // Never call it while holding a drawing's database or input lock.
    void Batch(const std::function<void()>& work) override;
    bool IsDisplayed(const Handle(AIS_InteractiveObject)& obj) const override;
    // An object still shown in another context is removed there first (that
    // viewer is updated): the kernel refuses to show it in two contexts.
    void Display(const Handle(AIS_InteractiveObject)& obj) override;
    void Redisplay(const Handle(AIS_InteractiveObject)& obj) override;
    void Remove(const Handle(AIS_InteractiveObject)& obj) override;
    void Update() override;

private:
    Handle(AIS_InteractiveContext) context_;
};
