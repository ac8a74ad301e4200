#pragma once
// Every dialog runs through here: built, run application-modal and destroyed on
// the GUI thread. A command's worker thread waits in the call while the GUI thread
// keeps dispatching events inside the modal loop; on the GUI thread (a dialog
// opened from another one) the call is direct.
#include <functional>
#include <memory>
#include <utility>

#include <QDialog>

// The value the dialog ended with (QDialog::done), or cancelled when the
// program is already shutting down and the dialog was never shown.
int RunDialog(const std::function<std::unique_ptr<QDialog>()>& build, int cancelled = -1);

template <class Dialog, class... Args>
int RunDialogOf(Args&&... args)
{
    return RunDialog([&] { return std::unique_ptr<QDialog>(new Dialog(std::forward<Args>(args)...)); });
}
