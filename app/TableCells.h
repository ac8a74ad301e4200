#pragma once
// Delegates that show and edit the typed cells of the dialogs' tables. A cell's
// value lives in its item under ValueRole; the text shown, where there is one,
// under Qt::DisplayRole.
#include <functional>
#include <optional>
#include <vector>

#include <QImage>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

constexpr int ValueRole = Qt::UserRole;

// A bool shown as one of two images, centred. Not edited through an editor: the
// table's double-click hook flips it.
class ToggleImageDelegate : public QStyledItemDelegate {
public:
    ToggleImageDelegate(QImage whenTrue, QImage whenFalse, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QImage true_, false_;
};

// A colour (a QColor under ValueRole) shown as a swatch filling the cell.
class ColorSwatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A cell that shows nothing and cannot be edited: it only keeps its value.
class HiddenValueDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

// One entry of a choice list: the key stored in the cell and the text shown.
struct Choice {
    int key = -1;
    QString text;
};

// An id chosen from a drop list. The list is asked for each time an editor opens.
// With an extra entry, a last entry with that text runs `extraAction` with the
// cell's current key; the key it returns (none: keep the current one) is then
// chosen from the list asked for again.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    ChoiceDelegate(std::function<std::vector<Choice>()> choices, QObject* parent = nullptr);
    void SetExtraEntry(const QString& text, std::function<std::optional<int>(int currentKey)> action);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    void fill(class QComboBox& box) const;
    void chosen(class QComboBox* box, const QPersistentModelIndex& cell, int entry) const;

    std::function<std::vector<Choice>()> choices_;
    QString extraText_;
    std::function<std::optional<int>(int)> extraAction_;
};

// A number in a spin editor with the given range; nullable cells take an empty text
// as no value (an invalid ValueRole) and show it empty.
class NumberDelegate : public QStyledItemDelegate {
public:
    NumberDelegate(double minimum, double maximum, bool nullable, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    double minimum_, maximum_;
    bool nullable_;
};

// The text of a number as the dialogs show it (C locale, no trailing zeros).
QString NumberText(double value);
