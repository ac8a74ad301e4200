#pragma once
// The "Ok" and "Cancel" buttons at the bottom right of a dialog, bound to its
// accept and reject. Ok is the dialog's default button: Enter presses it wherever
// the focus is (Esc cancels). No other button is ever a default, not even the one
// with the focus, so Enter never opens a colour chooser or a nested dialog.
class QDialog;
class QHBoxLayout;
class QPushButton;
class QString;
class QWidget;

QHBoxLayout* OkCancelRow(QDialog* dialog);
// A push button with its identifier, never the dialog's default (Space presses it).
QPushButton* NamedButton(const QString& caption, const char* name, QWidget* parent);
