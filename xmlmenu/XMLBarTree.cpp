/*
 * Provides the editor's tree widget and its ItemNode rows, with drag and drop that carries nodes
 * as serialised data under one custom MIME type. A drag serialises the selected nodes that have no
 * selected ancestor, each with its subtree, through EncodeNodes. A drop decodes that data into new
 * nodes and inserts them at the target. When the drag was a move within this tree, startDrag then
 * deletes the originals. DecodeNodes checks stream status, counts and depth, and returns nothing
 * if any node fails, so damaged data inserts no partial tree.
 */
#include "xmlmenu/XMLBarTree.h"

#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QIODevice>
#include <QMimeData>
#include <QPixmap>

namespace {

// Depth starts at 0 and only depth > kMaxDepth is refused, so 33 levels are accepted.
constexpr int kMaxDepth = 32;       // deeper than any menu a person builds
constexpr qint32 kMaxNodes = 10000;  // per level; guards against damaged data

QIcon ToIcon(const QImage& image) { return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)); }

void WriteNode(QDataStream& out, const QTreeWidgetItem* node)
{
    const auto* item = static_cast<const ItemNode*>(node);
    const XMLToolBarItem& data = item->GetItem();
    // Each record is command id, label, tooltip, icon and child count, followed by the children
    // depth first; ReadNode reads in the same order.
    out << data.commandId << data.label << data.tooltip << data.icon << qint32(node->childCount());
    for (int i = 0; i < node->childCount(); ++i)
        WriteNode(out, node->child(i));
}

std::unique_ptr<ItemNode> ReadNode(QDataStream& in, int depth)
{
    XMLToolBarItem item;
    qint32 children = 0;
    in >> item.commandId >> item.label >> item.tooltip >> item.icon >> children;
    // The checks run after the fields are read, so a stream that ran short fails on its status.
    if (in.status() != QDataStream::Ok || children < 0 || children > kMaxNodes || depth > kMaxDepth)
        return nullptr;
    auto node = std::make_unique<ItemNode>(item);
    for (qint32 i = 0; i < children; ++i) {
        std::unique_ptr<ItemNode> child = ReadNode(in, depth + 1);
        if (!child)
            return nullptr;
        // The parent item now owns the child; if a later child fails, node deletes itself together
        // with the children already added.
        node->addChild(child.release());
    }
    return node;
}

bool IsInside(const QTreeWidgetItem* node, const QTreeWidgetItem* ancestor)
{
    for (; node; node = node->parent())
        if (node == ancestor)
            return true;
    return false;
}

}  // namespace

const char* const XMLBarTree::kMimeType = "application/x-dravon-bar-items";

ItemNode::ItemNode(const XMLToolBarItem& item) { SetItem(item); }

void ItemNode::SetItem(const XMLToolBarItem& i)
{
    item = i;
    item.submenu.reset();  // the children stand for the submenu
    setText(0, item.label);
    setIcon(0, ToIcon(item.icon));
}

XMLBarTree::XMLBarTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
}

QByteArray XMLBarTree::EncodeNodes(const QList<QTreeWidgetItem*>& nodes)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A count of top-level nodes comes first, so DecodeNodes knows how many records to read.
    out << qint32(nodes.size());
    for (const QTreeWidgetItem* node : nodes)
        WriteNode(out, node);
    return bytes;
}

std::vector<std::unique_ptr<ItemNode>> XMLBarTree::DecodeNodes(const QByteArray& bytes)
{
    QDataStream in(bytes);
    qint32 count = 0;
    in >> count;
    std::vector<std::unique_ptr<ItemNode>> nodes;
    if (in.status() != QDataStream::Ok || count < 0 || count > kMaxNodes)
        return nodes;
    for (qint32 i = 0; i < count; ++i) {
        std::unique_ptr<ItemNode> node = ReadNode(in, 0);
        // One bad node discards the nodes already decoded as well.
        if (!node)
            return {};
        nodes.push_back(std::move(node));
    }
    return nodes;
}

QStringList XMLBarTree::mimeTypes() const { return {QString::fromLatin1(kMimeType)}; }

QList<QTreeWidgetItem*> XMLBarTree::DraggedNodes() const
{
    QList<QTreeWidgetItem*> nodes;
    const QList<QTreeWidgetItem*> selected = selectedItems();
    for (QTreeWidgetItem* node : selected) {
        if (node == Root())
            continue;
        // A node inside another selected node already travels in its ancestor's subtree, so
        // listing it too would insert it twice.
        bool nested = false;
        for (QTreeWidgetItem* other : selected)
            if (other != node && IsInside(node, other))
                nested = true;
        if (!nested)
            nodes << node;
    }
    return nodes;
}

// The list passed in is ignored; the data always comes from DraggedNodes.
QMimeData* XMLBarTree::mimeData(const QList<QTreeWidgetItem*>&) const
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kMimeType), EncodeNodes(DraggedNodes()));
    return data;
}

void XMLBarTree::startDrag(Qt::DropActions supported)
{
    // dragging_ stays set while exec runs, so DropTarget can refuse a drop inside a dragged node.
    dragging_ = DraggedNodes();
    if (dragging_.isEmpty())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeData(dragging_));
    // exec returns only after the drop; dropEvent reports MoveAction only for drops from this same
    // tree.
    const Qt::DropAction done = drag->exec(supported, Qt::MoveAction);
    // The drop inserted copies; a move takes the originals away.
    if (done == Qt::MoveAction)
        for (QTreeWidgetItem* node : dragging_)
            delete node;
    // The copies were inserted before this point, so deleting the originals here leaves them
    // alone.
    dragging_.clear();
}

bool XMLBarTree::DropTarget(QDropEvent* e, QTreeWidgetItem*& parent, int& index) const
{
    QTreeWidgetItem* root = Root();
    if (!root)
        return false;
    QTreeWidgetItem* at = itemAt(e->position().toPoint());
    // By default the nodes go to the end of the root's children.
    parent = root;
    index = root->childCount();
    if (at && at != root) {
        switch (dropIndicatorPosition()) {
        case QAbstractItemView::OnItem:
            // A drop onto an item makes the nodes its last children.
            parent = at;
            index = at->childCount();
            break;
        case QAbstractItemView::AboveItem:
        case QAbstractItemView::BelowItem:
            parent = at->parent() ? at->parent() : root;
            // For a target at index 1, BelowItem inserts at 2 and AboveItem at 1.
            index = parent->indexOfChild(at) + (dropIndicatorPosition() == QAbstractItemView::BelowItem ? 1 : 0);
            break;
        default:
            break;
        }
    } else if (at == root && dropIndicatorPosition() == QAbstractItemView::AboveItem) {
        // Dropping above the root row puts the nodes first under it.
        index = 0;
    }
    // A node never goes inside itself.
    if (e->source() == this)
        for (QTreeWidgetItem* node : dragging_)
            if (IsInside(parent, node))
                return false;
    return true;
}

void XMLBarTree::dragMoveEvent(QDragMoveEvent* e)
{
    if (!e->mimeData()->hasFormat(QString::fromLatin1(kMimeType))) {
        e->ignore();
        return;
    }
    // The base handler updates dropIndicatorPosition, which DropTarget reads.
    QTreeView::dragMoveEvent(e);
}

void XMLBarTree::dropEvent(QDropEvent* e)
{
    QTreeWidgetItem* parent = nullptr;
    int index = 0;
    if (!DropTarget(e, parent, index) || !DropItems(parent, index, *e->mimeData())) {
        e->ignore();
        return;
    }
    // Only a drop from this tree counts as a move; from anywhere else the source keeps its nodes.
    e->setDropAction(e->source() == this ? Qt::MoveAction : Qt::CopyAction);
    e->accept();
}

bool XMLBarTree::DropItems(QTreeWidgetItem* parent, int index, const QMimeData& data)
{
    if (!parent || !data.hasFormat(QString::fromLatin1(kMimeType)))
        return false;
    std::vector<std::unique_ptr<ItemNode>> nodes = DecodeNodes(data.data(QString::fromLatin1(kMimeType)));
    if (nodes.empty())
        return false;
    // An index out of range is treated as appending.
    if (index < 0 || index > parent->childCount())
        index = parent->childCount();
    for (std::unique_ptr<ItemNode>& node : nodes)
        parent->insertChild(index++, node.release());
    parent->setExpanded(true);
    setFocus();
    return true;
}
