/*
 * Keeps a list of bar names beside a bar editor, both driven by one copy of the bar table.
 * Selecting a row hands the editor a pointer into that table, so every step that clears, replaces
 * or shrinks the table first detaches the editor and silences the list, then selects a row again
 * to reattach it. The editor reports renames back through WhenBarRenamed, and its tree is stored
 * into the table before the table is read or searched.
 */
#include "xmlmenu/XMLBarsEditor.h"

#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

#include "support/ModalActivation.h"
#include "support/Translate.h"
#include "xmlmenu/EditorPanes.h"
#include "xmlmenu/XMLEditorDialogs.h"
#include "xmlmenu/XMLBarEditor.h"

namespace {
constexpr int kListWidth = 156;
}

XMLBarsEditor::XMLBarsEditor(const QString& title, QWidget* parent)
    : QWidget(parent),
      barList(new QListWidget),
      listPane(TitledList(title, barList)),
      splitter(new QSplitter(Qt::Horizontal, this)),
      editor(new XMLBarEditor)
{
    barList->setObjectName("barList");
    listPane->setMinimumWidth(kListWidth);
    splitter->addWidget(listPane);
    splitter->addWidget(editor);
    splitter->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    barList->setContextMenuPolicy(Qt::CustomContextMenu);
    // Every row change, whether from the user or from a setCurrentRow call below, reattaches the
    // editor to the bar at that row.
    connect(barList, &QListWidget::currentRowChanged, this, [this] { BarSelected(); });
    connect(barList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { BarMenu(at); });
    editor->WhenBarRenamed = [this] { BarRenamed(); };
}

void XMLBarsEditor::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    KeepPaneSize(splitter, 0, kListWidth);
}

void XMLBarsEditor::SetBars(const XMLToolBars& table)
{
    // Detaches the editor before the table is overwritten, since it holds a pointer into the old
    // one.
    editor->SetBar(nullptr);
    // Blocked so clearing and refilling the list cannot select rows of a half-replaced table; the
    // setCurrentRow after unblocking is what attaches the editor, and an empty table leaves it
    // detached.
    QSignalBlocker quiet(barList);
    barList->clear();
    bars = table;
    for (int i = 0; i < bars.GetCount(); ++i)
        barList->addItem(bars[i].name);
    quiet.unblock();
    if (bars.GetCount())
        barList->setCurrentRow(0);
}

XMLToolBars& XMLBarsEditor::GetBars()
{
    // Edits still in the tree reach the table before it is handed out.
    editor->StoreTree();
    // Renaming changes only a bar's name, so the keys are brought in line here: a bar loaded as
    // "A" and renamed "B" leaves with key "B".
    for (int i = 0; i < bars.GetCount(); ++i)
        bars.SetKey(i, bars[i].name);
    return bars;
}

bool XMLBarsEditor::IsCommandUsed(const QString& id)
{
    editor->StoreTree();  // the tree as it shows now, not as last stored
    for (int i = 0; i < bars.GetCount(); ++i)
        for (const XMLToolBarItem& item : bars[i].items)
            if (item.commandId == id)
                return true;
    return false;
}

bool XMLBarsEditor::HasBarNamed(const QString& name) const
{
    for (int i = 0; i < bars.GetCount(); ++i)
        if (bars[i].name == name)
            return true;
    return false;
}

void XMLBarsEditor::BarRenamed()
{
    // The list shows the name OK will store, not the one the bar was loaded with.
    const int row = barList->currentRow();
    // Only when the editor still shows this row's bar; otherwise the new text would go to the
    // wrong line.
    if (row >= 0 && row < bars.GetCount() && &bars[row] == editor->GetBar())
        barList->item(row)->setText(bars[row].name);
}

void XMLBarsEditor::BarSelected()
{
    const int row = barList->currentRow();
    // Row -1, as when the list is empty, detaches the editor.
    editor->SetBar(row >= 0 && row < bars.GetCount() ? &bars[row] : nullptr);
}

void XMLBarsEditor::BarMenu(const QPoint& at)
{
    QMenu menu(this);
    menu.addAction(tr_("Add new bar"), this, [this] { AddBar(); });
    if (QListWidgetItem* line = barList->currentItem())
        menu.addAction(QString(tr_("Remove bar '%s'")).replace("%s", line->text()), this, [this] { RemoveBar(); });
    // The requested position comes in viewport coordinates, hence the viewport's mapping to the
    // screen.
    menu.exec(barList->viewport()->mapToGlobal(at));
}

void XMLBarsEditor::AddBar()
{
    // The dialog refuses an empty name and one already a key of the table, and stays open until it
    // gets a usable one or is cancelled.
    XMLBarAdd dialog(&bars, this);
    if (ModalActivation::Exec(dialog) != QDialog::Accepted)
        return;
    // A new bar: docked top at the start of row 0 when it is a toolbar.
    bars.Add(dialog.GetName(), XMLToolBar());
    barList->addItem(bars[bars.GetCount() - 1].name);
    // Selecting the new last row attaches the editor to the new bar.
    barList->setCurrentRow(bars.GetCount() - 1);
}

void XMLBarsEditor::RemoveBar()
{
    const int c = barList->currentRow();
    if (c < 0 || c >= bars.GetCount())
        return;
    editor->SetBar(nullptr);  // stores the tree into the bar first
    {
        // Silenced so removing the list line cannot select a row while the table still holds the
        // bar being removed.
        QSignalBlocker quiet(barList);
        delete barList->takeItem(c);
        bars.Remove(c);
    }
    if (bars.IsEmpty()) {
        barList->setCurrentRow(-1);
        return;
    }
    // The next bar takes the removed one's place, or the new last one does: with three bars,
    // removing row 2 selects row 1.
    barList->setCurrentRow(std::min(c, bars.GetCount() - 1));
    BarSelected();  // the row may not have changed for the list
}
