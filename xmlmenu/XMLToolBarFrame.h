#pragma once
// One of the four docks around the host's control. Toolbars keep a requested
// place (x along the row, y = row number); the dock packs each row from its
// start, 2 pixels apart, never moving a toolbar before its requested position.
#include <vector>

#include <QPointer>
#include <QWidget>

class XMLToolBarCtrl;

class XMLToolBarFrame : public QWidget {
public:
    explicit XMLToolBarFrame(int align, QWidget* parent = nullptr);

    int GetAlign() const { return align; }
    bool IsHorz() const { return align == 5 || align == 6; }

    void Add(XMLToolBarCtrl& bar, QPoint place);
    void Remove(XMLToolBarCtrl& bar);
    int Find(const XMLToolBarCtrl& bar) const;
    int GetCount() const { return int(bars.size()); }
    int GetThickness() const { return thickness; }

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
    struct Placed {
        int offset;  // across the dock, from the window's edge
        int pos;     // along the row
        int bar;     // index in bars
    };

    int align;
    QWidget* area;
    std::vector<QPointer<XMLToolBarCtrl>> bars;
    std::vector<QPoint> places;
    std::vector<Placed> placed;
    int thickness = 3;
};
