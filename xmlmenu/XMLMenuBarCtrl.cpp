#include "xmlmenu/XMLMenuBarCtrl.h"

#include <QMenu>
#include <QPointer>
#include <QWidgetAction>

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
        ctrl_->setFixedSize(size_);
        return ctrl_;
    }
    void deleteWidget(QWidget* widget) override
    {
        if (widget && widget == ctrl_) {
            widget->hide();
            widget->setParent(nullptr);
        }
    }

private:
    QPointer<QWidget> ctrl_;
    QSize size_;
};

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
    const QList<QAction*> actions = menu->actions();
    for (QAction* a : actions) {
        menu->removeAction(a);  // releases an embedded control before its action goes
        if (QMenu* sub = a->menu()) {
            Clear(sub);
            delete sub;
        } else if (a->parent() == menu) {
            delete a;
        }
    }
}

void XMLMenuBarCtrl::PopUp(const QPoint& screen)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addActions(actions());
    menu->popup(screen);
}
