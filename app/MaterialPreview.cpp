/*
 * Renders the material sample pixel by pixel. Each pixel maps to a point on a unit sphere whose
 * radius is 0.42 of the image's smaller side, centred in the image. Pixels off the sphere get a
 * grey checker floor. Pixels on it sum the enabled colour components, weighted by a diffuse term
 * and a highlight term toward one fixed light, then blend with the floor by the transparency. Rgb
 * holds channels as fractions, and channel turns them back into clamped bytes.
 */
#include "app/MaterialPreview.h"

#include <algorithm>
#include <cmath>

#include "database/VexlorMaterial.h"

namespace {

// Channels as fractions; the Rgb product multiplies channel by channel, which is how a texel
// modulates the diffuse colour.
struct Rgb {
    double r = 0, g = 0, b = 0;
    Rgb operator+(const Rgb& o) const { return {r + o.r, g + o.g, b + o.b}; }
    Rgb operator*(double k) const { return {r * k, g * k, b * k}; }
    Rgb operator*(const Rgb& o) const { return {r * o.r, g * o.g, b * o.b}; }
};

Rgb fromColor(const Color& c)
{
    // A null colour counts as white, so an active component with no colour set still adds its
    // coefficient's worth of light.
    const Color colour = c.IsNull() ? Color::White() : c;
    return {colour.GetR() / 255.0, colour.GetG() / 255.0, colour.GetB() / 255.0};
}

Rgb fromQColor(QRgb c)
{
    return {qRed(c) / 255.0, qGreen(c) / 255.0, qBlue(c) / 255.0};
}

int channel(double v)
{
    // Summed components can pass 1: ambient 0.4 plus diffuse 0.8 gives 1.2, which is 306 and
    // clamps to 255.
    return std::clamp(int(std::lround(v * 255.0)), 0, 255);
}

// Texture coordinates wrapped (tiled) or held at the picture's edges (scaled).
QRgb texel(const QImage& texture, double u, double v, const VexlorMaterial& m)
{
    // The absolute value and the 1e-3 floor keep the division finite for a zero or negative scale.
    // Tiled with scale 0.25, u 0.3 becomes 1.2 and wraps to 0.2.
    const double scale = std::max(std::abs(m.TextureScale), 1e-3);
    // The ratio stretches v only when neither aspect keeping nor tiling is on.
    const double ratio = m.TextureKeepAspect || m.TextureTile ? 1.0 : std::max(m.TextureRatio, 1e-3);
    u /= scale;
    v /= scale * ratio;
    if (m.TextureTile) {
        u -= std::floor(u);
        v -= std::floor(v);
    } else {
        u = std::clamp(u, 0.0, 1.0);
        v = std::clamp(v, 0.0, 1.0);
    }
    // u of exactly 1 would give x equal to the width, so x is held at the last column.
    const int x = std::clamp(int(u * texture.width()), 0, texture.width() - 1);
    const int y = std::clamp(int(v * texture.height()), 0, texture.height() - 1);
    return texture.pixel(x, y);
}

}  // namespace

QImage RenderMaterialPreview(const VexlorMaterial& m, const QImage& texture, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    const double w = size.width(), h = size.height();
    // For a 120 by 120 image the radius is 50.4, which leaves about ten pixels of floor around the
    // sphere.
    const double radius = 0.42 * std::min(w, h);
    const double cx = w / 2, cy = h / 2;
    // The vector's length is about 0.997, so dividing by ll makes the light term a true cosine.
    const double lx = -0.5, ly = 0.6, lz = 0.62;  // towards the light, normalised below
    const double ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    // A shininess fraction of 0.5 gives the exponent 64; 0 still gives 1, the broadest highlight.
    const double shininess = std::max(1.0, ClampFraction(m.Shininess) * 128.0);
    const double transparency = ClampFraction(m.TransparencyCoefficient);
    const bool textured = !texture.isNull();

    for (int py = 0; py < size.height(); ++py) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(py));
        for (int px = 0; px < size.width(); ++px) {
            // The squares are 12 pixels wide, and their colour alternates with the parity of the
            // square's column plus its row.
            const bool light = ((px / 12) + (py / 12)) % 2 == 0;
            const Rgb floor = light ? Rgb{0.85, 0.85, 0.85} : Rgb{0.55, 0.55, 0.55};
            // Sampling at pixel centres with y flipped makes up positive, in units of the radius.
            const double x = (px + 0.5 - cx) / radius, y = (cy - py - 0.5) / radius;
            const double rr = x * x + y * y;
            if (rr > 1.0) {
                line[px] = qRgb(channel(floor.r), channel(floor.g), channel(floor.b));
                continue;
            }
            // On a unit sphere (x, y, z) is also the surface normal.
            const double z = std::sqrt(1.0 - rr);
            const double nl = std::max(0.0, (x * lx + y * ly + z * lz) / ll);
            // Reflection of the light about the normal, seen along +z.
            const double rz = 2.0 * nl * z - lz / ll;
            // rz is the cosine between the reflected light and the view along +z. Where nl is 0,
            // rz is negative, so the unlit side gets no highlight.
            const double spec = std::pow(std::max(0.0, rz), shininess);

            Rgb diffuseColor = fromColor(m.DiffuseColor);
            if (textured) {
                // Longitude gives u and latitude gives v. The sphere's centre pixel gets u 0.5 and
                // v 0.5, and its top edge gets v 0.
                const double u = 0.5 + std::atan2(x, z) / (2.0 * M_PI);
                const double v = 0.5 - std::asin(std::clamp(y, -1.0, 1.0)) / M_PI;
                const Rgb t = fromQColor(texel(texture, u, v, m));
                diffuseColor = m.TextureModulate ? diffuseColor * t : t;
            }
            Rgb colour;
            if (m.AmbientActivity)
                colour = colour + fromColor(m.AmbientColor) * ClampFraction(m.AmbientCoefficient);
            // With a texture, the diffuse term counts even when diffuse activity is off, and it
            // uses weight 1 instead of the coefficient.
            if (m.DiffuseActivity || textured)
                colour = colour + diffuseColor * ((textured ? 1.0 : ClampFraction(m.DiffuseCoefficient)) * nl);
            if (m.SpecularActivity)
                colour = colour + fromColor(m.SpecularColor) * (ClampFraction(m.SpecularCoefficient) * spec);
            if (m.EmissiveActivity)
                colour = colour + fromColor(m.EmissiveColor) * ClampFraction(m.EmissiveCoefficient);
            // Transparency 0.3 gives 70 percent shaded colour and 30 percent floor.
            colour = colour * (1.0 - transparency) + floor * transparency;
            line[px] = qRgb(channel(colour.r), channel(colour.g), channel(colour.b));
        }
    }
    return image;
}
