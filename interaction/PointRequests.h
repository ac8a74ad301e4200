#pragma once
// The requests a command makes at its drawing's command line for a point, a
// distance, an angle, a coordinate system or a keyword: each opens the shared
// input state's request, shows its prompt (the default and the "[]" keywords),
// waits for a typed line or for the click that answers it (PointPicking.h) and
// reads the answer. A request takes over the dragger it is given and drops it
// on the GUI thread when it ends, however it ends.
//
// Results: Retry for an ambiguous keyword (the candidates were printed),
// Cancelled, Empty for an empty input without a default, Value for a point,
// distance or angle, Keyword for a keyword (its index and text). Points are read
// in the UCS of the view input uses; `plane` is the picking plane of mouse
// points (none: that UCS); `axis` what a bare typed number means (0 towards the
// cursor, 1, 2, 3 along the UCS X, Y, Z axis).
//
// Threads: the worker only, which waits here while the GUI thread answers. The
// input state is read and changed under its lock (SharedInputState.h), never
// held across a wait; the typed-distance answers are the worker's own.
#include <gp_Ax3.hxx>
#include <gp_Pnt.hxx>

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

#include "interaction/InputResult.h"
#include "interaction/PointParser.h"

struct InputState;
struct TypedAnswer;
class DraggerHost;
class DrawingSession;
class DrawingViews;
class LineInputModel;
class SharedInputState;
class ThreadQueue;
class VexlorDocumentOwner;
class VexlorDragger;

// What the point rooms, the requests and the mouse's answers, work with.
struct PointInputParts {
    SharedInputState& input;
    DrawingSession& session;
    DrawingViews& views;
    DraggerHost& previews;  // what the requests' draggers and the tracking line draw with
    VexlorDocumentOwner& owner;
    LineInputModel& line;
    ThreadQueue& worker;
};

class PointRequests {
public:
    explicit PointRequests(const PointInputParts& parts) : parts_(parts) {}

    // A point, or one of the keywords.
    InputResult Point(const QString& prompt, const QVariant& def, std::unique_ptr<VexlorDragger> dragger,
                      const gp_Ax3* plane, int axis, const QString& keywords, int& keywordIndex, QString& keyword,
                      gp_Pnt& point);
    // A point whose distance from the dragger's base point is the answer; a typed
    // number is that distance as typed.
    InputResult DragDistance(const QString& prompt, const QVariant& def, std::unique_ptr<VexlorDragger> dragger,
                             const QString& keywords, int& keywordIndex, double& distance);
    // A typed number, or two points (the second with "Second point:").
    InputResult Distance(const QString& prompt, const QVariant& def, const QString& keywords, int& keywordIndex,
                         double& distance);
    // Radians from the UCS X axis about its Z axis, -pi..pi: typed, or the
    // direction base -> picked point.
    InputResult Angle(const QString& prompt, const QVariant& def, const gp_Pnt& base,
                      std::unique_ptr<VexlorDragger> dragger, const QString& keywords, int& keywordIndex,
                      double& angle);
    // A coordinate system from an origin, a point on its X axis and one in its XY plane.
    InputResult UcsBy3Points(const QString& prompt, gp_Ax3& ucs);
    // Value with the keyword's index and lower-case text; Empty for an empty line
    // with an empty default; Cancelled.
    InputResult Keyword(const QString& prompt, const QString& keywords, const QString& defaultKeyword, int& index,
                        QString& keyword);
    // A typed one-shot snap override ("_END" ...) for the next pick; false when
    // the text is none.
    bool SnapKeyword(const QString& text);

private:
    // Opens a point request, numbered anew with the drawing's snap modes;
    // `more` sets the request's own parts under the same lock.
    void Open(const std::function<void(InputState&)>& more = {});
    // Ends it: its objects dropped on the GUI thread, the overlays redrawn.
    void End();
    // Waits for a typed line or the click that answered, the tracking line hidden.
    enum class Answer { Stopped, Typed, Clicked };
    Answer WaitForAnswer();
    PointInputFrame TypedInputFrame(const gp_Pnt& base, int axis) const;
    // The answers every request treats alike. WaitAgain: a snap override was
    // taken or the input was invalid. End: `result` holds Retry (ambiguous),
    // Cancelled, Empty or Keyword (with its index). Value: the request's own answer.
    enum class AnswerStep { WaitAgain, End, Value };
    AnswerStep TakeCommonAnswer(const TypedAnswer& answer, InputResult& result, int& keywordIndex);

    PointInputParts parts_;
    // Set while a distance is asked as a point: a typed number is then the
    // distance itself, whether or not the mouse has moved yet.
    bool typedNumberIsDistance_ = false;
    std::optional<double> typedDistance_;  // the number that answered it
};
