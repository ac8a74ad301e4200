/*
 * Paints and edits the typed table cells. Each delegate first draws the styled item background
 * without text or icon, then its own content from the ValueRole data. The editing delegates move
 * values between their editor and both ValueRole and Qt::DisplayRole. ChoiceDelegate asks its
 * choices callback for a fresh list for each editor and can append an action entry that writes its
 * answer straight into the cell. NumberDelegate picks a plain or nullable spin editor and stores
 * display text in NumberText form.
 */
#include "app/TableCells.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLocale>
#include <QPainter>

#include "app/SpinBoxes.h"

namespace {

// Clears the text, icon and their feature flags on a copy of the option, so the style draws only
// the cell's background, selection and focus. It falls back to the application style when the
// option has no widget.
void paintBackground(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    QStyleOptionViewItem background = option;
    background.text.clear();
    background.icon = QIcon();
    background.features &= ~QStyleOptionViewItem::HasDisplay & ~QStyleOptionViewItem::HasDecoration;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
}

}  // namespace

QString NumberText(double value)
{
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

// ---------------------------------------------------------------- toggles

ToggleImageDelegate::ToggleImageDelegate(QImage whenTrue, QImage whenFalse, QObject* parent)
    : QStyledItemDelegate(parent), true_(std::move(whenTrue)), false_(std::move(whenFalse))
{
}

void ToggleImageDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    paintBackground(painter, option, index);
    const QImage& image = index.data(ValueRole).toBool() ? true_ : false_;
    const QRect target(QPoint(0, 0), image.size());
    // Moves the image so its centre meets the cell's centre, whatever the cell's size.
    painter->drawImage(target.translated(option.rect.center() - target.center()), image);
}

QSize ToggleImageDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Sized from the true image alone, with 2 px of margin on each side.
    return true_.size() + QSize(4, 4);
}

// ---------------------------------------------------------------- colour, hidden

void ColorSwatchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    paintBackground(painter, option, index);
    const QColor color = index.data(ValueRole).value<QColor>();
    // The swatch is inset 4 px, and the outline rectangle is shrunk by one pixel so the pen stays
    // inside it. An invalid colour draws an empty outlined box.
    const QRect swatch = option.rect.adjusted(4, 4, -4, -4);
    painter->save();
    painter->setPen(QColor(90, 90, 90));
    painter->setBrush(color.isValid() ? QBrush(color) : QBrush(Qt::NoBrush));
    painter->drawRect(swatch.adjusted(0, 0, -1, -1));
    painter->restore();
}

void HiddenValueDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    // Only the background is drawn, so selection still shows on a cell whose value stays hidden.
    paintBackground(painter, option, index);
}

// ---------------------------------------------------------------- choices

ChoiceDelegate::ChoiceDelegate(std::function<std::vector<Choice>()> choices, QObject* parent)
    : QStyledItemDelegate(parent), choices_(std::move(choices))
{
}

void ChoiceDelegate::SetExtraEntry(const QString& text, std::function<std::optional<int>(int)> action)
{
    extraText_ = text;
    extraAction_ = std::move(action);
}

void ChoiceDelegate::fill(QComboBox& box) const
{
    box.clear();
    for (const Choice& c : choices_())
        box.addItem(c.text, c.key);
    if (extraAction_)
        box.addItem(extraText_, QVariant());  // no key: an action, never a value
}

QWidget* ChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* box = new QComboBox(parent);
    fill(*box);
    // A choice ends the edit at once, as a drop list in a cell does.
    const QPersistentModelIndex cell(index);
    // activated fires on every pick, the current entry included. The persistent index keeps the
    // cell valid if rows move while the action's dialog runs.
    connect(box, qOverload<int>(&QComboBox::activated), box, [this, box, cell](int entry) { chosen(box, cell, entry); });
    return box;
}

void ChoiceDelegate::chosen(QComboBox* box, const QPersistentModelIndex& cell, int entry) const
{
    auto* self = const_cast<ChoiceDelegate*>(this);
    // Any entry but the trailing action commits through setModelData and closes at once.
    if (!extraAction_ || entry != box->count() - 1) {
        emit self->commitData(box);
        emit self->closeEditor(box);
        return;
    }
    // The action runs a dialog of its own: close the editor first (its deletion
    // waits for this event loop) and write the answer straight into the cell.
    const int current = box->property("storedKey").toInt();
    emit self->closeEditor(box);
    const std::optional<int> key = extraAction_(current);
    if (!key || !cell.isValid())
        return;
    // The key is looked up in a list asked for again, so an entry the action has just created can
    // be found. A key missing from that list leaves the cell as it was.
    for (const Choice& c : choices_())
        if (c.key == *key) {
            auto* model = const_cast<QAbstractItemModel*>(cell.model());
            model->setData(cell, c.key, ValueRole);
            model->setData(cell, c.text, Qt::DisplayRole);
            return;
        }
}

void ChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = static_cast<QComboBox*>(editor);
    const int key = index.data(ValueRole).toInt();
    box->setProperty("storedKey", key);
    // findData gives -1 for a key that is not in the list, leaving no current entry. setModelData
    // then sees invalid data and keeps the stored key.
    box->setCurrentIndex(box->findData(key));
}

void ChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* box = static_cast<QComboBox*>(editor);
    const QVariant key = box->currentData();
    if (!key.isValid())
        return;  // the action entry, or nothing chosen: the stored key stays
    model->setData(index, key, ValueRole);
    model->setData(index, box->currentText(), Qt::DisplayRole);
}

// ---------------------------------------------------------------- numbers

NumberDelegate::NumberDelegate(double minimum, double maximum, bool nullable, QObject* parent)
    : QStyledItemDelegate(parent), minimum_(minimum), maximum_(maximum), nullable_(nullable)
{
}

QWidget* NumberDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    if (nullable_)
        return new NullableSpinBox(minimum_, maximum_, parent);
    return new PreciseSpinBox(minimum_, maximum_, parent);
}

void NumberDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(ValueRole);
    if (auto* nullable = dynamic_cast<NullableSpinBox*>(editor))
        nullable->SetNullableValue(value.isValid() ? std::optional<double>(value.toDouble()) : std::nullopt);
    else
        static_cast<QDoubleSpinBox*>(editor)->setValue(value.toDouble());
}

void NumberDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* spin = static_cast<QDoubleSpinBox*>(editor);
    // Parses text still being typed, so a value not yet committed by the editor is not lost.
    spin->interpretText();
    QVariant value = spin->value();
    if (auto* nullable = dynamic_cast<NullableSpinBox*>(editor)) {
        const std::optional<double> v = nullable->NullableValue();
        value = v ? QVariant(*v) : QVariant();
    }
    model->setData(index, value, ValueRole);
    // Null is stored as an invalid ValueRole with empty display text.
    model->setData(index, value.isValid() ? NumberText(value.toDouble()) : QString(), Qt::DisplayRole);
}
