/*
 * Forwards DisplaySink calls to one interactive context. Display, Redisplay and Remove pass false
 * as the update flag, so their changes show only when Update redraws the current viewer. Batch
 * hands its work to runOnGui. Display and Remove first check which context the object currently
 * belongs to.
 */
#include "database/ContextDisplaySink.h"

#include "support/GuiThread.h"

void ContextDisplaySink::Batch(const std::function<void()>& work) { runOnGui(work); }

bool ContextDisplaySink::IsDisplayed(const Handle(AIS_InteractiveObject)& obj) const
{
    return context_->IsDisplayed(obj);
}

void ContextDisplaySink::Display(const Handle(AIS_InteractiveObject)& obj)
{
    // A null context means the object is shown nowhere, and then nothing is removed first.
    AIS_InteractiveContext* other = obj->InteractiveContext();
    if (other && other != context_.get())
        other->Remove(obj, true);
    context_->Display(obj, false);
}

void ContextDisplaySink::Redisplay(const Handle(AIS_InteractiveObject)& obj)
{
    context_->Redisplay(obj, false, false);
}

void ContextDisplaySink::Remove(const Handle(AIS_InteractiveObject)& obj)
{
    // Only this context's objects: another context keeps what it shows.
    if (obj->InteractiveContext() == context_.get())
        context_->Remove(obj, false);
}

void ContextDisplaySink::Update() { context_->UpdateCurrentViewer(); }
