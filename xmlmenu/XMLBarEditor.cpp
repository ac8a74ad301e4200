/*
 * Shows one XMLToolBar as a tree of ItemNode rows under a root row that stands for the bar, with a
 * field pane of fixed positions below it. Selecting a row loads its fields into the pane. Editing
 * the label or tooltip, choosing an icon or receiving a command id writes the fields straight back
 * into that node. Inserting, removing and switching bars call StoreTree, which rebuilds the bar's
 * item list from the tree and turns nodes with children into submenus. On the root row the label
 * field edits the bar name and the tooltip and icon are disabled.
 */
#include "xmlmenu/XMLBarEditor.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "support/ModalActivation.h"
#include "support/Translate.h"
#include "xmlmenu/EditorPanes.h"
#include "xmlmenu/XMLBarTree.h"
#include "xmlmenu/XMLToolBar.h"

namespace {

constexpr int kItemPaneHeight = 104;

// The folder the icon chooser opened last, for the whole run.
QString& LastIconFolder()
{
    // A function-local static keeps the folder across every icon dialog.
    static QString folder;
    return folder;
}

QImage ReadIconFile(const QString& path)
{
    QImage image;
    // ICO files go through QImageReader, which reads the first image; other formats are loaded
    // directly.
    if (QFileInfo(path).suffix().toUpper() == "ICO") {
        QImageReader reader(path);  // the first image of the icon file
        image = reader.read();
    } else {
        image.load(path);
    }
    // An unreadable file gives a null image, which ShowIcon shows as no icon.
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The nodes in the order they show, for keeping the cursor on the same line.
void VisibleNodes(QTreeWidgetItem* node, QList<QTreeWidgetItem*>& out)
{
    out << node;
    // The children of a collapsed node do not show, so they are not listed.
    if (node->isExpanded())
        for (int i = 0; i < node->childCount(); ++i)
            VisibleNodes(node->child(i), out);
}

// The line a node shows on: its own, or that of the collapsed branch hiding it.
int LineOf(const QList<QTreeWidgetItem*>& lines, QTreeWidgetItem* node)
{
    // Walks up to the nearest ancestor that is listed, and gives 0 when none is.
    for (; node; node = node->parent())
        if (const int line = int(lines.indexOf(node)); line >= 0)
            return line;
    return 0;
}

}  // namespace

XMLBarEditor::XMLBarEditor(QWidget* parent)
    : QWidget(parent),
      itemPane(new QWidget),
      cmdId(new QLineEdit(itemPane)),
      labelName(new QLabel(tr_("Label :"), itemPane)),
      label(new QLineEdit(itemPane)),
      tooltip(new QLineEdit(itemPane)),
      icon(new QToolButton(itemPane)),
      tree(new XMLBarTree),
      splitter(new QSplitter(Qt::Vertical, this))
{
    cmdId->setObjectName("cmdId");
    label->setObjectName("label");
    tooltip->setObjectName("tooltip");
    icon->setObjectName("icon");
    labelName->setObjectName("labelName");
    auto place = [](QWidget* w, int x, int y, int cx, int cy) { w->setGeometry(x, y, cx, cy); };
    // The fields are placed at fixed coordinates with no layout; the item pane's minimum size of
    // 344 by 104 covers them all.
    place(new QLabel(tr_("Command id :"), itemPane), 0, 0, 92, 20);
    place(cmdId, 96, 0, 136, 19);
    place(labelName, 0, 40, 92, 20);
    place(label, 96, 40, 136, 19);
    place(new QLabel(tr_("Tooltip :"), itemPane), 0, 80, 92, 20);
    place(tooltip, 96, 80, 136, 19);
    place(new QLabel(tr_("Icon :"), itemPane), 248, 0, 88, 20);
    place(icon, 248, 24, 88, 76);
    icon->setIconSize(QSize(64, 64));
    itemPane->setMinimumSize(344, kItemPaneHeight);
    // The command id cannot be typed; SetCommandId is its only source.
    cmdId->setReadOnly(true);
    // The pane stays disabled until some row is current.
    itemPane->setEnabled(false);

    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    splitter->addWidget(tree);
    splitter->addWidget(itemPane);
    splitter->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    connect(tree, &QTreeWidget::currentItemChanged, this, [this] { ItemSelected(); });
    connect(tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { TreeMenu(at); });
    // textEdited fires only for user edits, so the setText calls in ItemSelected do not write back
    // into the node.
    connect(label, &QLineEdit::textEdited, this, [this] { StoreItem(); });
    connect(tooltip, &QLineEdit::textEdited, this, [this] { StoreItem(); });
    connect(icon, &QToolButton::clicked, this, [this] { ChooseIcon(); });
}

void XMLBarEditor::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The item pane keeps kItemPaneHeight pixels after every resize.
    KeepPaneSize(splitter, 1, kItemPaneHeight);  // the tree takes the rest
}

void XMLBarEditor::SetBar(XMLToolBar* bar)
{
    // Writes the edits of the previous bar before leaving it; this also happens when bar is null.
    if (currentBar)
        StoreTree();
    currentBar = bar;
    tree->clear();
    if (!bar)
        return;
    auto* root = new QTreeWidgetItem(tree, {bar->name});
    // The root cannot be dragged; DraggedNodes skips it too.
    root->setFlags(root->flags() & ~Qt::ItemIsDragEnabled);
    FillTree(root, *bar);
    root->setExpanded(true);
}

void XMLBarEditor::FillTree(QTreeWidgetItem* node, const XMLToolBar& bar)
{
    for (const XMLToolBarItem& item : bar.items) {
        // ItemNode keeps no submenu, so the submenu's items become child nodes by recursion.
        auto* child = new ItemNode(item);
        node->addChild(child);
        if (item.submenu)
            FillTree(child, *item.submenu);
    }
}

void XMLBarEditor::StoreTree(QTreeWidgetItem* node, XMLToolBar* bar)
{
    if (!bar)
        bar = currentBar;
    if (!node)
        node = tree->Root();
    if (!bar || !node)
        return;
    // The list is rebuilt from scratch: a node with two children becomes an item whose submenu
    // holds two items.
    bar->items.clear();
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        // The node's item never carries a submenu, so a node whose children were all removed is
        // stored as a plain item again.
        XMLToolBarItem item = static_cast<ItemNode*>(child)->GetItem();
        if (child->childCount()) {
            item.submenu = std::make_unique<XMLToolBar>();
            StoreTree(child, item.submenu.get());
        }
        bar->items.push_back(std::move(item));
    }
}

void XMLBarEditor::ShowIcon()
{
    icon->setIcon(iconImage.isNull() ? QIcon() : QIcon(QPixmap::fromImage(iconImage)));
}

void XMLBarEditor::ItemSelected()
{
    QTreeWidgetItem* node = tree->currentItem();
    if (!node) {
        itemPane->setEnabled(false);
        return;
    }
    itemPane->setEnabled(true);
    label->setEnabled(true);
    cmdId->setEnabled(false);
    if (node == tree->Root()) {
        tooltip->setEnabled(false);
        tooltip->clear();
        icon->setEnabled(false);
        cmdId->clear();
        labelName->setText(tr_("Bar name :"));
        label->setText(currentBar ? currentBar->name : QString());
        iconImage = QImage();
    } else {
        const XMLToolBarItem& item = static_cast<ItemNode*>(node)->GetItem();
        tooltip->setEnabled(true);
        icon->setEnabled(true);
        labelName->setText(tr_("Label :"));
        // A node with children stands for a submenu and shows no command id.
        cmdId->setText(node->childCount() ? QString() : item.commandId);
        label->setText(item.label);
        tooltip->setText(item.tooltip);
        iconImage = item.icon;
    }
    ShowIcon();
}

void XMLBarEditor::StoreItem()
{
    QTreeWidgetItem* node = tree->currentItem();
    if (!node || !currentBar)
        return;
    if (node == tree->Root()) {
        currentBar->name = label->text();
        node->setText(0, currentBar->name);
        if (WhenBarRenamed)
            WhenBarRenamed();
        return;
    }
    auto* itemNode = static_cast<ItemNode*>(node);
    XMLToolBarItem item = itemNode->GetItem();
    item.label = label->text();
    // For a node with children, ItemSelected left this field empty, so storing writes an empty
    // command id.
    item.commandId = cmdId->text();
    item.tooltip = tooltip->text();
    // iconImage is the pane's current icon: the item's own after selection, or the newly chosen
    // one.
    item.icon = iconImage;
    itemNode->SetItem(item);
}

void XMLBarEditor::SetCommandId(const QString& id)
{
    cmdId->setText(id);
    StoreItem();
}

void XMLBarEditor::ChooseIcon()
{
    QFileDialog dialog(this, tr_("Select icon file"), LastIconFolder(),
                       tr_("Image files") + " (*.png *.jpg *.ico *.bmp)");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A cancelled dialog or an empty selection leaves the icon and the folder unchanged.
    if (ModalActivation::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    LastIconFolder() = QFileInfo(path).absolutePath();
    // An unreadable file yields a null image, so the item's icon is cleared.
    iconImage = ReadIconFile(path);
    ShowIcon();
    StoreItem();
}

void XMLBarEditor::TreeMenu(const QPoint& at)
{
    QTreeWidgetItem* node = tree->currentItem();
    if (!currentBar || !node)
        return;
    const bool isItem = node != tree->Root();
    QMenu menu(this);
    if (isItem) {
        menu.addAction(tr_("Insert new item before current"), this, [this] { InsertItem(BEFORE); });
        menu.addAction(tr_("Insert new item after current"), this, [this] { InsertItem(AFTER); });
    }
    // A node that already has children is offered both ends of its child list.
    if (node->childCount()) {
        menu.addAction(tr_("Insert new child item at top"), this, [this] { InsertItem(CHILD_TOP); });
        menu.addAction(tr_("Append new child item at bottom"), this, [this] { InsertItem(CHILD_BOTTOM); });
    } else {
        menu.addAction(tr_("Insert new child item"), this, [this] { InsertItem(CHILD_BOTTOM); });
    }
    if (isItem)
        menu.addAction(tr_("Remove item"), this, [this] { RemoveItem(); });
    // at is in viewport coordinates, so it is mapped from the viewport to the screen.
    menu.exec(tree->viewport()->mapToGlobal(at));
}

void XMLBarEditor::InsertItem(int mode)
{
    QTreeWidgetItem* node = tree->currentItem();
    if (!currentBar || !node)
        return;
    auto* added = new ItemNode;
    QTreeWidgetItem* parent = node->parent();
    switch (mode) {
    case BEFORE:
    case AFTER:
        // The menu only offers BEFORE and AFTER for items, but a direct call on the root lands
        // here.
        if (!parent) {  // the root has no siblings
            delete added;
            return;
        }
        // For a node at index 2, BEFORE inserts at 2 and moves the node to 3; AFTER inserts at 3.
        parent->insertChild(parent->indexOfChild(node) + (mode == AFTER ? 1 : 0), added);
        break;
    case CHILD_TOP:
        node->insertChild(0, added);
        node->setExpanded(true);
        break;
    default:
        node->addChild(added);
        node->setExpanded(true);
        break;
    }
    // The bar is updated before the cursor moves to the new, empty item.
    StoreTree();
    // Changing the current item runs ItemSelected, which loads the blank fields.
    tree->setCurrentItem(added);  // opens the branches that hide it
    tree->setFocus();
}

void XMLBarEditor::RemoveItem()
{
    QTreeWidgetItem* node = tree->currentItem();
    if (!currentBar || !node || node == tree->Root())
        return;
    // The current node may lie hidden in a collapsed branch: the cursor then stays
    // on the branch's line.
    QList<QTreeWidgetItem*> lines;
    VisibleNodes(tree->Root(), lines);
    // With rows root, A, B (collapsed, holding the current C), D, the line is 2, the line of B.
    const int line = LineOf(lines, node);
    // Deleting the node takes it out of its parent together with its children.
    delete node;
    StoreTree();
    lines.clear();
    VisibleNodes(tree->Root(), lines);
    tree->setCurrentItem(lines[std::min(line, int(lines.size()) - 1)]);
    tree->setFocus();
}
