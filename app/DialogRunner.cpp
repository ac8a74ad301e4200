#include "app/DialogRunner.h"

#include <QApplication>

#include "support/GuiThread.h"

int RunDialog(const std::function<std::unique_ptr<QDialog>()>& build, int cancelled)
{
    int result = cancelled;
    runOnGui([&] {
        std::unique_ptr<QDialog> dialog = build();
        if (!dialog)
            return;
        dialog->setWindowModality(Qt::ApplicationModal);
        ActivationAfterDialog activation;
        result = dialog->exec();
        // Destroyed here, still on the GUI thread: a table editor commits or rolls back now.
    });
    return result;
}

ActivationAfterDialog::ActivationAfterDialog() : before_(QApplication::activeWindow()) {}

ActivationAfterDialog::~ActivationAfterDialog()
{
    // The dialog may still count as active here: the window system reports its
    // going later.
    if (before_ && before_->isVisible() && QApplication::activeWindow() != before_)
        before_->activateWindow();
}
