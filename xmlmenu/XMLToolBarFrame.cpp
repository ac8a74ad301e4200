/*
 * Docks toolbar controls along one side of the host, inside an inner `area` widget. The vectors
 * bars and places run in parallel, so index i holds a toolbar and its requested place. When
 * preview is set, the last entry is the dragged toolbar, and GetCount leaves it out. Every change
 * goes through Changed: Reposition rebuilds the rows with RepositionDock and writes the renumbered
 * places back, PlaceBars sets the geometry of the area and the toolbars from that layout, and
 * updateGeometry lets the host resize the band through sizeHint.
 */
#include "xmlmenu/XMLToolBarFrame.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "xmlmenu/XMLMenuInterface.h"
#include "xmlmenu/XMLToolBar.h"
#include "xmlmenu/XMLToolBarCtrl.h"

XMLToolBarFrame::XMLToolBarFrame(int align, QWidget* parent) : QWidget(parent), align(align), area(new QWidget(this))
{
    // Top and bottom docks have a fixed height, and side docks a fixed width.
    setSizePolicy(IsHorz() ? QSizePolicy::Preferred : QSizePolicy::Fixed,
                  IsHorz() ? QSizePolicy::Fixed : QSizePolicy::Preferred);
}

int XMLToolBarFrame::Find(const XMLToolBarCtrl& bar) const
{
    // Only docked entries are searched, so the preview entry is never found.
    for (int i = 0; i < GetCount(); ++i)
        if (bars[size_t(i)] == &bar)
            return i;
    return -1;
}

void XMLToolBarFrame::Changed()
{
    // PlaceBars reads layout_ and thickness, so Reposition must run first.
    Reposition();
    PlaceBars();
    updateGeometry();
}

void XMLToolBarFrame::Add(XMLToolBarCtrl& bar, QPoint place)
{
    // Adding a toolbar that is already docked here does nothing.
    if (Find(bar) >= 0)
        return;
    if (bar.dock && bar.dock != this)
        bar.dock->Remove(bar);
    // The docked toolbars come before a preview entry, which stays last.
    const size_t at = GetCount();
    bars.emplace(bars.begin() + long(at), &bar);
    places.insert(places.begin() + long(at), place);
    bar.setParent(area);
    bar.show();
    Changed();
}

void XMLToolBarFrame::Append(XMLToolBarCtrl& bar, QPoint screen, bool asPreview)
{
    int row = 0, pos = 0;
    bool newrow = false;
    // When HitRow fails, row and pos stay 0. When a new row is opened, existing rows at or after
    // it shift out. For example, with rows 0, 1 and 2, a new row at 1 moves rows 1 and 2 to 2 and
    // 3.
    HitRow(IntoArea(screen), row, newrow, pos);
    if (newrow)
        for (QPoint& p : places)
            if (p.y() >= row)
                p.ry() += 1;
    bars.emplace_back(&bar);
    places.emplace_back(pos, row);
    // A preview stays in the drag pop-up and is not reparented; PlaceBars skips it.
    if (!asPreview) {
        bar.setParent(area);
        bar.show();
    }
    preview = asPreview;
    Changed();
}

bool XMLToolBarFrame::InsertAt(XMLToolBarCtrl& bar, QPoint screen)
{
    // A toolbar that is already docked counts as inserted.
    if (Find(bar) >= 0)
        return true;
    // Only one appended entry can sit at the end, so a pending preview blocks docking.
    if (preview || !HitTest(screen))
        return false;
    Append(bar, screen, false);
    return true;
}

void XMLToolBarFrame::Remove(XMLToolBarCtrl& bar)
{
    const int i = Find(bar);
    if (i < 0)
        return;
    // The toolbar remembers its place, so it can be docked again where it was.
    bar.position = places[size_t(i)];
    bars.erase(bars.begin() + i);
    places.erase(places.begin() + i);
    bar.hide();
    bar.setParent(nullptr);
    // The state is set directly, without SetState, so the control's layout and margins are not
    // changed here.
    bar.state = TOOLBAR_HIDDEN;
    bar.dock = nullptr;
    Changed();
}

void XMLToolBarFrame::Preview(XMLToolBarCtrl& bar, QPoint screen)
{
    // Only one preview exists at a time, and never for a toolbar already docked here.
    if (preview || Find(bar) >= 0 || !HitTest(screen))
        return;
    Append(bar, screen, true);
}

void XMLToolBarFrame::RemovePreview(XMLToolBarCtrl& bar)
{
    if (!preview)
        return;
    preview = false;
    // The preview is always the last entry.
    bars.pop_back();
    places.pop_back();
    Changed();
}

bool XMLToolBarFrame::HitTest(QPoint screen) const
{
    // Tests the whole band, margins included, not only the inner area.
    return parentWidget() && isVisible() && rect().contains(mapFromGlobal(screen));
}

QPoint XMLToolBarFrame::IntoArea(QPoint screen) const
{
    const QRect r(area->mapToGlobal(QPoint(0, 0)), area->size());
    // The max guards an empty area, where right() is left() - 1. For example, a zero-width area at
    // left 100 clamps x to 100.
    return QPoint(std::clamp(screen.x(), r.left(), std::max(r.left(), r.right())),
                  std::clamp(screen.y(), r.top(), std::max(r.top(), r.bottom())));
}

bool XMLToolBarFrame::HitRow(QPoint screen, int& row, bool& newrow, int& pos) const
{
    const QPoint p = area->mapFromGlobal(screen);
    if (!area->rect().contains(p))
        return false;
    int across = 0;
    // The across distance runs from the top edge for a top dock and from the bottom edge for a
    // bottom dock, and likewise from the left or right edge for side docks.
    switch (align) {
    case TOOLBAR_TOP: across = p.y(); break;
    case TOOLBAR_BOTTOM: across = area->height() - p.y(); break;
    case TOOLBAR_LEFT: across = p.x(); break;
    default: across = area->width() - p.x(); break;
    }
    // The along coordinate is x for rows and y for columns.
    const DockHit hit = HitDockRow(IsHorz() ? p.x() : p.y(), across, thickness, layout_.rows);
    row = hit.row;
    newrow = hit.newrow;
    pos = hit.pos;
    return true;
}

void XMLToolBarFrame::Reposition()
{
    // A toolbar deleted elsewhere leaves its dock at once; drop any stale entry.
    for (size_t i = bars.size(); i-- > 0;)
        if (!bars[i]) {
            // A stale last entry while a preview is pending was the preview itself.
            if (preview && i + 1 == bars.size())
                preview = false;
            bars.erase(bars.begin() + long(i));
            places.erase(places.begin() + long(i));
        }
    // Bottom and right docks pass the reversed flag. Each toolbar is measured in the orientation
    // of the dock.
    layout_ = RepositionDock(places, IsHorz(), align == TOOLBAR_BOTTOM || align == TOOLBAR_RIGHT, [this](int i) {
        return IsHorz() ? bars[size_t(i)]->GetHorzSize() : bars[size_t(i)]->GetVertSize();
    });
    thickness = layout_.thickness;
    // The docked toolbars report their places as renumbered.
    for (int i = 0; i < GetCount(); ++i)
        bars[size_t(i)]->position = places[size_t(i)];
}

void XMLToolBarFrame::PlaceBars()
{
    // The area is inset 2 pixels across the band. sizeHint adds 4, giving 2 pixels on each side.
    if (IsHorz())
        area->setGeometry(0, 2, width(), thickness);
    else
        area->setGeometry(2, 0, thickness, height());
    for (const DockLayout::Placed& p : layout_.placed) {
        // An index at or past GetCount is the preview.
        if (p.bar >= GetCount())
            continue;  // the dragged toolbar stays where the drag put it
        XMLToolBarCtrl* bar = bars[size_t(p.bar)];
        if (IsHorz())
            bar->setGeometry(QRect(QPoint(p.pos, p.offset), bar->GetHorzSize()));
        else
            bar->setGeometry(QRect(QPoint(p.offset, p.pos), bar->GetVertSize()));
    }
}

QSize XMLToolBarFrame::sizeHint() const
{
    // The length along the dock is left at 0; only the thickness is asked for.
    return IsHorz() ? QSize(0, thickness + 4) : QSize(thickness + 4, 0);
}

void XMLToolBarFrame::Relayout() { Changed(); }

void XMLToolBarFrame::resizeEvent(QResizeEvent*)
{
    Reposition();
    PlaceBars();
}

void XMLToolBarFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor light = palette().color(QPalette::Light), face = palette().color(QPalette::Button);
    // A colour midway between Light and Button. For example, red channels of 255 and 240 give 247.
    p.fillRect(rect(), QColor((light.red() + face.red()) / 2, (light.green() + face.green()) / 2,
                              (light.blue() + face.blue()) / 2));
}

bool XMLToolBarFrame::OnToolBar(QPoint local) const
{
    // Walks up from the widget under the point to see whether it lies inside any toolbar control.
    for (QWidget* w = childAt(local); w && w != this; w = w->parentWidget())
        if (dynamic_cast<XMLToolBarCtrl*>(w))
            return true;
    return false;
}

void XMLToolBarFrame::mousePressEvent(QMouseEvent* e)
{
    // A right click on the dock's bare band offers the toolbar menu. One on a
    // toolbar reaches here too, unhandled, after the toolbar offered the menu.
    if (e->button() == Qt::RightButton && !OnToolBar(e->position().toPoint()))
        if (auto* owner = dynamic_cast<XMLMenuInterface*>(parentWidget())) {
            const QPoint at = e->globalPosition().toPoint();
            // Posted, like the toolbar's own menu, so the pop-up runs after this press has been
            // handled.
            QTimer::singleShot(0, this, [owner, at] { owner->ToolBarContextMenu(at); });
        }
    QWidget::mousePressEvent(e);
}
