/*
 * Wraps one control in a column made of the top dock, a middle row (left dock, control, right
 * dock) and the bottom dock, with the menu bar named kMainMenuBar placed above the top dock. The
 * command, menu-bar and toolbar tables are the source: RebuildBars makes one control per
 * definition, RefreshBars only renews their content, and BuildBar turns a table's items into
 * entries each time a bar's builder runs. A toolbar drag starts at the grip press in eventFilter
 * and goes to DragLoop, which grabs the mouse. Each move then runs DragStep, and the release runs
 * EndDrag. StoreToolBarStates copies placement back into the toolbar table before it is read or
 * saved.
 */
#include "xmlmenu/XMLMenuHost.h"

#include <QBoxLayout>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include "support/ModalActivation.h"
#include "support/Translate.h"
#include "support/XmlIO.h"
#include "xmlmenu/XMLMenuEditor.h"
#include "xmlmenu/XMLToolBarFloating.h"

XMLMenuHost::XMLMenuHost(QWidget* parent)
    : QWidget(parent),
      dockTop(new XMLToolBarFrame(TOOLBAR_TOP, this)),
      dockBottom(new XMLToolBarFrame(TOOLBAR_BOTTOM, this)),
      dockLeft(new XMLToolBarFrame(TOOLBAR_LEFT, this)),
      dockRight(new XMLToolBarFrame(TOOLBAR_RIGHT, this)),
      outer_(new QBoxLayout(QBoxLayout::TopToBottom, this)),
      middle_(new QBoxLayout(QBoxLayout::LeftToRight))
{
    outer_->setContentsMargins(0, 0, 0, 0);
    outer_->setSpacing(0);
    middle_->setContentsMargins(0, 0, 0, 0);
    middle_->setSpacing(0);
    middle_->addWidget(dockLeft);
    middle_->addStretch(1);  // stands for the wrapped control until one is set
    middle_->addWidget(dockRight);
    outer_->addWidget(dockTop);
    outer_->addLayout(middle_, 1);
    outer_->addWidget(dockBottom);
    RefreshFrames();
}

XMLMenuHost::~XMLMenuHost()
{
    // Toolbars (with their floating windows) and menu bars go before the docks;
    // embedded controls are let go on the way, never deleted.
    if (dragging)
        releaseMouse();
    // Clearing the vectors deletes each control at once through its unique_ptr, unlike
    // RetireBuiltBars, which defers deletion.
    ClearBuiltBars();
}

void XMLMenuHost::ClearBuiltBars()
{
    toolBarCtrls.clear();
    menuBarCtrls.clear();
}

void XMLMenuHost::RetireBuiltBars()
{
    // A rebuild may come from one of these bars' own entries: they leave the
    // window now and are deleted from the event loop.
    for (auto& [name, bar] : toolBarCtrls)
        bar.release()->Retire(this);
    toolBarCtrls.clear();
    for (auto& [name, bar] : menuBarCtrls) {
        // Released from its unique_ptr so clearing the vector does not delete it; once it has left
        // the layout and lost its entries, deleteLater removes it.
        XMLMenuBarCtrl* menu = bar.release();
        outer_->removeWidget(menu);
        menu->hide();
        XMLMenuBarCtrl::Clear(menu);
        menu->deleteLater();
    }
    menuBarCtrls.clear();
}

void XMLMenuHost::SetCentralWidget(QWidget* widget)
{
    // Slot 1 of the middle row always holds the stretch or the current control, between the left
    // and right docks. Deleting the layout item leaves its widget alive, so an old control is only
    // hidden.
    QLayoutItem* old = middle_->takeAt(1);
    if (old && old->widget() && old->widget() != widget)
        old->widget()->hide();
    delete old;
    central_ = widget;
    // A null control puts the stretch back, so the side docks stay at the edges.
    if (widget)
        middle_->insertWidget(1, widget, 1);
    else
        middle_->insertStretch(1, 1);
}

// The fill edits the table in place; RefreshBars then decides between renewing entries and a full
// rebuild.
void XMLMenuHost::SetCommands(const std::function<void(XMLCommands&)>& fill)
{
    if (fill)
        fill(commands);
    RefreshBars();
}

void XMLMenuHost::SetMenuBars(const std::function<void(XMLToolBars&)>& fill)
{
    if (fill)
        fill(menubars);
    RefreshBars();
}

void XMLMenuHost::SetToolBars(const std::function<void(XMLToolBars&)>& fill)
{
    if (fill)
        fill(toolbars);
    RefreshBars();
}

void XMLMenuHost::SetCommands(XMLCommands& table)
{
    commands = std::move(table);
    table.Clear();
    RefreshBars();
}

void XMLMenuHost::SetMenuBars(XMLToolBars& bars)
{
    menubars = std::move(bars);
    bars.Clear();
    RefreshBars();
}

XMLToolBars& XMLMenuHost::GetToolBars()
{
    // Copies each built toolbar's place into the table first, so a caller such as the editor
    // starts from where the toolbars are now.
    StoreToolBarStates();
    return toolbars;
}

void XMLMenuHost::SetToolBars(XMLToolBars& bars)
{
    toolbars = std::move(bars);
    bars.Clear();
    RefreshBars();
}

void XMLMenuHost::DragToolBar(XMLToolBarCtrl& bar, QPoint screen)
{
    if (bar.IsFloating())
        DragLoop(bar, screen);
}

XMLToolBarFrame* XMLMenuHost::FindDockFrame(QPoint screen)
{
    // The order decides where bands overlap: the first dock in it that hits wins.
    for (XMLToolBarFrame* dock : {dockTop, dockBottom, dockLeft, dockRight})
        if (dock->HitTest(screen))
            return dock;
    return nullptr;
}

void XMLMenuHost::DragLoop(XMLToolBarCtrl& bar, QPoint screen)
{
    if (dragging)
        return;
    dragging = true;
    draggedBar = &bar;
    dropFrame = nullptr;
    bar.StartDrag(screen);  // a floating toolbar leaves its window here
    DragStep(screen);       // so a click without a move re-docks at the press point
    // The moves and the release come to the host until the button is let go.
    grabMouse();
}

void XMLMenuHost::DragStep(QPoint m)
{
    // draggedBar is a QPointer, so a toolbar deleted during the drag ends the steps here.
    if (!draggedBar)
        return;
    // The last preview is taken out before the point is tested again, so at most one dock shows
    // it.
    if (dropFrame)
        dropFrame->RemovePreview(*draggedBar);
    dropFrame = FindDockFrame(m);
    if (dropFrame) {
        if (dropFrame->IsHorz())
            draggedBar->DragOverHorz(m);
        else
            draggedBar->DragOverVert(m);
        dropFrame->Preview(*draggedBar, m);
    } else {
        draggedBar->DragFree(m);
    }
    layout()->activate();  // a dock that grew or shrank for the preview shows it at once
}

void XMLMenuHost::EndDrag(QPoint m)
{
    // The mouse is let go first. The final step at the release point makes dropFrame agree with
    // where the button came up, and the preview is cancelled before the real docking.
    releaseMouse();
    DragStep(m);
    if (draggedBar) {
        if (dropFrame) {
            draggedBar->CancelPreview(*dropFrame);
            draggedBar->DockAt(*dropFrame, m);
        } else {
            draggedBar->Float(m);
        }
    }
    draggedBar = nullptr;
    dropFrame = nullptr;
    dragging = false;
    layout()->activate();
}

void XMLMenuHost::mouseMoveEvent(QMouseEvent* e)
{
    if (dragging)
        DragStep(e->globalPosition().toPoint());
    else
        QWidget::mouseMoveEvent(e);
}

void XMLMenuHost::mouseReleaseEvent(QMouseEvent* e)
{
    // buttons() holds the state after the release, so letting go of another button while the left
    // one is still down keeps the drag going.
    if (dragging && !(e->buttons() & Qt::LeftButton))
        EndDrag(e->globalPosition().toPoint());
    else
        QWidget::mouseReleaseEvent(e);
}

bool XMLMenuHost::eventFilter(QObject* watched, QEvent* event)
{
    // A left press on a docked toolbar's grip starts dragging it. Presses that
    // the entries leave unhandled (an embedded pane's) reach the control too,
    // inside its contents: those are not on the grip.
    if (event->type() == QEvent::MouseButtonPress) {
        // The cast takes watched to be a toolbar control, since RebuildBars installs this filter
        // only on those. Returning true keeps the grip press from reaching the toolbar itself.
        auto* bar = static_cast<XMLToolBarCtrl*>(watched);
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && !dragging && bar->IsDocked() &&
            !bar->contentsRect().contains(e->position().toPoint())) {
            DragLoop(*bar, e->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void XMLMenuHost::Customize()
{
    // The editor lives on the stack for its modal run; its OK writes back through this host's
    // setters, which refresh the bars.
    XMLMenuEditor editor(this, window());
    ModalActivation::Exec(editor);
}

void XMLMenuHost::ExecuteCommandString(const QString& command)
{
    if (WhenCommand)
        WhenCommand(command);
}

// With items null, the top level comes from the table at index, and an out-of-range index leaves
// the bar empty. A submenu's builder keeps the menu flag, the index and the nested item list, and
// calls back here when the submenu is built. Items that name no known command are skipped; a
// command with a control embeds that control instead of adding an entry.
void XMLMenuHost::BuildBar(XMLBar& bar, bool menu, int index, const std::vector<XMLToolBarItem>* items)
{
    if (!items) {
        const XMLToolBars& table = menu ? menubars : toolbars;
        if (index < 0 || index >= table.GetCount())
            return;
        items = &table[index].items;
    }
    for (const XMLToolBarItem& item : *items) {
        if (item.submenu) {
            const std::vector<XMLToolBarItem>* sub = &item.submenu->items;
            bar.AddSubMenu(item.label, item.icon,
                           [this, menu, index, sub](XMLBar& b) { BuildBar(b, menu, index, sub); });
            continue;
        }
        const XMLCommand* cmd = commands.Get(item.commandId);
        if (!cmd)
            continue;
        if (cmd->ctrl) {
            bar.AddCtrl(cmd->ctrl, cmd->ctrlSize, cmd->enabled);
            continue;
        }
        std::function<void()> action;
        if (cmd->custom) {
            // An empty macro sends the command id, in menus and on buttons alike.
            const QString macro = cmd->commandString.isEmpty() ? item.commandId : cmd->commandString;
            action = [this, macro] { ExecuteCommandString(macro); };
        } else {
            action = cmd->action;
        }
        // Example: an item Zoom with no label, whose custom command has an empty macro, shows Zoom
        // and sends Zoom.
        const QString text = item.label.isEmpty() ? item.commandId : item.label;
        bar.AddEntry(text, item.icon, cmd->enabled, std::move(action));
    }
}

void XMLMenuHost::RebuildBars()
{
    RetireBuiltBars();
    for (int i = 0; i < menubars.GetCount(); ++i) {
        auto ctrl = std::make_unique<XMLMenuBarCtrl>(this);
        ctrl->hide();
        ctrl->SetContent([this, i](XMLBar& b) { BuildBar(b, true, i, nullptr); });
        menuBarCtrls.emplace_back(menubars.GetKey(i), std::move(ctrl));
    }
    for (int i = 0; i < toolbars.GetCount(); ++i) {
        auto ctrl = std::make_unique<XMLToolBarCtrl>(this);
        ctrl->setWindowTitle(toolbars.GetKey(i));
        ctrl->installEventFilter(this);
        // The builder captures the index, not the items, so it reads the table each time it runs.
        ctrl->GetBar().SetContent([this, i](XMLBar& b) { BuildBar(b, false, i, nullptr); });
        const XMLToolBar& def = toolbars[i];
        // Placement comes from the table, then the previous state is set; ToggleToolBar uses that
        // state to bring a hidden bar back.
        PlaceToolBar(*ctrl, def.state, def.position);
        ctrl->SetPrevState(def.prevstate);
        toolBarCtrls.emplace_back(toolbars.GetKey(i), std::move(ctrl));
    }
    RefreshFrames();
}

void XMLMenuHost::RefreshBars()
{
    // The built bars must match their tables key for key, in order: entries are
    // bound and placement is stored by index.
    auto same = [](const auto& built, const XMLToolBars& table) {
        // Example: a table File, Edit against built bars Edit, File fails on the first key and
        // forces a rebuild, even though the counts match.
        if (int(built.size()) != table.GetCount())
            return false;
        for (int i = 0; i < table.GetCount(); ++i)
            if (built[size_t(i)].first != table.GetKey(i))
                return false;
        return true;
    };
    if (!same(toolBarCtrls, toolbars) || !same(menuBarCtrls, menubars)) {
        RebuildBars();
        return;
    }
    // Same names in the same order: the same controls get new builders, so every toolbar stays
    // where it is.
    for (int i = 0; i < int(menuBarCtrls.size()); ++i)
        menuBarCtrls[size_t(i)].second->SetContent([this, i](XMLBar& b) { BuildBar(b, true, i, nullptr); });
    for (int i = 0; i < int(toolBarCtrls.size()); ++i) {
        XMLToolBarCtrl& ctrl = *toolBarCtrls[size_t(i)].second;
        ctrl.GetBar().SetContent([this, i](XMLBar& b) { BuildBar(b, false, i, nullptr); });
        if (ctrl.IsFloating())
            if (auto* window = dynamic_cast<XMLToolBarFloating*>(ctrl.GetFloatWindow()))
                window->Fit();  // sized for the new entries, in place
    }
    for (XMLToolBarFrame* dock : {dockTop, dockBottom, dockLeft, dockRight})
        dock->Relayout();
}

void XMLMenuHost::RefreshFrames()
{
    // Every menu bar leaves the layout first, so the main one is never inserted twice and a
    // renamed one does not stay shown.
    for (auto& [name, bar] : menuBarCtrls) {
        outer_->removeWidget(bar.get());
        bar->hide();
    }
    if (XMLMenuBarCtrl* main = GetMenuBarCtrl(kMainMenuBar)) {
        outer_->insertWidget(0, main);
        main->show();
    }
    for (XMLToolBarFrame* dock : {dockTop, dockBottom, dockLeft, dockRight})
        dock->Relayout();
}

void XMLMenuHost::PlaceToolBar(XMLToolBarCtrl& bar, int state, QPoint position)
{
    // A hidden toolbar only keeps its position for the next time it is shown; unknown states do
    // nothing.
    switch (state) {
    case TOOLBAR_HIDDEN:
        bar.SetPosition(position);
        break;
    case TOOLBAR_FLOATING:
        bar.Float(position);
        break;
    case TOOLBAR_TOP:
    case TOOLBAR_BOTTOM:
    case TOOLBAR_LEFT:
    case TOOLBAR_RIGHT:
        bar.Dock(GetDock(state), position);
        break;
    default:
        break;
    }
}

void XMLMenuHost::StoreToolBarStates()
{
    // The shorter of the two lists bounds the copy, for a table refilled with a different count
    // before the rebuild.
    const int n = std::min(int(toolBarCtrls.size()), toolbars.GetCount());
    for (int i = 0; i < n; ++i) {
        const XMLToolBarCtrl& ctrl = *toolBarCtrls[size_t(i)].second;
        XMLToolBar& def = toolbars[i];
        def.position = ctrl.GetPosition();
        def.state = ctrl.GetState();
        def.prevstate = ctrl.GetPrevState();
    }
}

void XMLMenuHost::Xmlize(XmlIO& io)
{
    if (io.IsStoring())
        StoreToolBarStates();
    io("commands", commands)("menubars", menubars)("toolbars", toolbars);
    // The rebuild is posted, so it runs from the event loop after Xmlize has returned.
    if (io.IsLoading())
        QTimer::singleShot(0, this, [this] { RebuildBars(); });
}

bool XMLMenuHost::StoreMenuFile(const QString& path)
{
    return StoreAsXmlFile(path, "Vexlor", [this](XmlIO& io) { Xmlize(io); });
}

void XMLMenuHost::ToolBarMenu(QMenu& menu)
{
    // Posted: the editor's modal loop does not run inside the menu's own event.
    menu.addAction(tr_("Customize"), this, [this] { QTimer::singleShot(0, this, [this] { Customize(); }); });
    if (toolbars.IsEmpty())
        return;
    menu.addSeparator();
    for (int i = 0; i < toolbars.GetCount(); ++i) {
        QAction* a = menu.addAction(toolbars.GetKey(i), this, [this, i] { ToggleToolBar(i); });
        a->setCheckable(true);
        // The check comes from the built control; the index test covers a table longer than the
        // built list.
        a->setChecked(i < GetToolBarCount() && GetToolBarCtrl(i)->GetState() != TOOLBAR_HIDDEN);
    }
}

void XMLMenuHost::ToolBarContextMenu(QPoint)
{
    // WA_DeleteOnClose frees the menu once it closes; it opens at the cursor, so the given point
    // is not used.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    ToolBarMenu(*menu);
    menu->popup(QCursor::pos());
}

void XMLMenuHost::ToggleToolBar(int index)
{
    if (index < 0 || index >= GetToolBarCount())
        return;
    XMLToolBarCtrl& bar = *GetToolBarCtrl(index);
    // A shown toolbar is undocked, and a hidden one returns to its previous state. Any previous
    // state that is neither floating nor a dock turns into floating, so a bar whose previous state
    // was hidden floats at its stored position.
    if (bar.GetState() != TOOLBAR_HIDDEN) {
        bar.Undock();
    } else {
        int state = bar.GetPrevState();
        if (state != TOOLBAR_FLOATING && (state < TOOLBAR_TOP || state > TOOLBAR_RIGHT))
            state = TOOLBAR_FLOATING;
        PlaceToolBar(bar, state, bar.GetPosition());
    }
    layout()->activate();
}

XMLMenuBarCtrl* XMLMenuHost::GetMenuBarCtrl(const QString& name) const
{
    for (const auto& [key, bar] : menuBarCtrls)
        if (key == name)
            return bar.get();
    return nullptr;
}

XMLToolBarCtrl* XMLMenuHost::GetToolBarCtrl(const QString& name) const
{
    for (const auto& [key, bar] : toolBarCtrls)
        if (key == name)
            return bar.get();
    return nullptr;
}

XMLToolBarFrame& XMLMenuHost::GetDock(int align)
{
    switch (align) {
    case TOOLBAR_BOTTOM: return *dockBottom;
    case TOOLBAR_LEFT: return *dockLeft;
    case TOOLBAR_RIGHT: return *dockRight;
    default: return *dockTop;
    }
}
