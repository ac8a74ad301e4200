// The shape information window: the topology text of a solid, one line per
// sub-shape, indented by depth.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include <QPlainTextEdit>

#include "AppTestUtil.h"
#include "DialogTestKit.h"
#include "app/Dialogs.h"
#include "app/ShapeInfoDlg.h"

// A box has one solid, one shell and six faces. Each face has one wire of four edges, and each
// edge has two vertices: 1 + 1 + 6 × (1 + 1 + 4 + 8) = 86 lines. Each level is indented four more
// spaces.
TEST(ShapeInfo, ABoxShowsItsWholeTopologyOneLinePerShape)
{
    QStringList lines;
    QString title;
    // Installed before ShowShapeInfo, which returns only after this handler has closed the modal
    // window.
    auto answer = OnNextModal<ShapeInfoDlg>([&](ShapeInfoDlg& d) {
        title = d.windowTitle();
        lines = Control<QPlainTextEdit>(d, "text")->toPlainText().split('\n');
        ClickButton(d, "closeBtn");
    });
    ShowShapeInfo(BRepPrimAPI_MakeBox(10., 20., 30.).Shape());
    EXPECT_EQ(title, "3d object detailed info");
    ASSERT_EQ(lines.size(), 86);
    EXPECT_TRUE(lines[0].startsWith("SOLID with 1 SHELLS")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("    SHELL with 6 FACES")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("        FACE")) << lines[2].toStdString();
}

TEST(ShapeInfo, TheTextLosesOnlyItsWrapper)
{
    // The bracketed wrapper and its leading token go, and '&' splits the lines. The empty piece
    // after the last '&' is not kept, while indentation inside a line stays. Text without a
    // wrapper comes back as one line.
    EXPECT_EQ(ShapeInfoDlg::InfoLines("[G1 SOLID&    SHELL&]"), (QStringList{"SOLID", "    SHELL"}));
    EXPECT_EQ(ShapeInfoDlg::InfoLines("plain"), QStringList{"plain"});
}
