/*
 * A combo box that lists the drawing's layers, each row showing visibility and lock icons, a
 * colour swatch and the name. The rows carry LayerData in Qt::UserRole. PaintLayerRow draws them
 * both in the popup, through LayerDelegate, and in the closed box. An event filter on the popup
 * turns clicks on the icons into toggles without closing the list. Choices, toggles and the
 * closing of the popup reach the owner through the WhenSelect, WhenToggle and WhenClosed
 * callbacks.
 */
#include "interaction/LayersDrop.h"

#include <QAbstractItemView>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStylePainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "database/VexlorDatabase.h"
#include "database/VexlorLayer.h"
#include "database/VexlorTransaction.h"
#include "interaction/ControlsImg.h"
#include "support/GuiThread.h"

namespace {

constexpr int kRowHeight = 24;

class LayerDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        PaintLayerRow(*p, option.rect, index.data(Qt::UserRole));
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The 72 pixels hold the fixed columns that PaintLayerRow draws before the name: icons at
        // 0 and 24, the swatch at 48, and the text from 72.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + 72, kRowHeight);
    }
};

}  // namespace

void PaintLayerRow(QPainter& p, const QRect& r, const QVariant& value)
{
    p.fillRect(r, Qt::white);
    // Without LayerData, for example when there is no current row, only the white background is
    // drawn.
    if (!value.canConvert<LayerData>() || !value.isValid())
        return;
    const LayerData d = value.value<LayerData>();
    const int L = r.left();
    const int m = (r.top() + r.bottom()) / 2;
    // Each icon sits in a 20-pixel square centred on the row and inset by 2. With L=0 and m=12,
    // that is (0,2)-(20,22), reduced to (2,4)-(18,20).
    auto box = [&](int left) { return QRect(QPoint(L + left, m - 10), QPoint(L + left + 20, m + 10)).adjusted(2, 2, -2, -2); };
    p.drawImage(box(0), d.on ? VexlorControlsImg::LayerOn() : VexlorControlsImg::LayerOff());
    p.drawImage(box(24), d.locked ? VexlorControlsImg::LayerLocked() : VexlorControlsImg::LayerUnlocked());
    const QRect swatch(QPoint(L + 48, m - 10), QPoint(L + 68, m + 10));
    const Color c = d.colour;
    p.fillRect(swatch, c.IsNull() ? QColor(Qt::white) : QColor(c.GetR(), c.GetG(), c.GetB()));
    p.setPen(QPen(Qt::black, 0));
    p.drawRect(swatch);
    p.setPen(Qt::black);
    // The width is clamped at 0 so that a rectangle narrower than 72 pixels gives no negative text
    // box.
    p.drawText(QRect(L + 72, r.top(), std::max(0, r.right() - L - 72), r.height()), Qt::AlignLeft | Qt::AlignVCenter,
               d.name);
}

LayersDrop::LayersDrop(QWidget* parent) : QComboBox(parent)
{
    setModel(new QStandardItemModel(this));
    setItemDelegate(new LayerDelegate(this));
    setMinimumHeight(kRowHeight + 4);
    // The filter sits on the popup's viewport, the widget that receives the clicks on rows.
    view()->viewport()->installEventFilter(this);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &LayersDrop::onActivated);
}

void LayersDrop::SetRows(std::vector<LayerData> rows)
{
    runOnGui([&] {
        auto* m = static_cast<QStandardItemModel*>(model());
        // Blocks the signals of the clear and of the index change during the refill.
        const QSignalBlocker block(this);
        m->clear();
        for (const LayerData& d : rows) {
            auto* item = new QStandardItem(d.name);
            item->setData(QVariant::fromValue(d), Qt::UserRole);
            m->appendRow(item);
        }
        // After a refill no row is current until SetCurrent picks one by name.
        setCurrentIndex(-1);
    });
}

void LayersDrop::SetLayers(VexlorDatabase& db)
{
    std::vector<LayerData> rows;
    bool read = false;
    runOnGui([&] {
        VexlorTransaction* t = db.StartTransaction();
        if (!t)
            return;  // another thread is writing: keep the rows; the next change refills them
        read = true;
        // Rows are read by id: two layers whose names differ only in case must
        // each show their own state, which a look-up by name would not give.
        const NameTable& layers = t->table(TableKind::Layer);
        for (int i = 0; i < layers.map.GetCount(); ++i)
            if (const auto* l = dynamic_cast<const VexlorLayer*>(t->Peek(layers.map[i])))
                rows.push_back({l->On, l->Locked, l->GetColor(), l->Name});
        // The names are compared as UTF-8 bytes, so the order is case-sensitive ("Zeta" before
        // "alpha"). The stable sort keeps equal names in table order.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const LayerData& a, const LayerData& b) { return a.name.toUtf8() < b.name.toUtf8(); });
        // The transaction was only read, so it is aborted rather than committed.
        t->Abort();
    });
    if (read)
        SetRows(std::move(rows));
}

void LayersDrop::SetCurrent(const QString& name)
{
    runOnGui([&] {
        const QSignalBlocker block(this);
        // A name that is not found gives index -1, so the box shows an empty row.
        setCurrentIndex(findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    });
}

QString LayersDrop::CurrentName() const { return currentIndex() < 0 ? QString() : itemText(currentIndex()); }

LayerData LayersDrop::RowData(int row) const { return itemData(row, Qt::UserRole).value<LayerData>(); }

void LayersDrop::hidePopup()
{
    QComboBox::hidePopup();
    if (WhenClosed)
        WhenClosed();
}

void LayersDrop::onActivated(int row)
{
    // Index -1 is ignored.
    if (WhenSelect && row >= 0)
        WhenSelect(itemText(row));
}

bool LayersDrop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view()->viewport() ||
        (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonPress))
        return QComboBox::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);
    const QModelIndex index = view()->indexAt(me->position().toPoint());
    // The event's position belongs to the viewport, so x is measured from the combo box's own left
    // edge in global coordinates before ZoneAt gets it.
    const int x = int(me->globalPosition().x()) - mapToGlobal(QPoint(0, 0)).x();
    const Zone zone = ZoneAt(x);
    if (!index.isValid() || zone == Zone::Name)
        return QComboBox::eventFilter(watched, event);  // the usual choice of a row
    // Swallowing the press stops the popup from choosing the row and closing.
    if (event->type() == QEvent::MouseButtonPress)
        return true;  // toggles act on release; keep the list open
    LayerData d = index.data(Qt::UserRole).value<LayerData>();
    if (zone == Zone::On)
        d.on = !d.on;
    else
        d.locked = !d.locked;
    // The new state is written back into the row so that it repaints at once, before the owner
    // hears of it.
    model()->setData(index, QVariant::fromValue(d), Qt::UserRole);
    if (WhenToggle)
        WhenToggle(d.name, d.on, d.locked);
    view()->viewport()->update();
    return true;
}

void LayersDrop::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The text is cleared so that the style draws only the frame and arrow; the row itself is
    // painted into the edit field.
    opt.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    PaintLayerRow(painter, field, currentIndex() < 0 ? QVariant() : itemData(currentIndex(), Qt::UserRole));
}

// Empties the host and puts child in its place. Layout items and direct children outside the
// layout are unparented, not deleted. A child that was already inside the host is re-added by
// addWidget. Qt hides a widget whose parent changes, hence the show.
void ReplaceChildren(QWidget* host, QWidget* child)
{
    QLayout* layout = host->layout();
    if (!layout) {
        layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->setParent(nullptr);
        delete item;
    }
    for (QWidget* w : host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        w->setParent(nullptr);
    layout->addWidget(child);
    child->show();
}
