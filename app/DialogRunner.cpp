#include "app/DialogRunner.h"

#include "support/GuiThread.h"
#include "support/ModalActivation.h"

int RunDialog(const std::function<std::unique_ptr<QDialog>()>& build, int cancelled)
{
    int result = cancelled;
    runOnGui([&] {
        std::unique_ptr<QDialog> dialog = build();
        if (!dialog)
            return;
        dialog->setWindowModality(Qt::ApplicationModal);
        result = ModalActivation::Exec(*dialog);
        // Destroyed here, still on the GUI thread: a table editor commits or rolls back now.
    });
    return result;
}
