/*
 * Builds cursor images pixel by pixel, plotting opaque white onto transparent ARGB32 images. Make
 * halves each setting, sizes every image so that its centre is the hot spot, and overlays the
 * cross, square and circle where one cursor combines them.
 */
#include "interaction/CursorImages.h"

#include <algorithm>

namespace {

const QRgb kWhite = qRgba(255, 255, 255, 255);

QImage Transparent(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

void Plot(QImage& image, int x, int y)
{
    // Points outside the image are dropped, so shapes may overhang the edges without any check at
    // the call site.
    if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
        image.setPixel(x, y, kWhite);
}

// Lines of half-length c through the centre; the far ends fall just outside the image.
void Cross(QImage& image, const QPoint& centre, int c)
{
    // The loop covers 2c+1 pixels but the image is 2c wide, so the ends at centre+c land one past
    // the last row and column and are clipped.
    for (int i = -c; i <= c; ++i) {
        Plot(image, centre.x() + i, centre.y());
        Plot(image, centre.x(), centre.y() + i);
    }
}

void Square(QImage& image, const QPoint& centre, int a)
{
    for (int i = -a; i <= a; ++i) {
        Plot(image, centre.x() + i, centre.y() - a);
        Plot(image, centre.x() + i, centre.y() + a);
        Plot(image, centre.x() - a, centre.y() + i);
        Plot(image, centre.x() + a, centre.y() + i);
    }
}

// Midpoint circle: exact pixels, no smoothing, so the outline stays opaque white.
void Circle(QImage& image, const QPoint& centre, int r)
{
    // The error term tracks the sign of x²+y²-r² at the next midpoint; each step plots the eight
    // mirror images of (x, y).
    int x = r, y = 0, err = 1 - r;
    while (x >= y) {
        for (const QPoint& p : {QPoint(x, y), QPoint(y, x), QPoint(-y, x), QPoint(-x, y), QPoint(-x, -y),
                                QPoint(-y, -x), QPoint(y, -x), QPoint(x, -y)})
            Plot(image, centre.x() + p.x(), centre.y() + p.y());
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
}

}  // namespace

CursorImages CursorImages::Make(int crossSize, int apertureSize, int pickboxSize)
{
    // Example: a cross size of 60 gives c = 30, a 60 by 60 image and hot spot (30, 30); sizes of 1
    // or less count as 2 and give c = 1.
    const int c = std::max(crossSize, 2) / 2;
    const int a = std::max(apertureSize, 2) / 2;
    const int p = std::max(pickboxSize, 2) / 2;
    CursorImages out;

    out.crosshair.hotSpot = QPoint(c, c);
    out.crosshair.image = Transparent(2 * c);
    Cross(out.crosshair.image, out.crosshair.hotSpot, c);

    // The combined image takes the larger half-size so that one centre serves both the cross and
    // the square.
    const int h = std::max(a, c);
    out.crosshairAperture.hotSpot = QPoint(h, h);
    out.crosshairAperture.image = Transparent(2 * h);
    Cross(out.crosshairAperture.image, out.crosshairAperture.hotSpot, c);
    Square(out.crosshairAperture.image, out.crosshairAperture.hotSpot, a);

    // The circle reaches p pixels either side of its centre; putting the centre at p+1 in an image
    // 2p+2 wide keeps both sides, at columns 1 and 2p+1, inside it.
    out.pickbox.hotSpot = QPoint(p + 1, p + 1);
    out.pickbox.image = Transparent(2 * p + 2);
    Circle(out.pickbox.image, out.pickbox.hotSpot, p);

    const int k = std::max(p + 1, c);
    out.crosshairPickbox.hotSpot = QPoint(k, k);
    out.crosshairPickbox.image = Transparent(2 * k);
    Cross(out.crosshairPickbox.image, out.crosshairPickbox.hotSpot, c);
    Circle(out.crosshairPickbox.image, out.crosshairPickbox.hotSpot, p);

    // The pick tolerance equals the drawn circle's radius.
    out.pickTolerance = p;
    return out;
}
