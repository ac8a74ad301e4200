/*
 * Builds the bar-name and command dialogs and the message boxes they and the editor use. Each
 * dialog overrides accept to check its input against the table it was given and, on refusal, shows
 * a warning and returns without closing. A null table pointer skips the duplicate check but not
 * the empty check. Both dialogs share the button row built by AddButtons.
 */
#include "xmlmenu/XMLEditorDialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "support/ModalActivation.h"
#include "support/Translate.h"
#include "xmlmenu/XMLCommands.h"
#include "xmlmenu/XMLToolBar.h"

namespace {

// Ok at the left, Cancel at the right, in the last row of the grid.
void AddButtons(QDialog* dialog, QGridLayout* grid, int row)
{
    auto* ok = new QPushButton(tr_("Ok"), dialog);
    auto* cancel = new QPushButton(tr_("Cancel"), dialog);
    ok->setObjectName("okBtn");
    cancel->setObjectName("cancelBtn");
    // OK is the default button, so Enter accepts from the line edits; Cancel is kept from becoming
    // the default when it has focus, and Esc rejects through QDialog.
    ok->setDefault(true);
    ok->setAutoDefault(true);
    cancel->setAutoDefault(false);
    grid->addWidget(ok, row, 0, Qt::AlignLeft);
    grid->addWidget(cancel, row, 1, Qt::AlignRight);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

// The fixed text is translated before the name is put in, so the catalogue entry is the same for
// every name.
QString WithName(const char* text, const QString& name) { return QString(tr_(text)).replace("%s", name); }

}  // namespace

void XMLEditorWarning(QWidget* parent, const QString& text)
{
    // Titled with the application's display name; the call returns once the box is dismissed.
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    ModalActivation::Exec(box);
}

bool XMLEditorConfirm(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    // Enter and Esc both answer No, so only an explicit Yes returns true.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return ModalActivation::Exec(box) == QMessageBox::Yes;
}

XMLBarAdd::XMLBarAdd(const XMLToolBars* bars, QWidget* parent) : QDialog(parent), bars(bars), barName(new QLineEdit)
{
    barName->setObjectName("barName");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr_("New bar name :")), 0, 0, 1, 2);
    grid->addWidget(barName, 1, 0, 1, 2);
    AddButtons(this, grid, 2);
    setMinimumWidth(236);
}

QString XMLBarAdd::GetName() const { return barName->text(); }

void XMLBarAdd::accept()
{
    const QString name = GetName();
    if (name.isEmpty())
        XMLEditorWarning(this, tr_("Invalid empty bar name"));
    else if (bars && bars->Has(name))
        XMLEditorWarning(this, WithName("Bar '%s' already present", name));
    else
        QDialog::accept();
}

XMLCmdEdit::XMLCmdEdit(const XMLCommands* commands, bool isNew, QWidget* parent)
    : QDialog(parent), commands(commands), isNew(isNew), cmdId(new QLineEdit), cmdStr(new QLineEdit)
{
    cmdId->setObjectName("cmdId");
    cmdStr->setObjectName("cmdStr");
    // An existing command's id can be seen but not changed.
    cmdId->setReadOnly(!isNew);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr_("Command Id :")), 0, 0, 1, 2);
    grid->addWidget(cmdId, 1, 0, 1, 2);
    grid->addWidget(new QLabel(tr_("Command string :")), 2, 0, 1, 2);
    grid->addWidget(cmdStr, 3, 0, 1, 2);
    AddButtons(this, grid, 4);
    setMinimumWidth(236);
}

void XMLCmdEdit::SetCommand(const QString& id, const QString& commandString)
{
    cmdId->setText(id);
    cmdStr->setText(commandString);
}

QString XMLCmdEdit::GetId() const { return cmdId->text(); }

QString XMLCmdEdit::GetCommandString() const { return cmdStr->text(); }

void XMLCmdEdit::accept()
{
    const QString id = GetId();
    if (id.isEmpty())
        XMLEditorWarning(this, tr_("Invalid empty command Id"));
    else if (isNew && commands && commands->Has(id))
        XMLEditorWarning(this, WithName("Command '%s' already present", id));
    else
        QDialog::accept();
}
