#pragma once
// Every modal run of the program (its own dialogs, the file selectors, the
// colour chooser, message boxes, the menu editor and its small dialogs) goes
// through ExecModal: once the dialog closes, the window that was active before
// it is active again, so that what the user types next reaches the command line
// (or the dialog below a nested one). A window manager does this for its
// dialogs; without one, or for a dialog with no parent, no window would be left
// active and the next keys would be lost. GUI thread.
#include <QPointer>

class QWindow;

class ActivationAfterDialog {
public:
    // `parent`: the window of the dialog's parent, if any.
    explicit ActivationAfterDialog(QWindow* parent = nullptr);
    ~ActivationAfterDialog();
    ActivationAfterDialog(const ActivationAfterDialog&) = delete;
    ActivationAfterDialog& operator=(const ActivationAfterDialog&) = delete;

private:
    QPointer<QWindow> before_;
};

// Runs the dialog's exec() under the guard and returns its result.
template <class Dialog>
int ExecModal(Dialog& dialog)
{
    const ActivationAfterDialog activation(dialog.parentWidget() ? dialog.parentWidget()->window()->windowHandle()
                                                                 : nullptr);
    return dialog.exec();
}
