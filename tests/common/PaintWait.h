#pragma once
// Waiting for a widget to paint: a frame drawn after what the test did, rather
// than a time that is long enough on an idle machine.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "common/TestUtil.h"

namespace testutil {

// Counts the paint events the widget has handled.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) : widget_(&widget) { widget.installEventFilter(this); }
    ~PaintCounter() override
    {
        if (widget_)
            widget_->removeEventFilter(this);
    }
    int Paints() const { return paints_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Counted as the event arrives; the waiting loop looks only after the
        // whole event, the widget's own painting included, is handled.
        if (watched == widget_ && e->type() == QEvent::Paint)
            ++paints_;
        return false;
    }

private:
    QPointer<QWidget> widget_;
    int paints_ = 0;
};

}  // namespace testutil

// Asks the widget for a frame and waits until it has painted one: after the call
// it shows what was done before it. False when it never paints (hidden, or its
// window not shown).
inline bool WaitForPaint(QWidget& widget, int timeoutMs = 10000)
{
    testutil::PaintCounter counter(widget);
    widget.update();
    return PumpUntil([&] { return counter.Paints() > 0; }, timeoutMs);
}
