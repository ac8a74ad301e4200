/*
 * Arranges a toolbar's widgets in lines along one axis and starts a new line when the next item
 * would pass a maximum length. FlowItems works only on sizes, in two passes: it first groups items
 * into lines and finds each line's thickness, then places items end to end and centres each one
 * across its line. The same code therefore answers size queries (no rects) and does the real
 * placement in setGeometry. The layout owns its QLayoutItems and deletes them on destruction.
 */
#include "xmlmenu/ToolBarFlowLayout.h"

#include <algorithm>

#include <QWidget>

QSize FlowItems(const std::vector<QSize>& sizes, bool horz, int maxLength, std::vector<QRect>* rects)
{
    auto along = [horz](QSize s) { return horz ? s.width() : s.height(); };
    auto across = [horz](QSize s) { return horz ? s.height() : s.width(); };

    // Lines first: which items each holds and how thick it is.
    struct Line {
        size_t first, end;
        int length, thick;
    };
    std::vector<Line> lines;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int a = along(sizes[i]);
        // A new line starts only when the current one already holds an item and this one would
        // pass maxLength. With maxLength 50 and lengths 30, 30, 60 this gives lines {30}, {30},
        // {60}, so an item longer than maxLength stands alone.
        if (lines.empty() || (lines.back().end > lines.back().first && lines.back().length + a > maxLength))
            lines.push_back({i, i, 0, 0});
        Line& line = lines.back();
        line.end = i + 1;
        line.length += a;
        line.thick = std::max(line.thick, across(sizes[i]));
    }

    int length = 0, offset = 0;
    if (rects)
        rects->assign(sizes.size(), QRect());
    for (const Line& line : lines) {
        length = std::max(length, line.length);
        int at = 0;
        for (size_t i = line.first; i < line.end; ++i) {
            const QSize s = sizes[i];
            const int centred = offset + (line.thick - across(s)) / 2;
            if (rects)
                (*rects)[i] = horz ? QRect(QPoint(at, centred), s) : QRect(QPoint(centred, at), s);
            at += along(s);
        }
        offset += line.thick;
    }
    // The pane is as long as its longest line and as thick as all lines together; the three lines
    // above, each 20 thick, give 60 by 60.
    return horz ? QSize(length, offset) : QSize(offset, length);
}

ToolBarFlowLayout::ToolBarFlowLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

ToolBarFlowLayout::~ToolBarFlowLayout()
{
    for (QLayoutItem* item : items_)
        delete item;
}

void ToolBarFlowLayout::SetMode(bool horz, bool wrap)
{
    horz_ = horz;
    wrap_ = wrap;
    invalidate();
}

void ToolBarFlowLayout::addItem(QLayoutItem* item) { items_.push_back(item); }

QLayoutItem* ToolBarFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? items_[size_t(index)] : nullptr;
}

QLayoutItem* ToolBarFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[size_t(index)];
    items_.erase(items_.begin() + index);
    return item;
}

std::vector<QSize> ToolBarFlowLayout::ItemSizes() const
{
    std::vector<QSize> sizes;
    for (QLayoutItem* item : items_) {
        QWidget* w = item->widget();
        if (!w) {
            sizes.push_back(item->sizeHint());
            continue;
        }
        QSize s = w->sizeHint().expandedTo(w->minimumSize());
        // A control given a fixed size, as AddCtrl does, takes exactly that size and never its
        // hint.
        if (w->minimumSize() == w->maximumSize())
            s = w->minimumSize();  // a control given a fixed size
        sizes.push_back(s);
    }
    return sizes;
}

QSize ToolBarFlowLayout::PaneSize(bool horz, int maxLength) const { return FlowItems(ItemSizes(), horz, maxLength); }

void ToolBarFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // Without wrapping, every item falls on a single line.
    const int maxLength = wrap_ ? (horz_ ? rect.width() : rect.height()) : INT_MAX;
    std::vector<QRect> rects;
    FlowItems(ItemSizes(), horz_, maxLength, &rects);
    for (size_t i = 0; i < items_.size(); ++i)
        items_[i]->setGeometry(rects[i].translated(rect.topLeft()));
}
