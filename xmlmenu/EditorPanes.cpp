/*
 * Small helpers for the editor panes: a list framed under a titled group box, and a splitter reset
 * that gives one pane a fixed length.
 */
#include "xmlmenu/EditorPanes.h"

#include <algorithm>

#include <QGroupBox>
#include <QListWidget>
#include <QSplitter>
#include <QVBoxLayout>

QGroupBox* TitledList(const QString& title, QListWidget* list)
{
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(list);
    return box;
}

void KeepPaneSize(QSplitter* splitter, int index, int size)
{
    const int total = (splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height()) -
                      splitter->handleWidth();
    // The length left after the handle goes to the other pane; a height of 400, handle 5 and size
    // 104 at index 1 give {291, 104}.
    const int rest = std::max(0, total - size);
    splitter->setSizes(index == 0 ? QList<int>{size, rest} : QList<int>{rest, size});
}
