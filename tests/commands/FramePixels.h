#pragma once
// A pixel of a picture the view drew (V3d_View::ToPixMap), as its 8-bit values
// are stored, not converted to or from linear light.
#include <Image_PixMap.hxx>
#include <Quantity_ColorRGBA.hxx>

#include <ostream>

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

inline Rgb PixelAt(const Image_PixMap& image, int x, int y)
{
    double r, g, b;
    image.PixelColor(x, y).GetRGB().Values(r, g, b, Quantity_TOC_RGB);
    return {int(r * 255 + 0.5), int(g * 255 + 0.5), int(b * 255 + 0.5)};
}
