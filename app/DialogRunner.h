#pragma once
// Every dialog runs through here: built, run application-modal and destroyed on
// the GUI thread. A command's worker thread waits in the call while the GUI thread
// keeps dispatching events inside the modal loop; on the GUI thread (a dialog
// opened from another one) the call is direct.
#include <functional>
#include <memory>
#include <utility>

#include <QDialog>
#include <QPointer>

// The value the dialog ended with (QDialog::done), or cancelled when the
// program is already shutting down and the dialog was never shown.
int RunDialog(const std::function<std::unique_ptr<QDialog>()>& build, int cancelled = -1);

// Held around a modal dialog on the GUI thread: once it closes, the window that
// was active before it is active again, so that what the user types next reaches
// the command line. A window manager does this for its dialogs; without one (or
// for a dialog with no parent) no window would be left active. GUI thread.
class ActivationAfterDialog {
public:
    ActivationAfterDialog();
    ~ActivationAfterDialog();
    ActivationAfterDialog(const ActivationAfterDialog&) = delete;
    ActivationAfterDialog& operator=(const ActivationAfterDialog&) = delete;

private:
    QPointer<QWidget> before_;
};

template <class Dialog, class... Args>
int RunDialogOf(Args&&... args)
{
    return RunDialog([&] { return std::unique_ptr<QDialog>(new Dialog(std::forward<Args>(args)...)); });
}
