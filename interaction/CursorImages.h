#pragma once
// The four cursors of a drawing's views, drawn from the drafting settings' sizes:
// one-pixel white lines on a transparent image, with the hot spot at the centre.
#include <QImage>
#include <QPoint>

struct CursorImage {
    QImage image;  // ARGB32
    QPoint hotSpot;
};

struct CursorImages {
    CursorImage crosshair;
    CursorImage pickbox;
    CursorImage crosshairPickbox;
    CursorImage crosshairAperture;
    int pickTolerance = 1;  // pixels: half the pickbox size

    // Sizes below 2 count as 2.
    static CursorImages Make(int crossSize, int apertureSize, int pickboxSize);
};
