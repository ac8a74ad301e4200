#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>

#include "app/Application.h"
#include "app/SoakProbe.h"
#include "app/Vexlor.h"
#include "support/FileNames.h"
#include "support/LeakCheckedRenderer.h"

namespace {

// DRAVON_EXIT_AFTER_FIRST_PAINT set: the window closes itself once it was first
// painted and the program writes "first paint" to its standard output (for timing).
class ExitAfterFirstPaint : public QObject {
public:
    explicit ExitAfterFirstPaint(Vexlor& window) : window_(window) { window.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, &window_, [this] {
                std::fputs("first paint\n", stdout);
                std::fflush(stdout);
                window_.close();
            });
        }
        return false;
    }

private:
    Vexlor& window_;
    bool done_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    RegisterApplication();
    KeepRendererForLeakCheck();
    // X11 (XWayland under Wayland): the views draw into X11 windows, and floating
    // toolbars must be placed where they are dropped, which Wayland does not allow.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const bool exitAfterPaint = qEnvironmentVariableIsSet("DRAVON_EXIT_AFTER_FIRST_PAINT");
    std::unique_ptr<ExitAfterFirstPaint> timing;
    std::unique_ptr<SoakSocket> soakProbe = StartSoakProbe();
    // The file names as the file system's bytes: Qt's own list turns a name that is
    // not UTF-8 into another name. QApplication has taken its options out of argv.
    RunApplication(ArgumentsFromBytes(argc, argv), [&](Vexlor& window) {
        if (exitAfterPaint)
            timing = std::make_unique<ExitAfterFirstPaint>(window);
        if (soakProbe)
            ServeSoakProbe(*soakProbe, window);
    });
    soakProbe.reset();
    timing.reset();
    return 0;
}
