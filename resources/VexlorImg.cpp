/*
 * Turns one X-macro list of icon names and sizes into a table, an index enum and one accessor per
 * icon, so the three cannot drift apart. Each icon is rasterised from its SVG resource on its
 * first request and cached in a static slot guarded by its own once-flag, so later calls return
 * the same image from any thread. Lookup by name goes through a hash built once from the table,
 * then through the same cache.
 */
#include "resources/VexlorImg.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <array>
#include <mutex>

// Every icon in index order with its pixel size; the SVG source is ":/icons/<name>.svg".
#define VEXLOR_IMG_LIST(X) \
    X(AppIcon, 32, 32) \
    X(Exit, 22, 22) \
    X(Flag, 22, 15) \
    X(Help, 22, 22) \
    X(ListAdd, 22, 22) \
    X(ListRemove, 22, 22) \
    X(NewDoc, 22, 22) \
    X(NewView, 22, 22) \
    X(Open, 22, 22) \
    X(Print, 22, 22) \
    X(PrintPreview, 22, 22) \
    X(Save, 22, 22) \
    X(SaveAs, 22, 22) \
    X(File_StepImport, 24, 24) \
    X(Settings, 22, 22) \
    X(Draw3d_Section, 24, 24) \
    X(Draw_Arc, 24, 24) \
    X(Draw_Circle, 24, 24) \
    X(Draw_Ellipse, 23, 23) \
    X(Draw_EllipseArc, 24, 24) \
    X(Draw_Dimension, 24, 24) \
    X(Draw_Line, 24, 24) \
    X(Draw_Point, 24, 24) \
    X(Draw_Polygon, 24, 24) \
    X(Draw_Polyline, 24, 24) \
    X(Draw_Rectangle, 24, 24) \
    X(Draw_Text, 24, 24) \
    X(Draw_XLine, 24, 24) \
    X(Modify3d_Booleans, 24, 24) \
    X(Modify3d_Chamfer, 24, 24) \
    X(Modify3d_Fillet, 24, 24) \
    X(Modify3d_Interference, 24, 24) \
    X(Modify3d_Intersection, 24, 24) \
    X(Modify3d_Slice, 24, 24) \
    X(Modify3d_Subtract, 24, 24) \
    X(Modify3d_Union, 24, 24) \
    X(Modify3d_Separate, 24, 24) \
    X(Modify_Chamfer, 24, 24) \
    X(Modify_Copy, 24, 24) \
    X(Modify_Erase, 24, 24) \
    X(Modify_Extend, 24, 24) \
    X(Modify_Fillet, 24, 24) \
    X(Modify_Mirror, 24, 24) \
    X(Modify_Move, 24, 24) \
    X(Modify_Offset, 24, 24) \
    X(Modify_Rotate, 24, 24) \
    X(Modify_Scale, 24, 24) \
    X(Modify_Stretch, 24, 24) \
    X(Modify_Trim, 24, 24) \
    X(Part_RuledSurface, 24, 24) \
    X(Primitives3d_Box, 24, 24) \
    X(Primitives3d_Cone, 24, 24) \
    X(Primitives3d_Cylinder, 24, 24) \
    X(Primitives3d_Extrude, 24, 24) \
    X(Primitives3d_Revolve, 24, 24) \
    X(Primitives3d_Sphere, 24, 24) \
    X(Primitives3d_Torus, 24, 24) \
    X(Query3d_ShapeInfo, 24, 24) \
    X(Shade_Flat, 24, 24) \
    X(Shade_Gouraud, 24, 24) \
    X(Shade_Hidden, 24, 24) \
    X(Shade_Wire, 24, 24) \
    X(Shade_Textured, 24, 24) \
    X(View_Bottom, 24, 24) \
    X(View_Front, 24, 24) \
    X(View_Isometric, 24, 24) \
    X(View_Left, 24, 24) \
    X(View_Perspective, 24, 24) \
    X(View_Rear, 24, 24) \
    X(View_Right, 24, 24) \
    X(View_Top, 24, 24) \
    X(UCS, 24, 24) \
    X(UCS_3Points, 24, 24) \
    X(UCS_Previous, 24, 24) \
    X(UCS_Dialog, 24, 24) \
    X(UCS_Face, 24, 24) \
    X(UCS_Object, 24, 24) \
    X(UCS_Origin, 24, 24) \
    X(UCS_RotX, 24, 24) \
    X(UCS_RotY, 24, 24) \
    X(UCS_RotZ, 24, 24) \
    X(UCS_View, 24, 24) \
    X(UCS_World, 24, 24) \
    X(UCS_ZAxis, 24, 24) \
    X(Snap_Tan, 24, 24) \
    X(Snap_Qua, 24, 24) \
    X(Snap_Per, 24, 24) \
    X(Snap_Nea, 24, 24) \
    X(Snap_Mid, 24, 24) \
    X(Snap_Int, 24, 24) \
    X(Snap_End, 24, 24) \
    X(Snap_Cen, 24, 24) \
    X(Property_Layers, 24, 24) \
    X(EditUndo, 24, 24) \
    X(EditRedo, 24, 24) \
    X(Edit_Polyline, 24, 24) \
    X(Inquiry_Id, 24, 24) \
    X(Inquiry_Measure, 24, 24)

// Static libraries lose their resources unless something refers to them; the
// initialiser is a global symbol, so it is called from the global namespace.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace {

// One row per icon: the resource base name and the pixel size it is rendered at.
struct IconInfo {
    const char* name;
    int width;
    int height;
};

#define VEXLOR_IMG_INFO(name, w, h) {#name, w, h},
// Expands to one {"Name", w, h} entry per list item, in list order, so an entry's position is its
// index.
constexpr IconInfo kIcons[] = {VEXLOR_IMG_LIST(VEXLOR_IMG_INFO)};
#undef VEXLOR_IMG_INFO

// Number of icons in the list, also the size of the cache and flag arrays in Get.
constexpr int kCount = int(sizeof(kIcons) / sizeof(kIcons[0]));

// k_<name> equals that icon's row in kIcons because both expand the same list in the same order;
// for instance k_AppIcon is 0 and k_Exit is 1.
enum IconIndex {
#define VEXLOR_IMG_ENUM(name, w, h) k_##name,
    VEXLOR_IMG_LIST(VEXLOR_IMG_ENUM)
#undef VEXLOR_IMG_ENUM
};

// Draws one icon into a transparent premultiplied ARGB image of its listed size; an SVG that is
// missing or fails to parse yields that fully transparent image rather than a null one.
QImage render(const IconInfo& icon)
{
    static std::once_flag resourcesLoaded;
    // Registers the icon resource once per process, before any SVG path is opened.
    std::call_once(resourcesLoaded, initIconResources);

    QImage img(icon.width, icon.height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QSvgRenderer svg(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon.name)));
    if (svg.isValid()) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // The SVG is scaled to fill the whole image whatever its own view box, e.g. Flag into
        // 22×15.
        svg.render(&p, QRectF(0, 0, icon.width, icon.height));
    }
    return img;
}

}  // namespace

namespace VexlorImg {

int Count()
{
    return kCount;
}

const QImage& Get(int index)
{
    // Icons are drawn on first use, from whichever thread asks first.
    static std::array<QImage, kCount> cache;
    static std::array<std::once_flag, kCount> drawn;
    static const QImage none;
    // An out-of-range index returns a reference to a shared null image and touches no slot or
    // flag.
    if (index < 0 || index >= kCount)
        return none;
    // Each slot has its own once-flag, so drawing one icon never waits on another, while a second
    // caller of the same index blocks until the first has finished.
    std::call_once(drawn[index], [index] { cache[index] = render(kIcons[index]); });
    // The reference stays valid for the rest of the process, since the cache is static.
    return cache[index];
}

QString Name(int index)
{
    // Same bounds as Get; the name is the one the SVG path and Find use.
    if (index < 0 || index >= kCount)
        return QString();
    return QLatin1String(kIcons[index].name);
}

const QImage* Find(const QString& name)
{
    // Built once, on the first call, mapping each listed name to its index; names match
    // case-sensitively.
    static const QHash<QString, int> byName = [] {
        QHash<QString, int> h;
        for (int i = 0; i < kCount; ++i)
            h.insert(QLatin1String(kIcons[i].name), i);
        return h;
    }();
    const auto it = byName.constFind(name);
    // Known names render through Get, so the pointer addresses the cached image itself.
    return it == byName.constEnd() ? nullptr : &Get(*it);
}

}  // namespace VexlorImg

// Qualified, so that a name missing from the header fails to compile.
#define VEXLOR_IMG_ACCESSOR(name, w, h) \
    const QImage& VexlorImg::name() { return VexlorImg::Get(k_##name); }
// Defines every per-icon accessor, each forwarding to Get with its k_ index, e.g.
// VexlorImg::Exit() returns Get(1).
VEXLOR_IMG_LIST(VEXLOR_IMG_ACCESSOR)
#undef VEXLOR_IMG_ACCESSOR
