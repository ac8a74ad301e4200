#pragma once
// The "Ok" and "Cancel" buttons at the bottom right of a dialog, bound to its
// accept and reject; neither is the default button, so Enter in a field does not
// close the dialog.
class QDialog;
class QHBoxLayout;
class QPushButton;
class QString;
class QWidget;

QHBoxLayout* OkCancelRow(QDialog* dialog);
// A push button with its identifier, never the dialog's default.
QPushButton* NamedButton(const QString& caption, const char* name, QWidget* parent);
