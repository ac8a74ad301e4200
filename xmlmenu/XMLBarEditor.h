#pragma once
// Edits one bar of the customisation editor: the item tree above, the fields of
// the selected item below (command id, label, tooltip, icon). The bar lives in
// the owning bars editor's table; the tree is written back into it on every
// insert and removal, when another bar is chosen, and when the table is
// collected.
#include <functional>

#include <QImage>
#include <QWidget>

class QLabel;
class QLineEdit;
class QSplitter;
class QToolButton;
class QTreeWidgetItem;
class XMLBarTree;
struct XMLToolBar;

class XMLBarEditor : public QWidget {
public:
    explicit XMLBarEditor(QWidget* parent = nullptr);

    void SetBar(XMLToolBar* bar);
    XMLToolBar* GetBar() const { return currentBar; }
    // Writes the nodes under node (the root when null) into bar (the current
    // bar when null): a node with children becomes an item with a submenu.
    void StoreTree(QTreeWidgetItem* node = nullptr, XMLToolBar* bar = nullptr);
    // The only way an item gets its command id: a double click in the command list.
    void SetCommandId(const QString& id);

    // Where InsertItem puts the new node.
    enum InsertMode { BEFORE = 1, AFTER = 2, CHILD_TOP = 3, CHILD_BOTTOM = 4 };
    void InsertItem(int mode);
    void RemoveItem();

    // The bar's name was edited (in the root's label field).
    std::function<void()> WhenBarRenamed;

    XMLBarTree& Tree() const { return *tree; }
    QWidget& ItemPane() const { return *itemPane; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void FillTree(QTreeWidgetItem* node, const XMLToolBar& bar);
    void ItemSelected();
    void StoreItem();
    void ChooseIcon();
    void TreeMenu(const QPoint& at);
    void ShowIcon();

    XMLToolBar* currentBar = nullptr;
    QImage iconImage;
    QWidget* itemPane;
    QLineEdit* cmdId;
    QLabel* labelName;
    QLineEdit* label;
    QLineEdit* tooltip;
    QToolButton* icon;
    XMLBarTree* tree;
    QSplitter* splitter;
};
