// Draws the pictures of the default material library and writes them as JPEG
// files into the folder given (resources/textures). The pictures are procedural:
// run it again after a change here and commit the files it wrote.
//
//   dravon_make_textures resources/textures
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace {

// ---------------------------------------------------------------- noise

uint32_t hash(int x, int y, uint32_t seed)
{
    // Mixes the cell coordinates and seed with multiplications and shifts; uint32 arithmetic wraps
    // by definition, so negative coordinates work and the result depends only on the inputs, which
    // keeps every run identical.
    uint32_t h = seed * 374761393u + uint32_t(x) * 668265263u + uint32_t(y) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

double lattice(int x, int y, uint32_t seed)
{
    // Keeps the low 24 bits and scales them to 0..1 inclusive, giving each lattice point a fixed
    // value.
    return (hash(x, y, seed) & 0xffffff) / double(0xffffff);
}

double smooth(double t)
{
    // Smoothstep: 0 at t=0, 0.5 at t=0.5, 1 at t=1, with zero slope at both ends so cell borders
    // show no creases.
    return t * t * (3.0 - 2.0 * t);
}

// Value noise in 0..1, one lattice cell per unit.
double noise(double x, double y, uint32_t seed)
{
    // floor rather than truncation, so x = -0.25 lands in cell -1 with fraction 0.75.
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    const double fx = smooth(x - ix), fy = smooth(y - iy);
    const double a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    const double c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    // Bilinear blend of the four corner values with the smoothed fractions; at a lattice point it
    // returns that corner exactly.
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// Fractal noise in about 0..1.
double fbm(double x, double y, int octaves, uint32_t seed)
{
    // Octaves halve in weight and roughly double in frequency; each uses its own seed (seed +
    // 101·o) so the layers do not repeat one another.
    double sum = 0, amplitude = 0.5, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * noise(x, y, seed + uint32_t(o) * 101u);
        total += amplitude;
        x *= 2.03;
        y *= 2.03;
        amplitude *= 0.5;
    }
    // Divides by the summed weights, e.g. 0.5+0.25+0.125 = 0.875 for three octaves, keeping the
    // result within 0..1.
    return sum / total;
}

int clamp255(double v)
{
    // Rounds to nearest, then clamps, so 255.6 gives 255 and -3 gives 0.
    return std::clamp(int(std::lround(v)), 0, 255);
}

QRgb mix(QRgb a, QRgb b, double t)
{
    // t is clamped, so callers may pass weights pushed slightly out of range by grain or fibre
    // terms.
    t = std::clamp(t, 0.0, 1.0);
    return qRgb(clamp255(qRed(a) + (qRed(b) - qRed(a)) * t), clamp255(qGreen(a) + (qGreen(b) - qGreen(a)) * t),
                clamp255(qBlue(a) + (qBlue(b) - qBlue(a)) * t));
}

QRgb grey(double v)
{
    const int g = clamp255(v);
    return qRgb(g, g, g);
}

QImage paint(int w, int h, const std::function<QRgb(int, int)>& pixel)
{
    // RGB32 stores each pixel as one QRgb, which lets a scanline be filled as an array of QRgb.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = pixel(x, y);
    }
    return image;
}

// ---------------------------------------------------------------- pictures

QImage concreteDirty()
{
    return paint(512, 512, [](int x, int y) {
        // Mid-grey around 128, varied by ±35 with features about 64 px wide.
        const double base = 128 + 70 * (fbm(x / 64.0, y / 64.0, 5, 11) - 0.5);
        // It darkens only where the broad noise exceeds 0.55, giving patchy stains rather than an
        // overall shift.
        const double stain = std::max(0.0, fbm(x / 150.0, y / 150.0, 3, 23) - 0.55) * 160;
        const double grain = 36 * (lattice(x, y, 37) - 0.5);
        // Integer halving makes each pit cover 2×2 pixels; about 1.5% of those blocks become pits.
        const double pit = lattice(x / 2, y / 2, 41) > 0.985 ? -45 : 0;
        const double v = base - stain + grain + pit;
        // A slight warm tint: red raised, blue lowered.
        return qRgb(clamp255(v + 4), clamp255(v + 2), clamp255(v - 3));
    });
}

QImage concreteSmooth()
{
    return paint(512, 512, [](int x, int y) {
        // Lighter and flatter than concreteDirty: ±11 of broad variation and ±5 of grain.
        const double v = 188 + 22 * (fbm(x / 96.0, y / 96.0, 4, 53) - 0.5) + 10 * (lattice(x, y, 59) - 0.5);
        return qRgb(clamp255(v + 2), clamp255(v + 1), clamp255(v - 2));
    });
}

// Growth rings round a trunk axis along x, seen on a board: distance from the axis
// bent by noise, plus dark knots where branches left the trunk.
QImage woodKnotty()
{
    const QRgb light = qRgb(226, 186, 132), dark = qRgb(168, 112, 58);
    struct Knot {
        double x, y, r;
    };
    // Knot centres and radii in pixels on the 128×96 board.
    const Knot knots[] = {{34, 30, 7}, {96, 66, 5.5}};
    return paint(128, 96, [&](int x, int y) {
        // Signed distance from the trunk axis at y = 48, wobbled by up to ±4.5 px.
        double d = (y - 48) + 9 * (fbm(x / 40.0, y / 40.0, 3, 71) - 0.5);
        double knotShade = 0;
        for (const Knot& k : knots) {
            // Dividing dx by 1.8 stretches each knot along the grain into an ellipse.
            const double dx = (x - k.x) / 1.8, dy = y - k.y;
            const double r = std::sqrt(dx * dx + dy * dy);
            d += 12 * k.r / (r + k.r);  // rings crowd round the knot
            if (r < k.r)
                knotShade = std::max(knotShade, 1.0 - r / k.r);
        }
        // abs mirrors the rings across the axis; 0.9 radians per pixel gives a ring about every 7
        // px.
        const double ring = 0.5 + 0.5 * std::sin(std::abs(d) * 0.9);
        // Cubing the ring value keeps the dark bands narrow; the lattice term adds ±5% speckle
        // before mix clamps the weight.
        QRgb c = mix(light, dark, std::pow(ring, 3.0) * 0.85 + 0.1 * (lattice(x, y, 73) - 0.5));
        // Inside a knot the colour fades towards deep brown, reaching 90% at its centre.
        return mix(c, qRgb(92, 52, 22), knotShade * 0.9);
    });
}

QImage woodCherry()
{
    const QRgb light = qRgb(168, 84, 48), dark = qRgb(112, 46, 24);
    return paint(512, 384, [&](int x, int y) {
        // Long, slow displacement of the grain lines, stretched along x.
        const double warp = 30 * fbm(x / 220.0, y / 60.0, 4, 83);
        // Sine bands across y, about one per 18 px (2π/0.35), bent by warp and by finer noise.
        const double grain = 0.5 + 0.5 * std::sin((y + warp) * 0.35 + 3 * fbm(x / 80.0, y / 8.0, 3, 89));
        // Fine fibres, long in x, add ±7.5% to the weight.
        const double fibre = 0.15 * (fbm(x / 6.0, y / 1.2, 2, 97) - 0.5);
        return mix(light, dark, std::pow(grain, 2.2) * 0.8 + fibre);
    });
}

// Brushed metal: fine streaks along the brushing direction, long in that direction
// and short across it.
double brushed(double along, double across, uint32_t seed)
{
    // Both terms are scaled far more across than along, so the streaks run along the first
    // argument.
    return 0.6 * fbm(along / 180.0, across / 1.5, 3, seed) + 0.4 * noise(along / 25.0, across / 0.8, seed + 7);
}

QImage steel1()
{
    return paint(400, 500, [](int x, int y) {
        // Brushed along x with a faint bluish tint; the second term adds broad cloudiness.
        const double v = 150 + 70 * (brushed(x, y, 101) - 0.5) + 18 * (fbm(x / 200.0, y / 200.0, 2, 103) - 0.5);
        return qRgb(clamp255(v - 2), clamp255(v), clamp255(v + 6));
    });
}

QImage steel2()
{
    return paint(400, 533, [](int x, int y) {
        // Arguments swapped, so the streaks run vertically; the last term darkens the top and
        // lightens the bottom by up to 15.
        const double v = 118 + 60 * (brushed(y, x, 107) - 0.5) + 30 * (y / 533.0 - 0.5);
        return qRgb(clamp255(v), clamp255(v + 1), clamp255(v + 4));
    });
}

// Tread plate: brushed steel with raised diagonal bars, lit from the upper left.
QImage steel3()
{
    return paint(600, 450, [](int x, int y) {
        double v = 135 + 50 * (brushed(x, y, 109) - 0.5);
        const double cell = 50;
        // 50 px cells; floor keeps the cell index right for every pixel.
        const int cx = int(std::floor(x / cell)), cy = int(std::floor(y / cell));
        // u and w are the pixel's offsets from its cell centre, in -0.5..0.5.
        const double u = x / cell - cx - 0.5, w = y / cell - cy - 0.5;
        // Alternate the bar direction from cell to cell.
        const double s = (cx + cy) % 2 == 0 ? 1.0 : -1.0;
        // Rotates by 45° so that along follows the bar's diagonal.
        const double along = (u + s * w) / std::sqrt(2.0), across = (u - s * w) / std::sqrt(2.0);
        // An ellipse of half-length 0.34 and half-width 0.08 cells; the square root gives a
        // rounded profile, 1 at the centre and 0 at the rim.
        const double bar = std::pow(std::max(0.0, 1.0 - std::pow(along / 0.34, 2) - std::pow(across / 0.08, 2)), 0.5);
        if (bar > 0) {
            const double light = -across * s * 6;  // one flank catches the light
            // Bars lift by up to 40; one flank gains more while the other loses, since light
            // changes sign with across.
            v += 40 * bar + 45 * light * bar;
        }
        return grey(v);
    });
}

bool write(const QDir& folder, const char* name, const QImage& image)
{
    const QString path = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".jpg"));
    // Quality 88; a failed save is reported, but the remaining pictures are still written.
    if (!image.save(path, "JPG", 88)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(path), image.width(), image.height());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Fixed 96 DPI and the offscreen platform keep the run independent of any display; both must
    // be set before the application object exists.
    QGuiApplication::setAttribute(Qt::AA_Use96Dpi);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application is constructed, which removes Qt's own options from argc and
    // argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // The folder must already exist; nothing here creates it.
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool ok = write(folder, "Concrete-Dirty", concreteDirty());
    // Writing first and joining with && afterwards means one failure never skips a later picture.
    ok = write(folder, "Concrete-Smooth", concreteSmooth()) && ok;
    ok = write(folder, "Wood-Knotty", woodKnotty()) && ok;
    ok = write(folder, "Wood-Cherry", woodCherry()) && ok;
    ok = write(folder, "Steel1", steel1()) && ok;
    ok = write(folder, "Steel2", steel2()) && ok;
    ok = write(folder, "Steel3", steel3()) && ok;
    // Exit 1 if any picture failed, 2 for wrong usage.
    return ok ? 0 : 1;
}
