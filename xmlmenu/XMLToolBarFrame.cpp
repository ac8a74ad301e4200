#include "xmlmenu/XMLToolBarFrame.h"

#include <algorithm>
#include <map>

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "xmlmenu/XMLMenuInterface.h"
#include "xmlmenu/XMLToolBarCtrl.h"

XMLToolBarFrame::XMLToolBarFrame(int align, QWidget* parent) : QWidget(parent), align(align), area(new QWidget(this))
{
    setSizePolicy(IsHorz() ? QSizePolicy::Preferred : QSizePolicy::Fixed,
                  IsHorz() ? QSizePolicy::Fixed : QSizePolicy::Preferred);
}

int XMLToolBarFrame::Find(const XMLToolBarCtrl& bar) const
{
    for (size_t i = 0; i < bars.size(); ++i)
        if (bars[i] == &bar)
            return int(i);
    return -1;
}

void XMLToolBarFrame::Add(XMLToolBarCtrl& bar, QPoint place)
{
    if (Find(bar) >= 0)
        return;
    if (bar.dock && bar.dock != this)
        bar.dock->Remove(bar);
    bars.emplace_back(&bar);
    places.push_back(place);
    bar.setParent(area);
    bar.show();
    Reposition();
    PlaceBars();
    updateGeometry();
    bar.position = places.back();
}

void XMLToolBarFrame::Remove(XMLToolBarCtrl& bar)
{
    const int i = Find(bar);
    if (i < 0)
        return;
    bar.position = places[size_t(i)];
    bars.erase(bars.begin() + i);
    places.erase(places.begin() + i);
    bar.hide();
    bar.setParent(nullptr);
    bar.state = 0;
    bar.dock = nullptr;
    Reposition();
    PlaceBars();
    updateGeometry();
}

void XMLToolBarFrame::Reposition()
{
    placed.clear();
    thickness = 3;
    // A toolbar deleted elsewhere leaves its dock at once; drop any stale entry.
    for (size_t i = bars.size(); i-- > 0;)
        if (!bars[i]) {
            bars.erase(bars.begin() + long(i));
            places.erase(places.begin() + long(i));
        }
    if (bars.empty())
        return;
    std::vector<int> rowNumbers;
    for (const QPoint& p : places)
        rowNumbers.push_back(p.y());
    std::sort(rowNumbers.begin(), rowNumbers.end());
    rowNumbers.erase(std::unique(rowNumbers.begin(), rowNumbers.end()), rowNumbers.end());
    for (QPoint& p : places)
        p.setY(int(std::lower_bound(rowNumbers.begin(), rowNumbers.end(), p.y()) - rowNumbers.begin()));

    std::vector<int> rowKeys;
    int total = 0;
    for (int r = 0; r < int(rowNumbers.size()); ++r) {
        std::vector<int> inRow;
        for (int i = 0; i < int(places.size()); ++i)
            if (places[size_t(i)].y() == r)
                inRow.push_back(i);
        std::stable_sort(inRow.begin(), inRow.end(),
                         [&](int a, int b) { return places[size_t(a)].x() < places[size_t(b)].x(); });
        int next = 0, thick = 0;
        for (int i : inRow) {
            const int pos = std::max(places[size_t(i)].x(), next);
            const QSize s = IsHorz() ? bars[size_t(i)]->GetHorzSize() : bars[size_t(i)]->GetVertSize();
            thick = std::max(thick, IsHorz() ? s.height() : s.width());
            next = pos + (IsHorz() ? s.width() : s.height()) + 2;
            placed.push_back({total, pos, i});
        }
        rowKeys.push_back(total);
        total += thick;
    }
    thickness = total;
    // Row 0 lies at the window's edge: on the bottom and right docks that is the far side.
    if (align == 6 || align == 8)
        for (Placed& p : placed)
            p.offset = rowKeys.back() - p.offset;
}

void XMLToolBarFrame::PlaceBars()
{
    if (IsHorz())
        area->setGeometry(0, 2, width(), thickness);
    else
        area->setGeometry(2, 0, thickness, height());
    for (const Placed& p : placed) {
        XMLToolBarCtrl* bar = bars[size_t(p.bar)];
        if (IsHorz())
            bar->setGeometry(QRect(QPoint(p.pos, p.offset), bar->GetHorzSize()));
        else
            bar->setGeometry(QRect(QPoint(p.offset, p.pos), bar->GetVertSize()));
    }
}

QSize XMLToolBarFrame::sizeHint() const
{
    return IsHorz() ? QSize(0, thickness + 4) : QSize(thickness + 4, 0);
}

void XMLToolBarFrame::Relayout()
{
    Reposition();
    PlaceBars();
    updateGeometry();
}

void XMLToolBarFrame::resizeEvent(QResizeEvent*)
{
    Reposition();
    PlaceBars();
}

void XMLToolBarFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor light = palette().color(QPalette::Light), face = palette().color(QPalette::Button);
    p.fillRect(rect(), QColor((light.red() + face.red()) / 2, (light.green() + face.green()) / 2,
                              (light.blue() + face.blue()) / 2));
}

void XMLToolBarFrame::mousePressEvent(QMouseEvent* e)
{
    // A right click on the dock's bare band offers the toolbar menu.
    if (e->button() == Qt::RightButton)
        if (auto* owner = dynamic_cast<XMLMenuInterface*>(parentWidget())) {
            const QPoint at = e->globalPosition().toPoint();
            QTimer::singleShot(0, this, [owner, at] { owner->ToolBarContextMenu(at); });
        }
    QWidget::mousePressEvent(e);
}
