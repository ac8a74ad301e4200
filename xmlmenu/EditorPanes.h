#pragma once
// Pieces the customisation editor's panes share.
#include <QString>

class QGroupBox;
class QListWidget;
class QSplitter;

// A list under a titled frame.
QGroupBox* TitledList(const QString& title, QListWidget* list);
// Puts the splitter back so that pane `index` (0 or 1) is `size` pixels long and
// the other one takes the rest; the editor does this on every re-layout.
void KeepPaneSize(QSplitter* splitter, int index, int size);
