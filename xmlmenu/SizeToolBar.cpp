/*
 * Holds a toolbar's entries in a ToolBarFlowLayout and is filled through the XMLBar calls by a
 * content procedure, which SetContent reruns after each clear. Buttons it creates, including
 * submenu buttons, are kept in owned_ and deleted on clear. Controls handed in through AddCtrl are
 * kept in borrowed_ and only detached, so they outlive every rebuild. Size questions go to the
 * layout, which arranges entries in rows or columns of a given length.
 */
#include "xmlmenu/SizeToolBar.h"

#include <algorithm>

#include <QMenu>
#include <QToolButton>

#include "xmlmenu/ToolBarFlowLayout.h"
#include "xmlmenu/XMLMenuBarCtrl.h"

SizeToolBar::SizeToolBar(QWidget* parent) : QWidget(parent), layout_(new ToolBarFlowLayout(this)) {}

// Detaching the borrowed controls here stops them from being deleted along with the bar's
// children.
SizeToolBar::~SizeToolBar() { Clear(); }

void SizeToolBar::SetContent(XMLBarContent content)
{
    Clear();
    if (content)
        content(*this);
    // The size hint has changed, so the parent is asked to lay the bar out again.
    updateGeometry();
}

void SizeToolBar::Clear()
{
    for (QPointer<QWidget>& ctrl : borrowed_) {
        // Only a control still in this bar: it may have moved to another bar since.
        if (ctrl && ctrl->parentWidget() == this) {
            layout_->removeWidget(ctrl);
            ctrl->hide();
            ctrl->setParent(nullptr);
        }
    }
    borrowed_.clear();
    // A button may be the one being clicked, with Qt still inside its mouse
    // release: it leaves the bar now and is deleted from the event loop.
    for (QPointer<QWidget>& w : owned_) {
        if (!w)
            continue;
        layout_->removeWidget(w);
        w->hide();
        w->deleteLater();
    }
    owned_.clear();
}

void SizeToolBar::SetLayout(bool horz, bool wrap)
{
    layout_->SetMode(horz, wrap);
    updateGeometry();
}

bool SizeToolBar::IsHorz() const { return layout_->IsHorz(); }

QSize SizeToolBar::GetPaneSize(bool horz, int maxLength) const { return layout_->PaneSize(horz, maxLength); }

void SizeToolBar::Append(QWidget* w)
{
    layout_->addWidget(w);
    w->show();
}

namespace {
QToolButton* NewButton(QWidget* parent, const QString& text, const QImage& icon)
{
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setText(text);
    if (!icon.isNull()) {
        b->setIcon(QIcon(QPixmap::fromImage(icon)));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setToolTip(text);  // an icon button names its command on hover
    } else {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    return b;
}
}  // namespace

void SizeToolBar::AddEntry(const QString& text, const QImage& icon, bool enabled, std::function<void()> action)
{
    QToolButton* b = NewButton(this, text, icon);
    b->setEnabled(enabled);
    if (action)
        connect(b, &QToolButton::clicked, b, [action = std::move(action)] { action(); });
    owned_.emplace_back(b);
    Append(b);
}

void SizeToolBar::AddSubMenu(const QString& text, const QImage& icon, const std::function<void(XMLBar&)>& content)
{
    QToolButton* b = NewButton(this, text, icon);
    auto* menu = new QMenu(text, b);
    // The submenu's entries are built once, when the button is created.
    XMLMenuBarCtrl::Fill(menu, content);
    b->setMenu(menu);
    b->setPopupMode(QToolButton::InstantPopup);
    owned_.emplace_back(b);
    Append(b);
}

void SizeToolBar::AddCtrl(QWidget* ctrl, QSize size, bool enabled)
{
    if (!ctrl)
        return;
    ctrl->setParent(this);
    // QSize(-1, -1) means the control's own minimum size hint; the fixed size is what
    // ToolBarFlowLayout then uses for it.
    ctrl->setFixedSize(size == QSize(-1, -1) ? ctrl->minimumSizeHint() : size);
    ctrl->setEnabled(enabled);
    // QPointer lets Clear skip a control that was deleted elsewhere in the meantime.
    borrowed_.emplace_back(ctrl);
    Append(ctrl);
}
