/*
 * Builds the button row that dialogs share. NamedButton makes a named push button that never
 * becomes the default, and OkCancelRow makes two of them, makes Ok the default and ties them to
 * the dialog's accept and reject.
 */
#include "app/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include "support/Translate.h"

QPushButton* NamedButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout* OkCancelRow(QDialog* dialog)
{
    QPushButton* ok = NamedButton(tr_("Ok"), "okBtn", dialog);
    QPushButton* cancel = NamedButton(tr_("Cancel"), "cancelBtn", dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog] { dialog->accept(); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->reject(); });
    auto* row = new QHBoxLayout;
    // The stretch takes the spare width, so both buttons stay at the right edge.
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
