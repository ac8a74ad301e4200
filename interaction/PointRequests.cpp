/*
 * Runs a command's blocking requests for a point, a distance, an angle, a three-point UCS or a
 * keyword on the worker thread, while the GUI thread answers them by clicks. Each request has the
 * same shape. Open marks the shared input state as a point request and installs its dragger and
 * picking plane. A PromptScope shows the prompt. WaitForAnswer runs worker tasks until a line is
 * typed or the request stops being a point request. The typed line is interpreted against a frame
 * from TypedInputFrame, and TakeCommonAnswer settles the answers all requests share. End hands the
 * request's display objects to the input state to drop, and has the overlays redrawn.
 */
#include "interaction/PointRequests.h"

#include <Standard_Failure.hxx>

#include <cmath>

#include "interaction/CurveDraggers.h"
#include "interaction/DraftingSettings.h"
#include "interaction/DrawingSession.h"
#include "interaction/DrawingViews.h"
#include "interaction/KeywordRequest.h"
#include "interaction/KeywordSet.h"
#include "interaction/LineInputModel.h"
#include "interaction/OverlayRedraw.h"
#include "interaction/PolarTracking.h"
#include "interaction/Prompts.h"
#include "interaction/SharedInputState.h"
#include "interaction/SnapModes.h"
#include "interaction/SolidDraggers.h"
#include "interaction/ThreadQueue.h"
#include "interaction/TypedInput.h"
#include "interaction/VexlorDocumentOwner.h"
#include "interaction/VexlorDragger.h"
#include "interaction/VexlorView.h"
#include "support/GuiThread.h"
#include "support/Tolerance.h"
#include "support/Translate.h"

namespace {

// Shows a request's prompt, and the one before it again however the request ends.
struct PromptScope {
    // Pushing before setting means a nested request, such as the second point of Distance,
    // restores its caller's prompt when its own scope is destroyed.
    PromptScope(LineInputModel& line, const QString& prompt) : line(line)
    {
        line.PushPrompt();
        line.SetPrompt(prompt, false);
    }
    ~PromptScope() { line.PopPrompt(); }
    LineInputModel& line;
};

// Keywords are spliced in only when the set has some, so a prompt without any keeps any literal
// "[]" it contains.
QString RequestPrompt(const QString& prompt, const QVariant& def, const KeywordSet& keywords)
{
    const QString text = FormatPrompt(prompt, def);
    return keywords.IsEmpty() ? text : InsertKeywords(text, keywords);
}

}  // namespace

// ---------------------------------------------------------------- shared parts of the requests

void PointRequests::Open(const std::function<void(InputState&)>& more)
{
    // All fields are written under one write lock, together with `more`, so the GUI thread never
    // sees a half-opened request.
    const InputWriteLock input = parts_.input.LockWrite();
    input->request = InputState::Request::Point;
    // Each opening gets a new number, even when the request is reopened after an empty second
    // point in Distance.
    ++input->pointRequest;
    // A one-shot override from the previous request never carries over: the drawing's snap mode is
    // restored and the one-shot flag cleared.
    input->snapMode = parts_.owner.GetDraftingSettings().SnapMode;
    input->oneShotSnap = false;
    if (more)
        more(*input);
}

void PointRequests::End()
{
    // Collects the request's dragger, tracking line and overlay, so they can be handed to Drop
    // after the lock is released.
    DisplayedInput displayed;
    {
        const InputWriteLock input = parts_.input.LockWrite();
        input->request = InputState::Request::None;
        input->plane.reset();
        input->oneShotSnap = false;
        displayed.dragger = std::move(input->dragger);
        displayed.trackingLine = input->trackingLine;
        displayed.overlay = input->overlay;
        // The state keeps no handles to the objects just passed on; the next request starts with
        // none.
        input->trackingLine.Nullify();
        input->overlay.Nullify();
    }
    // The callback redraws the overlays of the input view, but only if that view exists and has a
    // V3d view.
    parts_.input.Drop(std::move(displayed), [this] {
        if (VexlorView* view = parts_.views.InputView(); view && !view->View().IsNull())
            RedrawOverlays(view->View());
    });
}

// Returns Stopped when the worker's queue stops working. Otherwise it returns Typed if the line
// has input, or Clicked if the request was ended from outside, which is how a click answers.
PointRequests::Answer PointRequests::WaitForAnswer()
{
    LineInputModel& line = parts_.line;
    // The request field is read under a fresh lock on each pass, so no lock is held while worker
    // tasks run.
    while (!line.HasInput() && parts_.input.LockRead()->request == InputState::Request::Point)
        if (!parts_.worker.Work())
            return Answer::Stopped;
    // A typed line wins even if a click also ended the request.
    const Answer answer = line.HasInput() ? Answer::Typed : Answer::Clicked;
    // The tracking line belongs to the GUI thread's context, so hiding it is run there, under the
    // input lock.
    runOnGui([this] {
        const InputWriteLock input = parts_.input.LockWrite();
        HideTrackingLine(parts_.session.Context(), input->trackingLine);
    });
    return answer;
}

// Builds the frame a typed line is read in: the input view's UCS, the base point, the axis meaning
// of a bare number, the angular units and the cursor. The cursor is the last dragged point, and
// only while a dragger is installed.
PointInputFrame PointRequests::TypedInputFrame(const gp_Pnt& base, int axis) const
{
    PointInputFrame frame;
    frame.ucs = parts_.views.InputUcs();
    frame.base = base;
    frame.axis = axis;
    frame.angularUnits = parts_.owner.GetDraftingSettings().AngularUnits;
    const InputReadLock input = parts_.input.LockRead();
    if (input->dragger)
        frame.cursor = input->lastDraggedPoint;
    // A typed number needs no mouse when its direction does not come from the
    // cursor: along a fixed UCS axis, or when only the distance is asked for.
    const bool directionKnown = (input->dragger && axis != 0) || (typedNumberIsDistance_ && axis == 0);
    // Example: base (0,0,0) with a dragger whose last dragged point is still the base. The cursor
    // is within kTolerance of the base, so it becomes (1,0,0) along the UCS X direction and the
    // parser gets a usable direction.
    if (directionKnown && (!frame.cursor || frame.cursor->Distance(base) < kTolerance))
        frame.cursor = base.Translated(gp_Vec(frame.ucs.XDirection()));
    return frame;
}

// Maps the outcomes that mean the same for every request. Value covers every kind not listed, so
// each request reads its own value, point or distance from `a`.
PointRequests::AnswerStep PointRequests::TakeCommonAnswer(const TypedAnswer& a, InputResult& result,
                                                          int& keywordIndex)
{
    switch (a.kind) {
    // A typed snap override ("_END" and the like) does not answer the request. It changes the snap
    // mode for the next pick only, and the wait continues.
    case TypedAnswer::SnapOverride: {
        const InputWriteLock input = parts_.input.LockWrite();
        input->snapMode = a.snapMode;
        input->oneShotSnap = true;
        return AnswerStep::WaitAgain;
    }
    case TypedAnswer::Invalid:
        // The invalid line is reported in history and the request keeps waiting, with its prompt
        // unchanged.
        parts_.line.AddHistory(tr_("*Invalid input*"));
        return AnswerStep::WaitAgain;
    case TypedAnswer::Ambiguous:
        parts_.line.AddHistory(a.message);
        // Retry tells the caller to ask again; the ambiguous candidates have already been printed
        // by the message.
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
    default:
        return AnswerStep::Value;
    }
}

// Same state change as the SnapOverride case, for text typed outside a point request's answer
// loop.
bool PointRequests::SnapKeyword(const QString& text)
{
    const std::optional<int> mode = SnapOverrideMode(text);
    if (!mode)
        return false;
    const InputWriteLock input = parts_.input.LockWrite();
    input->snapMode = *mode;
    input->oneShotSnap = true;
    return true;
}

InputResult PointRequests::Keyword(const QString& prompt, const QString& keywords, const QString& defaultKeyword,
                                   int& index, QString& keyword)
{
    return RequestKeyword(parts_.worker, parts_.line, prompt, keywords, defaultKeyword, index, keyword);
}

// ---------------------------------------------------------------- points

InputResult PointRequests::Point(const QString& prompt, const QVariant& def, std::unique_ptr<VexlorDragger> dragger,
                                 const gp_Ax3* plane, int axis, const QString& keywords, int& keywordIndex,
                                 QString& keyword, gp_Pnt& point)
{
    parts_.views.InputStartsAnew();  // the request starts in the drawing's visible view
    gp_Pnt base;
    // Writes the dragger's base point to both pickedPoint and lastDraggedPoint before the dragger
    // is moved into the state, since `dragger` is empty afterwards. Without a dragger the base
    // stays the last picked point.
    Open([&](InputState& input) {
        if (dragger) {
            input.pickedPoint = dragger->GetBasePoint();
            input.lastDraggedPoint = dragger->GetBasePoint();
        }
        // The base of typed relative input: the dragger's base, or the previous pick when there is
        // no dragger.
        base = input.pickedPoint;
        input.dragger = std::move(dragger);
        // The plane is copied, so the caller's gp_Ax3 may go away after the call.
        input.plane = plane ? std::optional<gp_Ax3>(*plane) : std::nullopt;
    });
    KeywordSet set(keywords);
    LineInputModel& line = parts_.line;
    PromptScope scope(line, RequestPrompt(prompt, def, set));

    // Cancelled is returned if the worker stops before any answer.
    InputResult result = InputResult::Cancelled;
    for (;;) {
        const Answer answer = WaitForAnswer();
        if (answer == Answer::Stopped)
            break;
        const bool typed = answer == Answer::Typed;
        if (!typed) {  // a click answered
            // The click handler stored the picked point before ending the request; it is read back
            // under the lock.
            point = parts_.input.LockRead()->pickedPoint;
            result = InputResult::Value;
            break;
        }
        // The frame is built fresh for each typed line, so it uses the cursor as dragged so far.
        const TypedAnswer a =
            InterpretTypedLine(TypedRequest::Point, line.GetLine(), def, set, TypedInputFrame(base, axis));
        const AnswerStep step = TakeCommonAnswer(a, result, keywordIndex);
        if (step == AnswerStep::WaitAgain)
            continue;
        if (step == AnswerStep::End) {
            // The keyword's text is set only for a Keyword result; Retry, Cancelled and Empty
            // leave `keyword` as it was.
            if (result == InputResult::Keyword)
                keyword = a.keyword;
            break;
        }
        // Stored as pickedPoint, so a later request without a dragger takes this typed point as
        // its base.
        parts_.input.LockWrite()->pickedPoint = a.point;
        point = a.point;
        result = InputResult::Value;
        // Only a bare number typed during DragDistance is kept. Its absolute value is stored, so
        // typing -5 answers a distance of 5.
        if (typedNumberIsDistance_ && a.bareNumber)
            typedDistance_ = std::abs(a.value);
        break;
    }
    // Runs on every way out of the loop, including Stopped, so the dragger and tracking line are
    // always handed back.
    End();
    return result;
}

InputResult PointRequests::DragDistance(const QString& prompt, const QVariant& def,
                                        std::unique_ptr<VexlorDragger> dragger, const QString& keywords,
                                        int& keywordIndex, double& distance)
{
    // The base is read before the dragger is moved into Point. Without a dragger it is the last
    // picked point, which Point also uses as its base.
    const gp_Pnt base = dragger ? dragger->GetBasePoint() : parts_.input.LockRead()->pickedPoint;
    gp_Pnt point;
    QString keyword;
    // The flag is set only for this inner Point call. It makes TypedInputFrame supply a direction
    // for bare numbers with axis 0, and makes Point record the number.
    typedNumberIsDistance_ = true;
    // Reset first, so a number from an earlier DragDistance cannot answer this one.
    typedDistance_.reset();
    const InputResult result =
        Point(prompt, def, std::move(dragger), nullptr, 0, keywords, keywordIndex, keyword, point);
    typedNumberIsDistance_ = false;
    // A typed number is the distance as typed: measured back from the point it gave,
    // it would carry the rounding of the cursor's direction (5 becoming 4.9999999999999991).
    if (result == InputResult::Value)
        distance = typedDistance_ ? *typedDistance_ : point.Distance(base);
    return result;
}

// ---------------------------------------------------------------- distances

InputResult PointRequests::Distance(const QString& prompt, const QVariant& def, const QString& keywords,
                                    int& keywordIndex, double& distance)
{
    // A Distance is either a typed number or a point followed by a second point. An empty second
    // point loops back to the first.
    parts_.views.InputStartsAnew();
    Open();
    KeywordSet set(keywords);
    LineInputModel& line = parts_.line;
    // Kept so the prompt can be shown again when the loop asks for the first point once more.
    const QString shown = RequestPrompt(prompt, def, set);
    PromptScope scope(line, shown);

    InputResult result = InputResult::Cancelled;
    for (;;) {
        const Answer answer = WaitForAnswer();
        if (answer == Answer::Stopped)
            break;
        const bool typed = answer == Answer::Typed;
        gp_Pnt first;
        if (typed) {
            // A typed first point is relative to the last picked point; no dragger is installed
            // here.
            const gp_Pnt base = parts_.input.LockRead()->pickedPoint;
            const TypedAnswer a =
                InterpretTypedLine(TypedRequest::Distance, line.GetLine(), def, set, TypedInputFrame(base, 0));
            const AnswerStep step = TakeCommonAnswer(a, result, keywordIndex);
            if (step == AnswerStep::WaitAgain)
                continue;
            if (step == AnswerStep::End)
                break;
            // A plain number is the distance itself. A typed point goes on to become the first of
            // two points.
            if (a.kind == TypedAnswer::Value) {
                distance = a.value;
                result = InputResult::Value;
                break;
            }
            first = a.point;
            // Stored so the second request's typed relative input is taken from this first point.
            parts_.input.LockWrite()->pickedPoint = first;
        } else {
            first = parts_.input.LockRead()->pickedPoint;
        }
        // The first of two points: the second gives the distance.
        End();
        gp_Pnt second;
        int index = -1;
        QString keyword;
        // The second point's keyword index and text go to locals, so a keyword there cannot
        // overwrite the caller's `keywordIndex`.
        const InputResult r = Point(tr_("Second point:"), QVariant(), std::make_unique<LineDragger>(&parts_.previews, first),
                                    nullptr, 0, QString(), index, keyword, second);
        // Cancelled and Retry from the second point end the whole request with the same result.
        if (r == InputResult::Cancelled || r == InputResult::Retry) {
            result = r;
            break;
        }
        if (r == InputResult::Value) {
            // Example: first (0,0,0), second (3,4,0) gives distance 5.
            distance = first.Distance(second);
            result = InputResult::Value;
            break;
        }
        // This covers any other result of the second point, such as Empty. The first-point request
        // is reopened with a new number and the original prompt.
        Open();  // an empty answer: ask for the first point again
        line.SetPrompt(shown, false);
    }
    End();
    return result;
}

// ---------------------------------------------------------------- angles

InputResult PointRequests::Angle(const QString& prompt, const QVariant& def, const gp_Pnt& base,
                                 std::unique_ptr<VexlorDragger> dragger, const QString& keywords, int& keywordIndex,
                                 double& angle)
{
    parts_.views.InputStartsAnew();
    // A dragger's base point starts as the last dragged point, so the typed frame has a cursor
    // before the mouse moves.
    Open([&](InputState& input) {
        if (dragger)
            input.lastDraggedPoint = dragger->GetBasePoint();
        input.dragger = std::move(dragger);
    });
    KeywordSet set(keywords);
    LineInputModel& line = parts_.line;
    PromptScope scope(line, RequestPrompt(prompt, def, set));

    InputResult result = InputResult::Cancelled;
    for (;;) {
        const Answer answer = WaitForAnswer();
        if (answer == Answer::Stopped)
            break;
        const bool typed = answer == Answer::Typed;
        // Built on every pass, so a click and a typed line use the same UCS and base.
        const PointInputFrame frame = TypedInputFrame(base, 0);
        if (!typed) {
            // A click gives the angle of base to picked point in the UCS, in radians from the UCS
            // X axis.
            const std::optional<double> a = AngleInUcs(frame.ucs, base, parts_.input.LockRead()->pickedPoint);
            if (a) {
                angle = *a;
                result = InputResult::Value;
                break;
            }
            // The click ended the request; setting it back to Point makes WaitForAnswer wait for
            // another answer instead of returning at once.
            parts_.input.LockWrite()->request = InputState::Request::Point;
            line.AddHistory(tr_("*Invalid input*"));
            continue;
        }
        const TypedAnswer a = InterpretTypedLine(TypedRequest::Angle, line.GetLine(), def, set, frame);
        const AnswerStep step = TakeCommonAnswer(a, result, keywordIndex);
        if (step == AnswerStep::WaitAgain)
            continue;
        // With an End step, `result` already holds Retry, Cancelled, Empty or Keyword and the
        // angle is left untouched. Keyword text is not passed back here.
        if (step == AnswerStep::Value) {
            angle = a.value;
            result = InputResult::Value;
        }
        break;
    }
    End();
    return result;
}

// ---------------------------------------------------------------- three-point UCS

InputResult PointRequests::UcsBy3Points(const QString& prompt, gp_Ax3& ucs)
{
    const DraftingSettings& settings = parts_.owner.GetDraftingSettings();
    DraggerHost* previews = &parts_.previews;
    // Shared by the three point requests. They offer no keywords, so the values are never read.
    int index = -1;
    QString keyword;
    for (;;) {
        gp_Pnt origin, xPoint, yPoint;
        InputResult r =
            Point(prompt + tr_(" - Origin point"), QVariant(), nullptr, nullptr, 0, QString(), index, keyword, origin);
        // Any result other than Value from any of the three points (Cancelled, Empty, Retry) is
        // returned at once.
        if (r != InputResult::Value)
            return r;
        r = Point(prompt + tr_(" - Point on x axis"), QVariant(), std::make_unique<LineDragger>(previews, origin),
                  nullptr, 0, QString(), index, keyword, xPoint);
        if (r != InputResult::Value)
            return r;
        try {
            std::unique_ptr<VexlorDragger> preview;
            // With the plane selector on, the y point is previewed as a plane through the origin
            // and x point; otherwise it is a line from the origin.
            if (settings.PlaneSelector)
                preview = std::make_unique<PlaneDragger>(previews, settings.UsablePlaneSelectorColor(),
                                                         settings.UsablePlaneSelectorTransparency(), origin, xPoint);
            else
                preview = std::make_unique<LineDragger>(previews, origin);
            // gp_Dir throws Standard_Failure when the x point coincides with the origin; the catch
            // below then starts again from the origin.
            const gp_Dir x(gp_Vec(origin, xPoint));
            // The picking plane passes through the origin with the X direction as its normal, so
            // mouse y points land perpendicular to the new X axis.
            const gp_Ax3 picking(origin, x);
            r = Point(prompt + tr_(" - Point on y axis"), QVariant(), std::move(preview), &picking, 0, QString(), index,
                      keyword, yPoint);
            if (r != InputResult::Value)
                return r;
            const gp_Dir v(gp_Vec(origin, yPoint));
            // Z is X crossed with the direction to the y point. Example: origin (0,0,0), x point
            // (2,0,0), y point (0,3,0) gives Z (0,0,1) and X (1,0,0). A y point on the X line
            // makes the cross product null and throws.
            ucs = gp_Ax3(origin, x.Crossed(v), x);
            return InputResult::Value;
        } catch (const Standard_Failure&) {
            // After a failure the whole sequence restarts with the origin point.
            parts_.line.AddHistory(tr_("Invalid plane"));
        }
    }
}
