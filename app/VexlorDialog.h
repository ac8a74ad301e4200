#pragma once
// Base of the program's dialogs: Cancel, Esc and the close box all end the dialog
// with its cancel result (-1 unless a dialog says otherwise), so a runner's result
// tells a cancelled dialog from an accepted one.
#include <QDialog>

class VexlorDialog : public QDialog {
public:
    explicit VexlorDialog(QWidget* parent = nullptr) : QDialog(parent) {}

    void reject() override { done(cancelResult); }

protected:
    int cancelResult = -1;
};
