// Point, distance and angle requests (worker) and the mouse handlers that answer
// them (GUI thread): typed coordinates, object snap, polar tracking and previews.
#include "interaction/VexlorDocument.h"
#include "display/DrawingDisplay.h"
#include "display/EntityPresentation.h"

#include "interaction/CurveDraggers.h"
#include "interaction/DraftingSettings.h"
#include "interaction/KeywordSet.h"
#include "interaction/ObjectSnap.h"
#include "interaction/OverlayRedraw.h"
#include "interaction/PolarTracking.h"
#include "interaction/Prompts.h"
#include "interaction/SnapMarker.h"
#include "interaction/SnapModes.h"
#include "interaction/SolidDraggers.h"
#include "interaction/TypedInput.h"
#include "interaction/VexlorDocumentOwner.h"
#include "interaction/VexlorDragger.h"
#include "interaction/VexlorView.h"
#include "interaction/VexlorViewsCtrl.h"
#include "support/GuiThread.h"
#include "support/Tolerance.h"
#include "support/Translate.h"

#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>

namespace {

// Restores the command line's prompt however a request ends.
struct PromptScope {
    // Pushing in the constructor, before the request sets its own prompt, and popping in the
    // destructor means the caller's prompt comes back on every way out of the loop, an exception
    // included; the model is held by reference and must outlive the scope.
    explicit PromptScope(LineInputModel& line) : line(line) { line.PushPrompt(); }
    ~PromptScope() { line.PopPrompt(); }
    LineInputModel& line;
};

// The point request a mouse handler read is still the one waiting.
bool Answers(const InputState& input, uint64_t request)
{
    // Both tests are needed: every new request increments pointRequest, so a handler that read
    // request 7 gets false once the worker has ended it and begun request 8, even though the kind
    // is Point again.
    return input.request == InputState::Request::Point && input.pointRequest == request;
}

QString RequestPrompt(const QString& prompt, const QVariant& def, const KeywordSet& keywords)
{
    // The default value goes into the text first; the keywords are inserted only when the set
    // holds any, so a request without keywords shows the formatted prompt unchanged.
    const QString text = FormatPrompt(prompt, def);
    return keywords.IsEmpty() ? text : InsertKeywords(text, keywords);
}

}  // namespace

// ---------------------------------------------------------------- the view input uses

VexlorView* VexlorDocument::InputView() const
{
    // The view the mouse last worked in wins, but only while it is still one of this drawing's
    // views; otherwise the owner's active view if it belongs here, then the first view, and null
    // when the drawing has none.
    VexlorView* chosen = inputView_.load();
    if (chosen && std::find(views_.begin(), views_.end(), chosen) != views_.end())
        return chosen;
    if (VexlorViewsCtrl* views = owner_.GetViewsCtrl())
        if (VexlorView* active = views->GetActiveView())
            if (std::find(views_.begin(), views_.end(), active) != views_.end())
                return active;
    return views_.empty() ? nullptr : views_.front();
}

gp_Ax3 VexlorDocument::InputUcs() const
{
    gp_Ax3 ucs;
    // The view's UCS is read on the GUI thread; with no input view the default-constructed gp_Ax3
    // is returned.
    runOnGui([&] {
        if (VexlorView* view = InputView())
            ucs = view->Ucs();
    });
    return ucs;
}

gp_Ax3 VexlorDocument::DraggerUcs() const
{
    // Previews work in the same UCS as typed and picked input.
    return InputUcs();
}

Handle(AIS_InteractiveObject) VexlorDocument::NewEntityPresentation(int id)
{
    // A fresh object, apart from the one the display shows.
    const VexlorDbObject* entity = session_.Database().GetObjectPtr(id);
    // When no origin is found the presentation is built around the zero point; an id that names no
    // object gives a null handle.
    const RenderOrigin* origin = DraggerOrigin();
    return entity ? BuildPresentation(*entity, nullptr, origin ? origin->Origin() : gp_XYZ()) : nullptr;
}

Handle(AIS_InteractiveObject) VexlorDocument::NewCurvesPresentation(std::vector<int>& ids)
{
    // The ids are handed on as they are, with the same preview origin as single entities.
    return session_.Display().PreviewOfCurves(ids, DraggerOrigin());
}

const RenderOrigin* VexlorDocument::DraggerOrigin() const
{
    DrawingDisplay& display = session_.Display();
    // Near what the input view shows; the view and the display live on the GUI thread.
    const RenderOrigin* origin = nullptr;
    runOnGui([&] {
        const VexlorView* view = InputView();
        // A null V3d_View handle is passed when there is no input view; the returned pointer
        // refers to the display's storage and stays null unless the lambda runs.
        origin = &display.PreviewOrigin(view ? view->View() : Handle(V3d_View)());
    });
    return origin;
}

PointInputFrame VexlorDocument::TypedInputFrame(const gp_Pnt& base, int axis) const
{
    PointInputFrame frame;
    frame.ucs = InputUcs();
    frame.base = base;
    frame.axis = axis;
    frame.angularUnits = owner_.GetDraftingSettings().AngularUnits;
    // The cursor is taken only while a dragger runs; without one lastDraggedPoint may belong to an
    // earlier request.
    const InputReadLock input = LockInputRead();
    if (input->dragger)
        frame.cursor = input->lastDraggedPoint;
    // A typed number needs no mouse when its direction does not come from the
    // cursor: along a fixed UCS axis, or when only the distance is asked for.
    const bool directionKnown = (input->dragger && axis != 0) || (typedNumberIsDistance_ && axis == 0);
    // A cursor missing or on the base is moved one unit along the UCS X axis, so the interpreter
    // still has a direction: with base (0,0,0) in a distance request and no mouse move, the cursor
    // becomes (1,0,0) in UCS terms.
    if (directionKnown && (!frame.cursor || frame.cursor->Distance(base) < kTolerance))
        frame.cursor = base.Translated(gp_Vec(frame.ucs.XDirection()));
    return frame;
}

// ---------------------------------------------------------------- shared parts of the requests

void VexlorDocument::HideTracking()
{
    runOnGui([this] {
        // The write lock is taken because hiding changes the tracking-line handle kept in the
        // input state.
        const InputWriteLock input = LockInputWrite();
        HideTrackingLine(session_.Context(), input->trackingLine);
    });
}

bool VexlorDocument::WaitForInputOrClick(bool& stopped)
{
    LineInputModel& line = panes_.Line().Model();
    stopped = false;
    // A click ends the wait by setting the request to None (see PointInputClick); a typed line
    // ends it with the request still Point.
    while (!line.HasInput() && LockInputRead()->request == InputState::Request::Point) {
        if (!Work()) {
            // Work() returning false stops the request as a whole; the callers then leave their
            // loops with the result still Cancelled.
            stopped = true;
            return false;
        }
    }
    // When a click and a typed line both arrive, the typed line is taken.
    return line.HasInput();
}

void VexlorDocument::EndPointInput()
{
    DisplayedInput displayed;
    {
        // The dragger and both handles are taken out and the state is cleared under the lock; the
        // objects themselves are dropped afterwards on the GUI thread, outside the lock.
        const InputWriteLock input = LockInputWrite();
        input->request = InputState::Request::None;
        input->plane.reset();
        input->oneShotSnap = false;
        displayed.dragger = std::move(input->dragger);
        displayed.trackingLine = input->trackingLine;
        displayed.overlay = input->overlay;
        input->trackingLine.Nullify();
        input->overlay.Nullify();
    }
    // Nothing shown means no GUI call at all, which is what happens when a nested request has
    // already ended everything.
    if (displayed.IsEmpty())
        return;
    if (runOnGui([&] {
            displayed.Drop(session_.Context());
            if (VexlorView* view = InputView(); view && !view->View().IsNull())
                RedrawOverlays(view->View());
        }) == GuiCall::Cancelled)
        LockInputWrite()->leftAtShutdown.push_back(std::move(displayed));  // dropped by the destructor
}

bool VexlorDocument::SnapKeyword(const QString& text)
{
    // Text that names no snap override returns false, leaving it for the caller to treat as other
    // input.
    const std::optional<int> mode = SnapOverrideMode(text);
    if (!mode)
        return false;
    const InputWriteLock input = LockInputWrite();
    input->snapMode = *mode;
    // The override holds for the next pick only: it is cleared when the request ends, when a click
    // answers it, or when a click misses the asked mode.
    input->oneShotSnap = true;
    return true;
}

// ---------------------------------------------------------------- point requests

// The answers every request treats alike. WaitAgain: a snap override was taken
// or the input was invalid. End: `result` holds Retry (ambiguous), Cancelled,
// Empty or Keyword (with its index). Value: the request's own answer.
VexlorDocument::AnswerStep VexlorDocument::TakeCommonAnswer(const TypedAnswer& a, InputResult& result,
                                                            int& keywordIndex)
{
    switch (a.kind) {
    case TypedAnswer::SnapOverride: {
        // The loop keeps waiting with the same prompt; the override only changes how the next pick
        // is snapped.
        const InputWriteLock input = LockInputWrite();
        input->snapMode = a.snapMode;
        input->oneShotSnap = true;
        return AnswerStep::WaitAgain;
    }
    case TypedAnswer::Invalid:
        // An invalid line is reported and the request waits again instead of ending.
        panes_.Line().Model().AddHistory(tr_("*Invalid input*"));
        return AnswerStep::WaitAgain;
    case TypedAnswer::Ambiguous:
        panes_.Line().Model().AddHistory(a.message);
        result = InputResult::Retry;
        return AnswerStep::End;
    case TypedAnswer::Cancel:
        result = InputResult::Cancelled;
        return AnswerStep::End;
    case TypedAnswer::Empty:
        result = InputResult::Empty;
        return AnswerStep::End;
    case TypedAnswer::Keyword:
        keywordIndex = a.keywordIndex;
        result = InputResult::Keyword;
        return AnswerStep::End;
    // TypedAnswer::Value and every other kind, such as a typed point, fall through here for the
    // request to handle.
    default:
        return AnswerStep::Value;
    }
}

InputResult VexlorDocument::PointInputLoop(const QString& prompt, const QVariant& def,
                                           std::unique_ptr<VexlorDragger> dragger, const gp_Ax3* plane, int axis,
                                           const QString& keywords, int& keywordIndex, QString& keyword, gp_Pnt& point)
{
    // Cleared so the request starts in the active view until the mouse moves in one of the
    // drawing's views.
    inputView_ = nullptr;  // the request starts in the drawing's visible view
    gp_Pnt base;
    {
        const InputWriteLock input = LockInputWrite();
        input->request = InputState::Request::Point;
        // Incremented each time so mouse handlers holding a read of the previous request stop
        // answering.
        ++input->pointRequest;
        if (dragger) {
            // With a dragger its base point is the request's base and where the preview starts;
            // without one the base is the last picked point, so relative input chains from the
            // previous answer.
            input->pickedPoint = dragger->GetBasePoint();
            input->lastDraggedPoint = dragger->GetBasePoint();
        }
        base = input->pickedPoint;
        input->dragger = std::move(dragger);
        input->plane = plane ? std::optional<gp_Ax3>(*plane) : std::nullopt;
        // Each request starts from the drafting settings' snap mode, discarding any earlier
        // override.
        input->snapMode = owner_.GetDraftingSettings().SnapMode;
        input->oneShotSnap = false;
    }
    KeywordSet set(keywords);
    LineInputModel& line = panes_.Line().Model();
    PromptScope scope(line);
    line.SetPrompt(RequestPrompt(prompt, def, set), false);

    // Cancelled stays the result when Work() stops the request.
    InputResult result = InputResult::Cancelled;
    for (;;) {
        bool stopped = false;
        const bool typed = WaitForInputOrClick(stopped);
        if (stopped)
            break;
        HideTracking();
        if (!typed) {  // a click answered
            // The clicked point was stored by PointInputClick just before it ended the wait.
            point = LockInputRead()->pickedPoint;
            result = InputResult::Value;
            break;
        }
        const TypedAnswer a =
            InterpretTypedLine(TypedRequest::Point, line.GetLine(), def, set, TypedInputFrame(base, axis));
        const AnswerStep step = TakeCommonAnswer(a, result, keywordIndex);
        if (step == AnswerStep::WaitAgain)
            continue;
        if (step == AnswerStep::End) {
            // The keyword text is filled only for a keyword answer; Retry, Cancelled and Empty
            // leave it untouched.
            if (result == InputResult::Keyword)
                keyword = a.keyword;
            break;
        }
        // A typed point becomes the picked point too, so a following request without a dragger
        // starts from it.
        LockInputWrite()->pickedPoint = a.point;
        point = a.point;
        result = InputResult::Value;
        // Only a bare number in a distance request is recorded, as its absolute value: typing -5
        // gives a distance of 5.
        if (typedNumberIsDistance_ && a.bareNumber)
            typedDistance_ = std::abs(a.value);
        break;
    }
    // Runs on every exit from the loop, stopping included, so no preview or marker outlives the
    // request.
    EndPointInput();
    return result;
}

InputResult VexlorDocument::DoGetPoint(const QString& prompt, const QVariant& def,
                                       std::unique_ptr<VexlorDragger> dragger, const gp_Ax3* plane, int axis,
                                       gp_Pnt& point)
{
    // No keywords are offered, so the index and text are never filled and are discarded.
    int index = -1;
    QString keyword;
    return PointInputLoop(prompt, def, std::move(dragger), plane, axis, QString(), index, keyword, point);
}

InputResult VexlorDocument::DoGetPointOrKeyword(const QString& prompt, const QVariant& def,
                                                std::unique_ptr<VexlorDragger> dragger, const gp_Ax3* plane, int axis,
                                                const QString& keywords, int& keywordIndex, gp_Pnt& point)
{
    // Callers get only the keyword's index; its text is dropped.
    QString keyword;
    return PointInputLoop(prompt, def, std::move(dragger), plane, axis, keywords, keywordIndex, keyword, point);
}

InputResult VexlorDocument::GetPointFromEx(const QString& prompt, const QVariant& def, const gp_Pnt& base, int axis,
                                           gp_Pnt& point)
{
    // The line dragger rubber-bands from base, and its base point becomes the request's base for
    // relative input and polar tracking.
    return DoGetPoint(prompt, def, std::make_unique<LineDragger>(this, base), nullptr, axis, point);
}

InputResult VexlorDocument::GetPointFromOrKeyword(const QString& prompt, const gp_Pnt& base, const QString& keywords,
                                                  int& keywordIndex, gp_Pnt& point)
{
    // No default value and no fixed axis.
    return DoGetPointOrKeyword(prompt, QVariant(), std::make_unique<LineDragger>(this, base), nullptr, 0, keywords,
                               keywordIndex, point);
}

InputResult VexlorDocument::GetDragDistance(const QString& prompt, const QVariant& def,
                                            std::unique_ptr<VexlorDragger> dragger, double& distance)
{
    int index = -1;
    return GetDragDistanceOrKeyword(prompt, def, std::move(dragger), QString(), index, distance);
}

InputResult VexlorDocument::GetDragDistanceOrKeyword(const QString& prompt, const QVariant& def,
                                                     std::unique_ptr<VexlorDragger> dragger, const QString& keywords,
                                                     int& keywordIndex, double& distance)
{
    // Taken before the loop, which may overwrite pickedPoint with the answer.
    const gp_Pnt base = dragger ? dragger->GetBasePoint() : LockInputRead()->pickedPoint;
    gp_Pnt point;
    QString keyword;
    // The flag changes how TypedInputFrame picks a direction and makes the loop keep a bare
    // number; the old distance is cleared so a click answer is not replaced by an earlier typed
    // value.
    typedNumberIsDistance_ = true;
    typedDistance_.reset();
    const InputResult result =
        PointInputLoop(prompt, def, std::move(dragger), nullptr, 0, keywords, keywordIndex, keyword, point);
    typedNumberIsDistance_ = false;
    // A typed number is the distance as typed: measured back from the point it gave,
    // it would carry the rounding of the cursor's direction (5 becoming 4.9999999999999991).
    if (result == InputResult::Value)
        distance = typedDistance_ ? *typedDistance_ : point.Distance(base);
    return result;
}

InputResult VexlorDocument::GetAngleFrom(const QString& prompt, const QVariant& def, const gp_Pnt& base, double& angle)
{
    return DoGetAngle(prompt, def, base, std::make_unique<LineDragger>(this, base), angle);
}

// ---------------------------------------------------------------- distances

InputResult VexlorDocument::DistanceInputLoop(const QString& prompt, const QVariant& def, const QString& keywords,
                                              int& keywordIndex, double& distance)
{
    // No dragger is set, so PointInputMove shows only the snap marker; the picked point is left as
    // it was.
    const auto start = [this] {
        const InputWriteLock input = LockInputWrite();
        input->request = InputState::Request::Point;
        ++input->pointRequest;
        input->snapMode = owner_.GetDraftingSettings().SnapMode;
        input->oneShotSnap = false;
    };
    inputView_ = nullptr;
    start();
    KeywordSet set(keywords);
    LineInputModel& line = panes_.Line().Model();
    PromptScope scope(line);
    // Kept so the prompt can be set again after the second-point request has replaced it.
    const QString shown = RequestPrompt(prompt, def, set);
    line.SetPrompt(shown, false);

    InputResult result = InputResult::Cancelled;
    for (;;) {
        bool stopped = false;
        const bool typed = WaitForInputOrClick(stopped);
        if (stopped)
            break;
        HideTracking();
        gp_Pnt first;
        if (typed) {
            // The base of the frame is the point picked last, not one given by the caller.
            const gp_Pnt base = LockInputRead()->pickedPoint;
            const TypedAnswer a =
                InterpretTypedLine(TypedRequest::Distance, line.GetLine(), def, set, TypedInputFrame(base, 0));
            const AnswerStep step = TakeCommonAnswer(a, result, keywordIndex);
            if (step == AnswerStep::WaitAgain)
                continue;
            if (step == AnswerStep::End)
                break;
            // A plain number is the distance itself; any other value-giving answer carries a point
            // taken as the first of two.
            if (a.kind == TypedAnswer::Value) {
                distance = a.value;
                result = InputResult::Value;
                break;
            }
            first = a.point;
            // Stored so the second request's relative input and base start from it.
            LockInputWrite()->pickedPoint = first;
        } else {
            first = LockInputRead()->pickedPoint;
        }
        // The first of two points: the second gives the distance.
        EndPointInput();
        gp_Pnt second;
        const InputResult r = DoGetPoint(tr_("Second point:"), QVariant(), std::make_unique<LineDragger>(this, first),
                                         nullptr, 0, second);
        // Cancelled and Retry from the second point end the distance request; any other result but
        // a value goes back to the first point.
        if (r == InputResult::Cancelled || r == InputResult::Retry) {
            result = r;
            break;
        }
        if (r == InputResult::Value) {
            distance = first.Distance(second);
            result = InputResult::Value;
            break;
        }
        // Restores the request state that the nested request cleared when it ended.
        start();  // an empty answer: ask for the first point again
        line.SetPrompt(shown, false);
    }
    // When the nested request has ended everything already, this only resets the fields and
    // returns without a GUI call.
    EndPointInput();
    return result;
}

InputResult VexlorDocument::DoGetDistance(const QString& prompt, const QVariant& def, double& distance)
{
    int index = -1;
    return DistanceInputLoop(prompt, def, QString(), index, distance);
}

// ---------------------------------------------------------------- angles

InputResult VexlorDocument::AngleInputLoop(const QString& prompt, const QVariant& def, const gp_Pnt& base,
                                           std::unique_ptr<VexlorDragger> dragger, const QString& keywords,
                                           int& keywordIndex, double& angle)
{
    // Unlike the point loop, the picked point is not moved to the dragger's base; angles are
    // measured from the base parameter.
    inputView_ = nullptr;
    {
        const InputWriteLock input = LockInputWrite();
        input->request = InputState::Request::Point;
        ++input->pointRequest;
        input->snapMode = owner_.GetDraftingSettings().SnapMode;
        input->oneShotSnap = false;
        if (dragger)
            input->lastDraggedPoint = dragger->GetBasePoint();
        input->dragger = std::move(dragger);
    }
    KeywordSet set(keywords);
    LineInputModel& line = panes_.Line().Model();
    PromptScope scope(line);
    line.SetPrompt(RequestPrompt(prompt, def, set), false);

    InputResult result = InputResult::Cancelled;
    for (;;) {
        bool stopped = false;
        const bool typed = WaitForInputOrClick(stopped);
        if (stopped)
            break;
        HideTracking();
        const PointInputFrame frame = TypedInputFrame(base, 0);
        if (!typed) {
            // A click's angle is taken in the UCS of the input view, from base to the clicked
            // point.
            const std::optional<double> a = AngleInUcs(frame.ucs, base, LockInputRead()->pickedPoint);
            if (a) {
                angle = *a;
                result = InputResult::Value;
                break;
            }
            // The click set the request to None; setting it back to Point without a new counter
            // keeps the same request waiting and lets handlers that read it still answer.
            LockInputWrite()->request = InputState::Request::Point;
            line.AddHistory(tr_("*Invalid input*"));
            continue;
        }
        const TypedAnswer a = InterpretTypedLine(TypedRequest::Angle, line.GetLine(), def, set, frame);
        const AnswerStep step = TakeCommonAnswer(a, result, keywordIndex);
        if (step == AnswerStep::WaitAgain)
            continue;
        // On an End step the result stays as TakeCommonAnswer set it.
        if (step == AnswerStep::Value) {
            angle = a.value;
            result = InputResult::Value;
        }
        break;
    }
    EndPointInput();
    return result;
}

InputResult VexlorDocument::DoGetAngle(const QString& prompt, const QVariant& def, const gp_Pnt& base,
                                       std::unique_ptr<VexlorDragger> dragger, double& angle)
{
    int index = -1;
    return AngleInputLoop(prompt, def, base, std::move(dragger), QString(), index, angle);
}

// ---------------------------------------------------------------- three-point UCS

InputResult VexlorDocument::GetUcsBy3Points(const QString& prompt, gp_Ax3& ucs)
{
    const DraftingSettings& settings = owner_.GetDraftingSettings();
    // Repeats until a plane can be built or one of the three requests gives something other than a
    // value.
    for (;;) {
        gp_Pnt origin, xPoint, yPoint;
        InputResult r = GetPoint(prompt + tr_(" - Origin point"), origin);
        if (r != InputResult::Value)
            return r;
        r = GetPointFrom(prompt + tr_(" - Point on x axis"), origin, xPoint);
        if (r != InputResult::Value)
            return r;
        try {
            std::unique_ptr<VexlorDragger> preview;
            if (settings.PlaneSelector)
                preview = std::make_unique<PlaneDragger>(this, settings.UsablePlaneSelectorColor(),
                                                         settings.UsablePlaneSelectorTransparency(), origin, xPoint);
            else
                preview = std::make_unique<LineDragger>(this, origin);
            // gp_Dir throws Standard_Failure on a null vector, so an x point on the origin lands
            // in the catch.
            const gp_Dir x(gp_Vec(origin, xPoint));
            // The y point is picked on the plane through the origin whose normal is the x axis.
            const gp_Ax3 picking(origin, x);
            r = DoGetPoint(prompt + tr_(" - Point on y axis"), QVariant(), std::move(preview), &picking, 0, yPoint);
            if (r != InputResult::Value)
                return r;
            const gp_Dir v(gp_Vec(origin, yPoint));
            // The new Z is x crossed with the y direction, and the X direction is x: origin
            // (0,0,0), x point (1,0,0) and y point (0,1,0) give Z (0,0,1), the world XY plane; a y
            // direction parallel to x throws.
            ucs = gp_Ax3(origin, x.Crossed(v), x);
            return InputResult::Value;
        } catch (const Standard_Failure&) {
            // After an invalid plane all three points are asked for again.
            panes_.Line().Model().AddHistory(tr_("Invalid plane"));
        }
    }
}

// ---------------------------------------------------------------- mouse (GUI thread)

std::optional<VexlorDocument::PointRequestRead> VexlorDocument::ReadPointRequest() const
{
    // A copy is taken under the read lock so the snap search can run without the input lock.
    const InputReadLock input = LockInputRead();
    if (input->request != InputState::Request::Point)
        return std::nullopt;
    PointRequestRead read;
    // The base is set only when a dragger runs; an unset base tells the handlers there is no
    // preview to move.
    if (input->dragger)
        read.base = input->dragger->GetBasePoint();
    read.plane = input->plane;
    read.snapMode = input->snapMode;
    read.oneShotSnap = input->oneShotSnap;
    read.request = input->pointRequest;
    return read;
}

std::optional<SnapHit> VexlorDocument::SnapForRequest(const VexlorView& view, const QPoint& pixel,
                                                      const PointRequestRead& read, StoreBusy busy) const
{
    // Searched without the input lock: the worker may end the request meanwhile,
    // which the caller checks again under the write lock.
    const VexlorDatabase& db = session_.Database();
    const auto store = busy == StoreBusy::Wait ? db.LockStoreRead() : db.TryLockStoreRead();
    // With Skip the search is given up while the store is locked for writing; with Wait the lock
    // is always held.
    if (!store.owns_lock())
        return std::nullopt;
    const DraftingSettings& settings = owner_.GetDraftingSettings();
    return FindSnapPoint(view, db, session_.Display(), pixel, read.snapMode, read.base,
                         read.plane ? &*read.plane : nullptr, settings.UsableApertureSize(),
                         settings.UsablePickboxSize());
}

void VexlorDocument::PointInputMove(VexlorView& view, const QPoint& pixel, Qt::KeyboardModifiers)
{
    if (view.View().IsNull())
        return;
    // Recorded so the worker's InputView follows the view under the mouse.
    inputView_ = &view;
    const std::optional<PointRequestRead> read = ReadPointRequest();
    if (!read)
        return;
    // A store being changed just now is not searched: the next move will be.
    const std::optional<SnapHit> hit = SnapForRequest(view, pixel, *read, StoreBusy::Skip);
    if (!hit)
        return;
    const std::optional<gp_Pnt>& base = read->base;
    const std::optional<gp_Ax3>& plane = read->plane;
    const uint64_t request = read->request;
    {
        const InputWriteLock input = LockInputWrite();
        if (!Answers(*input, request))
            return;  // the request ended (or another began) while the snap was searched
        // The snap marker is drawn even when there is no preview.
        DrawSnapMarker(session_.Context(), view.View(), input->overlay, hit->point, hit->mode);
    }
    if (!base)
        return;  // without a preview, moves give the worker nothing to do

    gp_Pnt p;
    // The pixel is projected onto the picking plane when there is one, otherwise through the base;
    // a pixel that cannot be projected leaves the preview where it is.
    if (!view.PixelToPlane(pixel, p, &*base, plane ? &*plane : nullptr))
        return;
    const gp_Ax3 ucs = view.Ucs();
    const DraftingSettings& settings = owner_.GetDraftingSettings();
    // The lock was released during the projection, so the request is checked again before the
    // state is changed.
    const InputWriteLock input = LockInputWrite();
    if (!Answers(*input, request))
        return;
    // Polar tracking applies only when no object snap was hit, with half the aperture as its
    // reach.
    if (settings.PolarMode && hit->mode == 0) {
        const PolarTrackResult tracked = PolarTrackPoint(view.View(), *base, p, plane ? *plane : ucs,
                                                         settings.PolarQuadrants, settings.UsableApertureSize() / 2);
        if (tracked.tracked) {
            ShowTrackingLine(session_.Context(), view.View(), input->trackingLine, tracked.line, DraggerOrigin());
            p = tracked.point;
        } else {
            HideTrackingLine(session_.Context(), input->trackingLine);
        }
    } else {
        HideTrackingLine(session_.Context(), input->trackingLine);
    }
    // Kept as the cursor that TypedInputFrame uses for directions of typed numbers.
    input->lastDraggedPoint = p;
    if (input->dragger)
        input->dragger->SafeDrag(p, ucs);
    Push(Callback());
}

void VexlorDocument::EndSnapMarker(VexlorView& view)
{
    if (view.View().IsNull())
        return;
    const InputWriteLock input = LockInputWrite();
    // The overlay may be a selection band instead, which stays.
    const Handle(SnapMarkerPrs) marker = Handle(SnapMarkerPrs)::DownCast(input->overlay);
    // Only a marker showing a snap is redrawn, as one with mode 0; a band or a plain marker is
    // left alone.
    if (!marker.IsNull() && marker->Mode() != 0)
        DrawSnapMarker(session_.Context(), view.View(), input->overlay, gp_Pnt(), 0);
}

void VexlorDocument::PointInputClick(VexlorView& view, const QPoint& pixel, Qt::KeyboardModifiers)
{
    if (view.View().IsNull())
        return;
    inputView_ = &view;
    const std::optional<PointRequestRead> read = ReadPointRequest();
    if (!read)
        return;
    const SnapHit hit = *SnapForRequest(view, pixel, *read, StoreBusy::Wait);  // held off only while objects go in
    const std::optional<gp_Pnt>& base = read->base;
    const std::optional<gp_Ax3>& plane = read->plane;
    const int mode = read->snapMode;
    const uint64_t request = read->request;
    // An override that did not hit its own mode is spent: it is cleared, its failure is reported
    // and the request keeps waiting; a click for endpoints that hits nothing answers nothing.
    if (read->oneShotSnap && hit.mode != mode) {
        {
            const InputWriteLock input = LockInputWrite();
            if (!Answers(*input, request))
                return;
            input->oneShotSnap = false;
        }
        panes_.Line().Model().AddHistory(SnapFailureMessage(mode));
        return;
    }
    if (!hit.valid)
        return;  // the picking plane is seen edge-on
    gp_Pnt p = hit.point;
    const DraftingSettings& settings = owner_.GetDraftingSettings();
    // Polar tracking bends only a point that no snap gave, and only when there is a base to track
    // from.
    if (hit.mode == 0 && base && settings.PolarMode) {
        const PolarTrackResult tracked = PolarTrackPoint(view.View(), *base, p, plane ? *plane : view.Ucs(),
                                                         settings.PolarQuadrants, settings.UsableApertureSize() / 2);
        p = tracked.point;
    }
    {
        const InputWriteLock input = LockInputWrite();
        if (!Answers(*input, request))
            return;  // a click meant for a request that has ended answers nothing
        HideTrackingLine(session_.Context(), input->trackingLine);
        input->pickedPoint = p;
        // Setting the request to None is what ends the worker's WaitForInputOrClick loop with the
        // click as the answer.
        input->request = InputState::Request::None;
        input->oneShotSnap = false;
        // The snap marker is let go here, so EndPointInput has no overlay of this click to drop.
        ReleaseOverlay(session_.Context(), view.View(), input->overlay);
    }
    Push(Callback());
}
