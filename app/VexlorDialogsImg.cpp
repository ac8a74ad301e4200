/*
 * Builds the dialogs' image table on first use and hands images out by index. The table holds a
 * transparent blank, four images from the controls' set and a tick and a dot drawn here, all of
 * one size. Get returns a table entry, or one shared null image for an index out of range.
 */
#include "app/VexlorDialogsImg.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

#include "interaction/ControlsImg.h"

namespace {

QImage blank()
{
    // Sized like LayerOn, so the blank and the tick and dot drawn on it match the controls' images
    // in the same column.
    QImage img(VexlorControlsImg::LayerOn().size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// A green tick for the current layer, a faint dot for the others: the column
// reads at a glance which single row is current.
QImage currentMark(bool current)
{
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = img.width(), h = img.height();
    if (current) {
        QPainterPath tick;
        tick.moveTo(w * 0.2, h * 0.55);
        tick.lineTo(w * 0.42, h * 0.78);
        tick.lineTo(w * 0.82, h * 0.25);
        p.setPen(QPen(QColor(30, 150, 50), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(170, 170, 170));
        p.drawEllipse(QPointF(w / 2, h / 2), 2.0, 2.0);
    }
    return img;
}

std::array<QImage, VexlorDialogsImg::Count> makeAll()
{
    // The order here is the index order of the header's constants: 0 blank, 1–4 the controls'
    // images, 5 tick, 6 dot.
    return {blank(),
            VexlorControlsImg::LayerOn(),
            VexlorControlsImg::LayerOff(),
            VexlorControlsImg::LayerUnlocked(),
            VexlorControlsImg::LayerLocked(),
            currentMark(true),
            currentMark(false)};
}

}  // namespace

namespace VexlorDialogsImg {

const QImage& Get(int index)
{
    // A function-local static: it is built on the first call, which C++ makes thread-safe, and
    // every later call returns the same images.
    static const std::array<QImage, Count> images = makeAll();
    static const QImage none;
    // Out of range, for example Get(-1) or Get(7), returns the null image rather than reading past
    // the array.
    return index >= 0 && index < Count ? images[size_t(index)] : none;
}

}  // namespace VexlorDialogsImg
