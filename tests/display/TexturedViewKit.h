#pragma once
// Pixel and presentation checks shared by the textured-display tests.
#include "display/AIS_TexShape.h"
#include <Image_AlienPixMap.hxx>
#include <PrsMgr_Presentation.hxx>
#include <PrsMgr_Presentations.hxx>
#include <Quantity_Color.hxx>

// Pixels whose colour is clearly dominated by one channel (0 red, 1 green, 2 blue).
inline int CountDominant(const Handle(Image_AlienPixMap)& pixels, int channel)
{
    int count = 0;
    for (Standard_Size y = 0; y < pixels->SizeY(); ++y)
        for (Standard_Size x = 0; x < pixels->SizeX(); ++x) {
            const Quantity_Color rgb = pixels->PixelColor(int(x), int(y)).GetRGB();
            const double c[3] = {rgb.Red(), rgb.Green(), rgb.Blue()};
            const double v = c[channel], o1 = c[(channel + 1) % 3], o2 = c[(channel + 2) % 3];
            if (v > 0.25 && v > 2 * o1 && v > 2 * o2)
                ++count;
        }
    return count;
}

// The presentation an object has computed for a display mode, or null.
inline Handle(PrsMgr_Presentation) PresentationOf(const Handle(AIS_TexShape)& shape, int mode)
{
    for (PrsMgr_Presentations::Iterator it(shape->Presentations()); it.More(); it.Next())
        if (it.Value()->Mode() == mode)
            return it.Value();
    return nullptr;
}
