/*
 * Helpers that act on a dialog's controls through QTest mouse and key events sent to the widgets,
 * with controls found by object name through Control<T>. Each helper checks its inputs with gtest
 * ASSERT macros, so a failed check returns from the helper alone and the calling test goes on and
 * reports it. The table helpers build on each other: TypeIntoCell double-clicks the cell, finds
 * the editor this opened, types into it and waits for the commit.
 */
#include "DialogTestKit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>

#include "common/RealInput.h"
#include "common/TestUtil.h"

void Click(QWidget* control)
{
    ASSERT_TRUE(control);
    ASSERT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    // Check boxes and radio buttons take clicks on their indicator and caption only,
    // which sit at the left of a widget a layout may have stretched.
    const bool option = qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control);
    // x = 8 lands on the indicator at the left; y is the vertical middle.
    const QPoint at = option ? QPoint(8, control->height() / 2) : control->rect().center();
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
}

void ClickButton(const QWidget& dialog, const char* name)
{
    Click(Control<QAbstractButton>(dialog, name));
}

void TypeInto(QWidget* field, const QString& text)
{
    ASSERT_TRUE(field);
    // Ctrl+A selects the whole text so the typed keys replace it; for empty text, Delete removes
    // the selection instead.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
}

void ChooseEntry(QComboBox* box, const QString& text)
{
    ASSERT_TRUE(box);
    const int target = box->findText(text);
    // findText returns -1 for a missing entry, which fails here before any key is sent.
    ASSERT_GE(target, 0) << text.toStdString();
    ChooseEntryAt(box, target);
}

void ChooseEntryAt(QComboBox* box, int target)
{
    ASSERT_TRUE(box);
    // Open the list, walk to the entry and take it with Enter: one choice.
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible());
    // The loop takes one arrow key per pass toward the target: from row 0 to target 3 that is
    // three Down presses. The guard stops the loop after 1000 keys if the row is never reached.
    for (int guard = 0; list->currentIndex().row() != target && guard < 1000; ++guard)
        QTest::keyClick(list, list->currentIndex().row() < target ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
}

void DoubleClickCell(QTableWidget* table, int row, int column)
{
    ASSERT_TRUE(table);
    QTableWidgetItem* item = table->item(row, column);
    ASSERT_TRUE(item);
    // Scrolling first puts the cell's rectangle inside the viewport, where the clicks land.
    table->scrollToItem(item);
    const QPoint at = table->visualItemRect(item).center();
    // The click makes the cell current before the double click opens its editor.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

QWidget* CellEditor(QTableWidget* table)
{
    // In-place editors are direct children of the viewport; the first visible one is returned, or
    // null when none is open.
    for (QWidget* w : table->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            return w;
    return nullptr;
}

void TypeIntoCell(QTableWidget* table, int row, int column, const QString& text)
{
    DoubleClickCell(table, row, column);
    QWidget* editor = CellEditor(table);
    ASSERT_TRUE(editor) << "no editor in cell " << row << "," << column;
    QWidget* field = editor;
    // For a spin box the keys go to its inner line edit.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
        field = spin->findChild<QLineEdit*>();
    TypeInto(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    // Enter commits through the event loop.
    EXPECT_TRUE(PumpUntil([&] { return !CellEditor(table); }, 5000));
}


void ChooseFromMenuBar(QMenuBar* bar, const QString& menu, const QString& entry)
{
    ASSERT_TRUE(bar);
    QAction* title = realinput::ActionWithText(bar->actions(), menu);
    // The title must exist and carry a submenu.
    ASSERT_TRUE(title && title->menu()) << menu.toStdString();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(title).center());
    QMenu* popup = title->menu();
    ASSERT_TRUE(PumpUntil([&] { return popup->isVisible(); }, 5000)) << menu.toStdString();
    QAction* item = realinput::ActionWithText(popup->actions(), entry);
    ASSERT_TRUE(item) << entry.toStdString();
    // Moving there first makes the entry the menu's active action before the click.
    QTest::mouseMove(popup, popup->actionGeometry(item).center());
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(item).center());
}
