#pragma once
// One of the four docks around the host's control: a band along one side of
// the host whose inner area holds the docked toolbars in rows (top and bottom
// docks) or columns (left and right). Toolbars keep a requested place (x along
// the row, y = row number); the dock packs each row from its start, 2 pixels
// apart, never moving a toolbar before its requested position. While a toolbar
// is dragged over it, the dock makes room for it as a preview.
#include <vector>

#include <QPointer>
#include <QWidget>

#include "xmlmenu/DockLayout.h"

class XMLToolBarCtrl;

class XMLToolBarFrame : public QWidget {
public:
    explicit XMLToolBarFrame(int align, QWidget* parent = nullptr);

    int GetAlign() const { return align; }
    bool IsHorz() const { return align == 5 || align == 6; }

    void Add(XMLToolBarCtrl& bar, QPoint place);
    // Docks a toolbar dropped at a screen point; false when the point is not in the dock.
    bool InsertAt(XMLToolBarCtrl& bar, QPoint screen);
    void Remove(XMLToolBarCtrl& bar);
    // Index among the docked toolbars (not the preview); -1 when absent.
    int Find(const XMLToolBarCtrl& bar) const;
    int GetCount() const { return int(bars.size()) - (preview ? 1 : 0); }
    int GetThickness() const { return thickness; }
    QPoint GetPlace(int i) const { return places[size_t(i)]; }

    // A dragged toolbar's future place: the docked toolbars move aside for it.
    void Preview(XMLToolBarCtrl& bar, QPoint screen);
    void RemovePreview(XMLToolBarCtrl& bar);
    bool HasPreview() const { return preview; }

    // Whether a screen point lies in the dock's band.
    bool HitTest(QPoint screen) const;
    // Where a toolbar dropped at the screen point would go; false outside the inner area.
    bool HitRow(QPoint screen, int& row, bool& newrow, int& pos) const;

    // Recomputes the rows from the requested places (rows renumbered without gaps).
    void Reposition();
    void PlaceBars();
    // After the docked toolbars' content changed size.
    void Relayout();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    bool OnToolBar(QPoint local) const;
    // A point in the band is moved into the inner area, so a drop on the band's
    // margins still docks.
    QPoint IntoArea(QPoint screen) const;
    void Append(XMLToolBarCtrl& bar, QPoint screen, bool asPreview);
    void Changed();

    int align;
    QWidget* area;
    std::vector<QPointer<XMLToolBarCtrl>> bars;
    std::vector<QPoint> places;
    DockLayout layout_;
    int thickness = 3;
    bool preview = false;
};
