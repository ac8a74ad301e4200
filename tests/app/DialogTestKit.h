#pragma once
// Driving the dialogs the way a person does: buttons clicked, fields typed into,
// cells double-clicked, through real mouse and key events, and the dialog's
// controls found by their identifiers.
#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

class QAbstractButton;
class QComboBox;
class QTableWidget;

// The descendant with that identifier and type; a test failure when there is none.
template <class T>
T* Control(const QWidget& parent, const char* name)
{
    T* found = parent.findChild<T*>(QLatin1String(name));
    if (!found)
        ADD_FAILURE() << "no control " << name;
    return found;
}

// A left click in the middle of the control.
void Click(QWidget* control);
void ClickButton(const QWidget& dialog, const char* name);
// Replaces the field's text with the typed text (select all, then the keys).
void TypeInto(QWidget* field, const QString& text);
// Chooses the combo box's entry with that text: opens its list, steps to the
// entry with the arrow keys and takes it with Enter.
void ChooseEntry(QComboBox* box, const QString& text);
void ChooseEntryAt(QComboBox* box, int index);

// Opens the menu bar's submenu by clicking its title, then clicks the entry.
void ChooseFromMenuBar(class QMenuBar* bar, const QString& menu, const QString& entry);

// Table cells: a double click on the cell, and the in-place editor it opened.
void DoubleClickCell(QTableWidget* table, int row, int column);
QWidget* CellEditor(QTableWidget* table);
// Double-clicks a text cell, types the text and presses Enter.
void TypeIntoCell(QTableWidget* table, int row, int column, const QString& text);
