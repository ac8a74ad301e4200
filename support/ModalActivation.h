#pragma once
// Every modal run of the program (its own dialogs, the file selectors, the
// colour chooser, message boxes, the menu editor and its small dialogs, the
// updater's questions and messages) goes through ModalActivation: once the
// dialog closes, the window that was active before it is active again, so that
// what the user types next reaches the command line (or the dialog below a
// nested one). A window manager does this for its dialogs; without one, or for a
// dialog with no parent, no window would be left active and the next keys would
// be lost. A run before the main window exists (the updater's, at start-up)
// finds no window to return to and leaves the activation as it is. GUI thread.
#include <QPointer>

class QWindow;

class ModalActivation {
public:
    // Runs the dialog's exec() under the guard and returns its result.
    template <class Dialog>
    static int Exec(Dialog& dialog)
    {
        const ModalActivation activation(dialog.parentWidget() ? dialog.parentWidget()->window()->windowHandle()
                                                               : nullptr);
        return dialog.exec();
    }

    // `parent`: the window of the dialog's parent, if any.
    explicit ModalActivation(QWindow* parent = nullptr);
    ~ModalActivation();
    ModalActivation(const ModalActivation&) = delete;
    ModalActivation& operator=(const ModalActivation&) = delete;

private:
    QPointer<QWindow> before_;
};
