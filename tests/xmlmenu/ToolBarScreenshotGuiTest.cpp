// What a person sees of a floating toolbar and of the customisation editor,
// grabbed from the screen. DRAVON_SCREENSHOT_DIR names a folder to keep the
// pictures in for a look.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include "MenuHostTestUtil.h"
#include "common/PaintWait.h"
#include "common/PostedEvents.h"
#include "common/TestUtil.h"
#include "xmlmenu/XMLMenuEditor.h"
#include "xmlmenu/XMLToolBarFloating.h"

namespace {

// Maps the widget's top-left corner to global coordinates and grabs that rectangle from the whole
// primary screen. The picture therefore holds what is really on the screen there, not what the
// widget would render by itself.
QImage Grab(const QWidget& widget)
{
    const QRect r(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
}

// Without the variable nothing is written. QImage::save picks the format from the name's
// extension, so ".png" names give PNG files.
void Keep(const QImage& image, const QString& name)
{
    const QString dir = qEnvironmentVariable("DRAVON_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath(name));
}

// A 16×16 transparent icon holding a disc of the given colour with a black rim, drawn in the
// 13-pixel square from (1,1). Most of its pixels are the pure colour that CountNear looks for.
QImage Dot(QColor color)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setBrush(color);
    p.setPen(Qt::black);
    p.drawEllipse(1, 1, 13, 13);
    return image;
}

// Counts pixels whose red, green and blue differences from the colour add up to no more than the
// tolerance; alpha is not compared. For example, (200,10,10) against (230,0,0) scores 30+10+10 =
// 50, which counts at tolerance 60 but not at 40.
int CountNear(const QImage& image, QColor color, int tolerance = 40)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                    std::abs(c.blue() - color.blue()) <= tolerance)
                ++n;
        }
    return n;
}

class Screenshot : public testing::Test {
protected:
    void SetUp() override
    {
        // Nine custom commands, Cmd0 to Cmd8, give the floating "Dots" bar nine buttons whose hues
        // step by 40 from 0 to 320, so each button can be told apart by colour in a grab.
        host.SetCommands([](XMLCommands& c) {
            c.AddCallback("New", [] {});
            for (int i = 0; i < 9; ++i)
                c.AddCustom(QString("Cmd%1").arg(i), "x");
        });
        host.SetMenuBars([](XMLToolBars& bars) { bars.Add("Main", XMLToolBars::MenuBar().Add("New", "New")); });
        host.SetToolBars([](XMLToolBars& bars) {
            XMLToolBar dots = XMLToolBars::ToolBar(TOOLBAR_FLOATING, 900, 200);
            for (int i = 0; i < 9; ++i)
                dots.Add(QString("Cmd%1").arg(i), QString("Dot %1").arg(i), Dot(QColor::fromHsv(i * 40, 255, 230)));
            bars.Add("Dots", dots).Add("Draw", XMLToolBars::ToolBar(TOOLBAR_TOP, 0, 0).Add("New", "New").Add("Cmd0", "Zero"));
        });
        host.SetCentralWidget(&views);
        host.setGeometry(40, 40, 700, 500);
        host.show();
        // The floating bar's window is looked up only after the bar reports itself visible.
        ASSERT_TRUE(PumpUntil([&] { return host.isVisible() && host.GetToolBarCtrl("Dots")->isVisible(); }));
        // Both windows on the screen with their laid-out contents drawn.
        QWidget* floating = host.GetToolBarCtrl("Dots")->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, WindowWaitMs()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(floating, WindowWaitMs()));
        // Posted events run before the paints are awaited, so work that showing the windows left
        // queued is done first.
        ASSERT_TRUE(HandlePostedEvents());
        ASSERT_TRUE(WaitForPaint(host));
        ASSERT_TRUE(WaitForPaint(*floating));
    }

    XMLMenuHost host;
    // The plain label is the host's central widget, the area between the docks.
    QLabel views{"views"};
};

}  // namespace

TEST_F(Screenshot, FloatingToolbarShowsItsCaptionAndASquareBlockOfButtons)
{
    // The cast gives null, and the test stops, if the bar's float window is not an
    // XMLToolBarFloating.
    auto* window = dynamic_cast<XMLToolBarFloating*>(host.GetToolBarCtrl("Dots")->GetFloatWindow());
    ASSERT_TRUE(window);
    const QImage image = Grab(*window);
    Keep(image, "floating-toolbar.png");
    Keep(Grab(host), "host-with-docks.png");
    // The caption strip across the top, the close box at its right end.
    const QColor caption = window->palette().color(QPalette::Dark);
    // Pixel (2,2) lies in the caption strip. The close box's left edge at its vertical centre must
    // differ from it, which shows that the box is drawn over the strip.
    EXPECT_EQ(image.pixel(2, 2), caption.rgb());
    EXPECT_NE(image.pixel(window->CloseBoxRect().left(), window->CloseBoxRect().center().y()), caption.rgb());
    // Every dot shows, in a block that is no strip.
    const QRect block = host.GetToolBarCtrl("Dots")->geometry();
    EXPECT_LE(block.height(), 3 * block.width());
    EXPECT_LE(block.width(), 3 * block.height());
    // Each hue must have more than ten pixels within tolerance 60 inside the bar's block.
    for (int i = 0; i < 9; ++i)
        EXPECT_GT(CountNear(image.copy(block), QColor::fromHsv(i * 40, 255, 230), 60), 10) << i;
}

TEST_F(Screenshot, EditorShowsTheCommandListBesideTheBars)
{
    XMLMenuEditor editor(&host);
    editor.move(100, 100);
    editor.show();
    ASSERT_TRUE(PumpUntil([&] { return editor.isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor, WindowWaitMs()));
    ASSERT_TRUE(HandlePostedEvents());
    ASSERT_TRUE(WaitForPaint(editor));
    const QImage image = Grab(editor);
    Keep(image, "customize.png");
    // The built-in command's name in dark red within the command list.
    const QRect list(editor.CommandList().mapTo(&editor, QPoint(0, 0)), editor.CommandList().size());
    EXPECT_GT(CountNear(image.copy(list), QColor(128, 0, 0), 60), 5);
}
