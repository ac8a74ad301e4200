#pragma once
// One tab of the customisation editor: the list of bars (menu bars or
// toolbars) on the left, the editor of the selected bar on the right. Edits a
// copy of the bar table; GetBars hands it back with each key set to its bar's
// (possibly renamed) name.
#include <QWidget>

#include "xmlmenu/XMLToolBar.h"

class QGroupBox;
class QListWidget;
class QSplitter;
class XMLBarEditor;

class XMLBarsEditor : public QWidget {
public:
    explicit XMLBarsEditor(const QString& title, QWidget* parent = nullptr);

    void SetBars(const XMLToolBars& bars);
    XMLToolBars& GetBars();
    // Whether a top-level item of any bar runs the command (submenus are not looked at).
    bool IsCommandUsed(const QString& id);
    // Whether a bar has that name as edited, before OK makes the names the keys.
    bool HasBarNamed(const QString& name) const;

    void AddBar();
    void RemoveBar();

    QListWidget& BarList() const { return *barList; }
    XMLBarEditor& Editor() const { return *editor; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void BarSelected();
    void BarRenamed();
    void BarMenu(const QPoint& at);

    XMLToolBars bars;
    QListWidget* barList;
    QGroupBox* listPane;
    QSplitter* splitter;
    XMLBarEditor* editor;
};
