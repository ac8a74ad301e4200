#include "xmlmenu/XMLMenuBarCtrl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidgetAction>

#include "xmlmenu/XMLMenuInterface.h"

namespace {

QIcon ToIcon(const QImage& image) { return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)); }

// Shows a borrowed control inside a menu. A plain QWidgetAction deletes its
// widgets with itself; this one hands the control back when the menu lets it go
// (menus release their widget actions when an action is removed or the menu dies).
class BorrowedCtrlAction : public QWidgetAction {
public:
    BorrowedCtrlAction(QObject* parent, QWidget* ctrl, QSize size) : QWidgetAction(parent), ctrl_(ctrl), size_(size) {}

protected:
    QWidget* createWidget(QWidget* parent) override
    {
        if (!ctrl_)
            return nullptr;
        ctrl_->setParent(parent);
        // (-1, -1): the control's own minimum size, as in a toolbar.
        ctrl_->setFixedSize(size_ == QSize(-1, -1) ? ctrl_->minimumSizeHint() : size_);
        shownIn_ = parent;
        return ctrl_;
    }
    void deleteWidget(QWidget* widget) override
    {
        // Only while the menu it was last given to still shows it: another bar
        // may have taken it since.
        if (widget && widget == ctrl_ && widget->parentWidget() == shownIn_) {
            widget->hide();
            widget->setParent(nullptr);
        }
    }

private:
    QPointer<QWidget> ctrl_;
    QPointer<QWidget> shownIn_;
    QSize size_;
};

// Lets go of the borrowed controls in a menu and its submenus, leaving the other entries.
void ReleaseBorrowed(QWidget* menu)
{
    const QList<QAction*> actions = menu->actions();
    for (QAction* a : actions) {
        if (QMenu* sub = a->menu())
            ReleaseBorrowed(sub);
        else if (dynamic_cast<BorrowedCtrlAction*>(a))
            menu->removeAction(a);
    }
}

class MenuFiller : public XMLBar {
public:
    explicit MenuFiller(QWidget* menu) : menu_(menu) {}

    void AddEntry(const QString& text, const QImage& icon, bool enabled, std::function<void()> action) override
    {
        auto* a = new QAction(ToIcon(icon), text, menu_);
        a->setEnabled(enabled);
        if (action)
            QObject::connect(a, &QAction::triggered, a, [action = std::move(action)] { action(); });
        menu_->addAction(a);
    }
    void AddSubMenu(const QString& text, const QImage& icon, const std::function<void(XMLBar&)>& content) override
    {
        auto* sub = new QMenu(text, menu_);
        sub->setIcon(ToIcon(icon));
        XMLMenuBarCtrl::Fill(sub, content);
        menu_->addAction(sub->menuAction());
    }
    void AddCtrl(QWidget* ctrl, QSize size, bool enabled) override
    {
        ctrl->setEnabled(enabled);
        menu_->addAction(new BorrowedCtrlAction(menu_, ctrl, size));
    }

private:
    QWidget* menu_;
};

}  // namespace

XMLMenuBarCtrl::XMLMenuBarCtrl(QWidget* parent) : QMenuBar(parent) { setNativeMenuBar(false); }

XMLMenuBarCtrl::~XMLMenuBarCtrl() { Clear(this); }

void XMLMenuBarCtrl::SetContent(XMLBarContent content)
{
    Clear(this);
    Fill(this, content);
    for (QAction* a : actions())
        if (QMenu* menu = a->menu())
            menu->installEventFilter(this);
}

bool XMLMenuBarCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // A menu of the bar closed by Esc leaves the bar in Qt's keyboard mode, holding
    // the focus, where typed letters open menus: the keys go back to the widget
    // that had them before the menu opened (the command line).
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        const QPointer<QWidget> before = window()->focusWidget();
        QTimer::singleShot(0, this, [this, before] {
            if (!hasFocus() || QApplication::activePopupWidget())
                return;
            if (before && before != this)
                before->setFocus(Qt::OtherFocusReason);
            else
                clearFocus();
        });
    }
    return QMenuBar::eventFilter(watched, event);
}

void XMLMenuBarCtrl::Fill(QWidget* menu, const XMLBarContent& content)
{
    if (!content)
        return;
    MenuFiller filler(menu);
    content(filler);
}

void XMLMenuBarCtrl::Clear(QWidget* menu)
{
    // The entry being chosen may be among these, with Qt still inside its
    // triggered signal or the open menu's mouse release: the entries leave the
    // bar now and are deleted once control is back in the event loop.
    const QList<QAction*> actions = menu->actions();
    ReleaseBorrowed(menu);
    for (QAction* a : actions) {
        menu->removeAction(a);
        if (QMenu* sub = a->menu()) {
            if (sub->parent() == menu) {
                sub->hide();
                sub->deleteLater();
            }
        } else if (a->parent() == menu) {
            a->deleteLater();
        }
    }
}

void XMLMenuBarCtrl::contextMenuEvent(QContextMenuEvent* e)
{
    auto* owner = dynamic_cast<XMLMenuInterface*>(parentWidget());
    if (!owner)
        return;
    // Posted: the pop-up runs after the current event, not inside it.
    const QPoint at = e->globalPos();
    QTimer::singleShot(0, this, [owner, at] { owner->ToolBarContextMenu(at); });
    e->accept();
}

void XMLMenuBarCtrl::PopUp(const QPoint& screen)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addActions(actions());
    menu->popup(screen);
}
