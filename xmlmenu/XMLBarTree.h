#pragma once
// The item tree of the bar editor. Node 0 stands for the bar (its text is the
// bar's name); every other node holds one item, and a node with children is an
// item with a submenu. Nodes are dragged with their whole subtree under the
// project's own MIME type; other data (plain text from another program) is
// refused, since every node below the root must carry an item.
#include <memory>
#include <vector>

#include <QTreeWidget>

#include "xmlmenu/XMLToolBar.h"

class QMimeData;

class ItemNode : public QTreeWidgetItem {
public:
    explicit ItemNode(const XMLToolBarItem& item = XMLToolBarItem());
    const XMLToolBarItem& GetItem() const { return item; }
    // Replaces the item and shows its label and icon.
    void SetItem(const XMLToolBarItem& item);

private:
    XMLToolBarItem item;
};

class XMLBarTree : public QTreeWidget {
public:
    static const char* const kMimeType;

    explicit XMLBarTree(QWidget* parent = nullptr);

    QTreeWidgetItem* Root() const { return topLevelItemCount() ? topLevelItem(0) : nullptr; }

    // Inserts the dropped nodes under parent before the child at index (the end
    // when index is out of range). False, and nothing inserted, for data that is
    // not our own.
    // The tree is not stored into the bar here: the next insert, removal, bar
    // switch or OK does it.
    bool DropItems(QTreeWidgetItem* parent, int index, const QMimeData& data);

    static QByteArray EncodeNodes(const QList<QTreeWidgetItem*>& nodes);
    static std::vector<std::unique_ptr<ItemNode>> DecodeNodes(const QByteArray& bytes);

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    void startDrag(Qt::DropActions supported) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // The dragged nodes without those inside another dragged node.
    QList<QTreeWidgetItem*> DraggedNodes() const;
    bool DropTarget(QDropEvent* e, QTreeWidgetItem*& parent, int& index) const;

    QList<QTreeWidgetItem*> dragging_;
};
