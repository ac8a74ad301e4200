// The program's image list: names, order, sizes and that every icon is a real picture.
#include "resources/VexlorImg.h"

#include <gtest/gtest.h>

#include <QSet>

#include <iterator>
#include <string>

namespace {

// One row per icon: a direct accessor of VexlorImg, the name that Name and Find use, and the pixel
// size the image must have.
struct Expected {
    // A plain function pointer, so each row stores a static member of VexlorImg that takes no
    // arguments.
    const QImage& (*accessor)();
    const char* name;
    int width;
    int height;
};

// Index order as the menus and the settings file refer to them.
const Expected kExpected[] = {
    {&VexlorImg::AppIcon, "AppIcon", 32, 32},
    {&VexlorImg::Exit, "Exit", 22, 22},
    {&VexlorImg::Flag, "Flag", 22, 15},
    {&VexlorImg::Help, "Help", 22, 22},
    {&VexlorImg::ListAdd, "ListAdd", 22, 22},
    {&VexlorImg::ListRemove, "ListRemove", 22, 22},
    {&VexlorImg::NewDoc, "NewDoc", 22, 22},
    {&VexlorImg::NewView, "NewView", 22, 22},
    {&VexlorImg::Open, "Open", 22, 22},
    {&VexlorImg::Print, "Print", 22, 22},
    {&VexlorImg::PrintPreview, "PrintPreview", 22, 22},
    {&VexlorImg::Save, "Save", 22, 22},
    {&VexlorImg::SaveAs, "SaveAs", 22, 22},
    {&VexlorImg::File_StepImport, "File_StepImport", 24, 24},
    {&VexlorImg::Settings, "Settings", 22, 22},
    {&VexlorImg::Draw3d_Section, "Draw3d_Section", 24, 24},
    {&VexlorImg::Draw_Arc, "Draw_Arc", 24, 24},
    {&VexlorImg::Draw_Circle, "Draw_Circle", 24, 24},
    {&VexlorImg::Draw_Ellipse, "Draw_Ellipse", 23, 23},
    {&VexlorImg::Draw_EllipseArc, "Draw_EllipseArc", 24, 24},
    {&VexlorImg::Draw_Dimension, "Draw_Dimension", 24, 24},
    {&VexlorImg::Draw_Line, "Draw_Line", 24, 24},
    {&VexlorImg::Draw_Point, "Draw_Point", 24, 24},
    {&VexlorImg::Draw_Polygon, "Draw_Polygon", 24, 24},
    {&VexlorImg::Draw_Polyline, "Draw_Polyline", 24, 24},
    {&VexlorImg::Draw_Rectangle, "Draw_Rectangle", 24, 24},
    {&VexlorImg::Draw_Text, "Draw_Text", 24, 24},
    {&VexlorImg::Draw_XLine, "Draw_XLine", 24, 24},
    {&VexlorImg::Modify3d_Booleans, "Modify3d_Booleans", 24, 24},
    {&VexlorImg::Modify3d_Chamfer, "Modify3d_Chamfer", 24, 24},
    {&VexlorImg::Modify3d_Fillet, "Modify3d_Fillet", 24, 24},
    {&VexlorImg::Modify3d_Interference, "Modify3d_Interference", 24, 24},
    {&VexlorImg::Modify3d_Intersection, "Modify3d_Intersection", 24, 24},
    {&VexlorImg::Modify3d_Slice, "Modify3d_Slice", 24, 24},
    {&VexlorImg::Modify3d_Subtract, "Modify3d_Subtract", 24, 24},
    {&VexlorImg::Modify3d_Union, "Modify3d_Union", 24, 24},
    {&VexlorImg::Modify3d_Separate, "Modify3d_Separate", 24, 24},
    {&VexlorImg::Modify_Chamfer, "Modify_Chamfer", 24, 24},
    {&VexlorImg::Modify_Copy, "Modify_Copy", 24, 24},
    {&VexlorImg::Modify_Erase, "Modify_Erase", 24, 24},
    {&VexlorImg::Modify_Extend, "Modify_Extend", 24, 24},
    {&VexlorImg::Modify_Fillet, "Modify_Fillet", 24, 24},
    {&VexlorImg::Modify_Mirror, "Modify_Mirror", 24, 24},
    {&VexlorImg::Modify_Move, "Modify_Move", 24, 24},
    {&VexlorImg::Modify_Offset, "Modify_Offset", 24, 24},
    {&VexlorImg::Modify_Rotate, "Modify_Rotate", 24, 24},
    {&VexlorImg::Modify_Scale, "Modify_Scale", 24, 24},
    {&VexlorImg::Modify_Stretch, "Modify_Stretch", 24, 24},
    {&VexlorImg::Modify_Trim, "Modify_Trim", 24, 24},
    {&VexlorImg::Part_RuledSurface, "Part_RuledSurface", 24, 24},
    {&VexlorImg::Primitives3d_Box, "Primitives3d_Box", 24, 24},
    {&VexlorImg::Primitives3d_Cone, "Primitives3d_Cone", 24, 24},
    {&VexlorImg::Primitives3d_Cylinder, "Primitives3d_Cylinder", 24, 24},
    {&VexlorImg::Primitives3d_Extrude, "Primitives3d_Extrude", 24, 24},
    {&VexlorImg::Primitives3d_Revolve, "Primitives3d_Revolve", 24, 24},
    {&VexlorImg::Primitives3d_Sphere, "Primitives3d_Sphere", 24, 24},
    {&VexlorImg::Primitives3d_Torus, "Primitives3d_Torus", 24, 24},
    {&VexlorImg::Query3d_ShapeInfo, "Query3d_ShapeInfo", 24, 24},
    {&VexlorImg::Shade_Flat, "Shade_Flat", 24, 24},
    {&VexlorImg::Shade_Gouraud, "Shade_Gouraud", 24, 24},
    {&VexlorImg::Shade_Hidden, "Shade_Hidden", 24, 24},
    {&VexlorImg::Shade_Wire, "Shade_Wire", 24, 24},
    {&VexlorImg::Shade_Textured, "Shade_Textured", 24, 24},
    {&VexlorImg::View_Bottom, "View_Bottom", 24, 24},
    {&VexlorImg::View_Front, "View_Front", 24, 24},
    {&VexlorImg::View_Isometric, "View_Isometric", 24, 24},
    {&VexlorImg::View_Left, "View_Left", 24, 24},
    {&VexlorImg::View_Perspective, "View_Perspective", 24, 24},
    {&VexlorImg::View_Rear, "View_Rear", 24, 24},
    {&VexlorImg::View_Right, "View_Right", 24, 24},
    {&VexlorImg::View_Top, "View_Top", 24, 24},
    {&VexlorImg::UCS, "UCS", 24, 24},
    {&VexlorImg::UCS_3Points, "UCS_3Points", 24, 24},
    {&VexlorImg::UCS_Previous, "UCS_Previous", 24, 24},
    {&VexlorImg::UCS_Dialog, "UCS_Dialog", 24, 24},
    {&VexlorImg::UCS_Face, "UCS_Face", 24, 24},
    {&VexlorImg::UCS_Object, "UCS_Object", 24, 24},
    {&VexlorImg::UCS_Origin, "UCS_Origin", 24, 24},
    {&VexlorImg::UCS_RotX, "UCS_RotX", 24, 24},
    {&VexlorImg::UCS_RotY, "UCS_RotY", 24, 24},
    {&VexlorImg::UCS_RotZ, "UCS_RotZ", 24, 24},
    {&VexlorImg::UCS_View, "UCS_View", 24, 24},
    {&VexlorImg::UCS_World, "UCS_World", 24, 24},
    {&VexlorImg::UCS_ZAxis, "UCS_ZAxis", 24, 24},
    {&VexlorImg::Snap_Tan, "Snap_Tan", 24, 24},
    {&VexlorImg::Snap_Qua, "Snap_Qua", 24, 24},
    {&VexlorImg::Snap_Per, "Snap_Per", 24, 24},
    {&VexlorImg::Snap_Nea, "Snap_Nea", 24, 24},
    {&VexlorImg::Snap_Mid, "Snap_Mid", 24, 24},
    {&VexlorImg::Snap_Int, "Snap_Int", 24, 24},
    {&VexlorImg::Snap_End, "Snap_End", 24, 24},
    {&VexlorImg::Snap_Cen, "Snap_Cen", 24, 24},
    {&VexlorImg::Property_Layers, "Property_Layers", 24, 24},
    {&VexlorImg::EditUndo, "EditUndo", 24, 24},
    {&VexlorImg::EditRedo, "EditRedo", 24, 24},
    {&VexlorImg::Edit_Polyline, "Edit_Polyline", 24, 24},
    {&VexlorImg::Inquiry_Id, "Inquiry_Id", 24, 24},
    {&VexlorImg::Inquiry_Measure, "Inquiry_Measure", 24, 24}
};

// The parameter is an index into kExpected, giving one test instance per icon.
class IconTest : public testing::TestWithParam<int> {};

}  // namespace

TEST(VexlorImg, HoldsAllIconsInIndexOrder)
{
    // The table and Count must agree, and Count is pinned as well, so adding an icon means adding
    // a row here and raising 98.
    ASSERT_EQ(VexlorImg::Count(), int(std::size(kExpected)));
    ASSERT_EQ(VexlorImg::Count(), 98);
    // Each index must give the name in the same row, so reordering the images fails this loop at
    // the first moved entry.
    for (int i = 0; i < VexlorImg::Count(); ++i)
        EXPECT_EQ(VexlorImg::Name(i), QLatin1String(kExpected[i].name)) << i;
}

TEST_P(IconTest, HasItsSizeAndIsTheSameImageEveryWay)
{
    // Each instance looks up its own row; GetParam() always lies inside the table because of the
    // Range below.
    const Expected& e = kExpected[GetParam()];
    // Returned by reference, so its address can be compared with the other two ways of asking
    // below.
    const QImage& img = VexlorImg::Get(GetParam());
    EXPECT_EQ(img.size(), QSize(e.width, e.height)) << e.name;
    // The pixel format is checked as well as the size, so an icon in any other format fails.
    EXPECT_EQ(img.format(), QImage::Format_ARGB32_Premultiplied) << e.name;
    // One cached image per icon, whichever way it is asked for.
    EXPECT_EQ(&e.accessor(), &img) << e.name;
    // Find takes the exact name from the table, and its pointer must equal the address from Get.
    EXPECT_EQ(VexlorImg::Find(QLatin1String(e.name)), &img) << e.name;
}

TEST_P(IconTest, IsAPictureNotAFlatPlaceholder)
{
    const Expected& e = kExpected[GetParam()];
    const QImage& img = VexlorImg::Get(GetParam());
    // A null image would make both loops run zero times, so it is stopped here first.
    ASSERT_FALSE(img.isNull()) << e.name;
    // transparent plus covered always equals the area; only covered is checked against it.
    int transparent = 0;
    int covered = 0;
    QSet<QRgb> opaqueColors;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = img.pixel(x, y);
            // Only the alpha channel decides the counts: 0 is background, and anything from 1 to
            // 255 counts as drawn, even a faint edge.
            const int a = qAlpha(px);
            if (a == 0)
                ++transparent;
            else
                ++covered;
            // Only fully opaque pixels add colours, and the set keeps each distinct ARGB value
            // once.
            if (a == 255)
                opaqueColors.insert(px);
        }
    }
    // For a 24 by 24 icon the area is 576, so area / 10 is 57 and at least 57 pixels must have
    // some alpha; Flag, at 22 by 15, needs 33.
    const int area = img.width() * img.height();
    // At least one fully transparent pixel means the icon is not a filled rectangle.
    EXPECT_GT(transparent, 0) << e.name << ": no transparent background";
    EXPECT_GE(covered, area / 10) << e.name << ": almost nothing drawn";
    // Three solid colours rule out a single-colour silhouette on a transparent ground.
    EXPECT_GE(opaqueColors.size(), 3) << e.name << ": fewer than three solid colours";
}

// Range stops before its end, so indices run from 0 to 97, one per row. The table names become the
// test names, which works because they hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllIcons, IconTest, testing::Range(0, int(std::size(kExpected))),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(kExpected[info.param].name);
                         });

TEST(VexlorImg, UnknownNamesAndIndicesGiveNothing)
{
    // An unknown name and an empty name both give a null pointer, not an image.
    EXPECT_EQ(VexlorImg::Find(QStringLiteral("NoSuchIcon")), nullptr);
    EXPECT_EQ(VexlorImg::Find(QString()), nullptr);
    EXPECT_EQ(VexlorImg::Find(QStringLiteral("appicon")), nullptr);  // names are case-sensitive
    // Both indices just outside the range, -1 and Count(), give a null image and an empty name.
    EXPECT_TRUE(VexlorImg::Get(-1).isNull());
    EXPECT_TRUE(VexlorImg::Get(VexlorImg::Count()).isNull());
    EXPECT_TRUE(VexlorImg::Name(-1).isEmpty());
    EXPECT_TRUE(VexlorImg::Name(VexlorImg::Count()).isEmpty());
}
