#pragma once
// The layout of a toolbar's entries: one row, one column, or rows that wrap
// when the next entry would pass the available length (hidden, floating and
// freely dragged toolbars). An entry alone in its line is never wrapped; the
// entries of a line are centred across it.
#include <climits>
#include <vector>

#include <QLayout>

// Places items of the given sizes; returns the size of the whole pane. With
// rects, fills one rectangle per item relative to the pane's top-left corner.
QSize FlowItems(const std::vector<QSize>& sizes, bool horz, int maxLength, std::vector<QRect>* rects = nullptr);

class ToolBarFlowLayout : public QLayout {
public:
    explicit ToolBarFlowLayout(QWidget* parent = nullptr);
    ~ToolBarFlowLayout() override;

    void SetMode(bool horz, bool wrap);
    bool IsHorz() const { return horz_; }
    bool IsWrapping() const { return wrap_; }
    QSize PaneSize(bool horz, int maxLength = INT_MAX) const;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(items_.size()); }
    QSize sizeHint() const override { return PaneSize(horz_); }
    QSize minimumSize() const override { return sizeHint(); }
    void setGeometry(const QRect& rect) override;

private:
    std::vector<QSize> ItemSizes() const;

    std::vector<QLayoutItem*> items_;
    bool horz_ = true;
    bool wrap_ = false;
};
