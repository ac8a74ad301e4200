#pragma once
// Waiting for what is queued on the GUI thread, rather than for a time.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include "common/TestUtil.h"

namespace testutil {

// Receives the marker HandlePostedEvents posts behind what is queued.
class PostedMarker : public QObject {
public:
    static QEvent::Type Type()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    bool ran = false;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != Type())
            return QObject::event(e);
        ran = true;
        return true;
    }
};

}  // namespace testutil

// Handles the events posted to the GUI thread so far, and those their handling
// posts in turn (`rounds` deep): a marker posted behind them, at the lowest
// priority (that of widget repaints), is waited for. What is queued now,
// however long it takes, rather than what a fixed time allows. GUI thread.
inline bool HandlePostedEvents(int rounds = 3, int timeoutMs = 10000)
{
    for (int i = 0; i < rounds; ++i) {
        testutil::PostedMarker marker;
        QCoreApplication::postEvent(&marker, new QEvent(testutil::PostedMarker::Type()), Qt::LowEventPriority);
        if (!PumpUntil([&] { return marker.ran; }, timeoutMs))
            return false;
    }
    return true;
}
