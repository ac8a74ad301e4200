/*
 * Paints the layer drop-down icons with QPainter onto 20 by 20 transparent images. Each public
 * getter builds its image once in a function-local static and then returns a reference to that
 * image for the rest of the process.
 */
#include "interaction/ControlsImg.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

// The image is filled transparent before painting, so only what the lambda draws is visible;
// antialiasing is on for every icon.
QImage draw(const std::function<void(QPainter&)>& paint)
{
    QImage img(20, 20, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return img;
}

// A light bulb: lit (yellow) when the layer is on, dark when off.
QImage bulb(bool lit)
{
    return draw([lit](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(lit ? QColor(255, 220, 40) : QColor(90, 110, 160));
        p.drawEllipse(QRectF(4, 1.5, 12, 12));
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(QRectF(7, 13.5, 6, 4));
        if (lit) {
            p.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
            // QPainter arc angles are in sixteenths of a degree: a quarter arc starting at 90
            // degrees, a highlight on the upper left of the glass.
            p.drawArc(QRectF(6.5, 4, 5, 5), 90 * 16, 90 * 16);
        }
    });
}

// A padlock, shackle closed or swung open.
QImage padlock(bool locked)
{
    return draw([locked](QPainter& p) {
        p.setPen(QPen(QColor(70, 70, 70), 2));
        p.setBrush(Qt::NoBrush);
        QPainterPath shackle;
        if (locked) {
            shackle.moveTo(6, 10);
            shackle.lineTo(6, 6);
            // Starting at 180 degrees and sweeping -180 runs clockwise over the top of the 8-wide
            // box, from x 6 to x 14; the locked shackle then comes down to the body on the right.
            shackle.arcTo(QRectF(6, 2, 8, 8), 180, -180);
            shackle.lineTo(14, 10);
        } else {
            shackle.moveTo(6, 10);
            shackle.lineTo(6, 5);
            // The open shackle stops at the arc's end, one pixel higher than the locked one, so
            // its right side hangs free above the body.
            shackle.arcTo(QRectF(6, 1, 8, 8), 180, -180);
        }
        p.drawPath(shackle);
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(locked ? QColor(200, 150, 40) : QColor(230, 200, 90));
        // Drawn after the shackle, the body covers the shackle's lower ends.
        p.drawRoundedRect(QRectF(3.5, 9.5, 13, 9), 1.5, 1.5);
    });
}

}  // namespace

namespace VexlorControlsImg {
const QImage& LayerOn()
{
    static const QImage img = bulb(true);
    return img;
}
const QImage& LayerOff()
{
    static const QImage img = bulb(false);
    return img;
}
const QImage& LayerUnlocked()
{
    static const QImage img = padlock(false);
    return img;
}
const QImage& LayerLocked()
{
    static const QImage img = padlock(true);
    return img;
}
}  // namespace VexlorControlsImg
