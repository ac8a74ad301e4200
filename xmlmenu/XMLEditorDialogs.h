#pragma once
// The two small dialogs of the customisation editor: the name of a new bar,
// and a custom command's id and command string. Both refuse what their table
// cannot take with a message and stay open; OK is the Enter button, Cancel the
// Esc button.
#include <QDialog>

class QLineEdit;
class XMLCommands;
class XMLToolBars;

// The warning shown when a dialog refuses its input.
void XMLEditorWarning(QWidget* parent, const QString& text);
// A question answered Yes or No, No being the Enter and the Esc answer.
bool XMLEditorConfirm(QWidget* parent, const QString& text);

class XMLBarAdd : public QDialog {
public:
    XMLBarAdd(const XMLToolBars* bars, QWidget* parent = nullptr);
    QString GetName() const;

    void accept() override;

private:
    const XMLToolBars* bars;
    QLineEdit* barName;
};

class XMLCmdEdit : public QDialog {
public:
    // A new command's id is typed here; an existing one's is only shown.
    XMLCmdEdit(const XMLCommands* commands, bool isNew, QWidget* parent = nullptr);
    void SetCommand(const QString& id, const QString& commandString);
    QString GetId() const;
    QString GetCommandString() const;

    void accept() override;

private:
    const XMLCommands* commands;
    bool isNew;
    QLineEdit* cmdId;
    QLineEdit* cmdStr;
};
