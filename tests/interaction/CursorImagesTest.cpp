// The four cursor images drawn from the drafting settings' sizes.
#include <gtest/gtest.h>

#include "interaction/CursorImages.h"

namespace {

// True only for a fully opaque white pixel, so an edge pixel that is partly transparent or not
// pure white counts as not white.
bool White(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == qRgba(255, 255, 255, 255);
}

// Only the alpha channel is checked, so a pixel of any colour counts as clear when its alpha is
// zero.
bool Clear(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) == 0;
}

// The table rows hold imageSize = 2 * radius + 2, and radius is half the size rounded down, but
// never below 1. For example, size 15 gives radius 7 and a 16-pixel image, and size 16 gives
// radius 8 and an 18-pixel image.
struct PickboxCase {
    int size;
    int imageSize;
    int radius;
};

}  // namespace

class PickboxSizes : public testing::TestWithParam<PickboxCase> {};

TEST_P(PickboxSizes, CircleOfHalfTheSizeAroundTheCentre)
{
    const PickboxCase c = GetParam();
    const CursorImages images = CursorImages::Make(60, 15, c.size);
    const CursorImage& box = images.pickbox;
    ASSERT_EQ(box.image.size(), QSize(c.imageSize, c.imageSize));
    // With a side of 2r + 2 and the centre at r + 1, the circle spans pixels 1 through 2r + 1. For
    // r = 7 that is pixels 1 to 15, which leaves pixel 0 empty, as the corner check expects.
    const int centre = c.radius + 1;
    EXPECT_EQ(box.hotSpot, QPoint(centre, centre));
    // The pick tolerance handed out with the images equals the drawn circle's radius.
    EXPECT_EQ(images.pickTolerance, c.radius);
    // The circle's extreme points, and nothing at the centre or in the corners.
    EXPECT_TRUE(White(box.image, centre + c.radius, centre));
    EXPECT_TRUE(White(box.image, centre - c.radius, centre));
    EXPECT_TRUE(White(box.image, centre, centre + c.radius));
    EXPECT_TRUE(White(box.image, centre, centre - c.radius));
    EXPECT_TRUE(Clear(box.image, centre, centre));
    EXPECT_TRUE(Clear(box.image, 0, 0));
}

// The last four rows show that every size from 0 to 3 collapses to radius 1 and a 4-pixel image.
INSTANTIATE_TEST_SUITE_P(CursorImages, PickboxSizes,
                         testing::Values(PickboxCase{15, 16, 7}, PickboxCase{16, 18, 8}, PickboxCase{0, 4, 1},
                                         PickboxCase{1, 4, 1}, PickboxCase{2, 4, 1}, PickboxCase{3, 4, 1}));

TEST(CursorImages, CrosshairSpansTheCrossSize)
{
    const CursorImages images = CursorImages::Make(60, 15, 15);
    const CursorImage& cross = images.crosshair;
    ASSERT_EQ(cross.image.size(), QSize(60, 60));
    EXPECT_EQ(cross.hotSpot, QPoint(30, 30));
    EXPECT_TRUE(White(cross.image, 0, 30));
    EXPECT_TRUE(White(cross.image, 59, 30));
    EXPECT_TRUE(White(cross.image, 30, 0));
    EXPECT_TRUE(Clear(cross.image, 29, 29));
    EXPECT_EQ(cross.image.format(), QImage::Format_ARGB32);
}

TEST(CursorImages, ApertureBoxAroundTheCrosshair)
{
    // Here h is half the cross size (10) and a is half the aperture size (7). The box corners sit
    // at 10 - 7 = 3 and 10 + 7 = 17.
    const CursorImages images = CursorImages::Make(20, 15, 15);
    const CursorImage& aperture = images.crosshairAperture;
    ASSERT_EQ(aperture.image.size(), QSize(20, 20));  // h = max(7, 10)
    EXPECT_EQ(aperture.hotSpot, QPoint(10, 10));
    EXPECT_TRUE(White(aperture.image, 3, 3));    // corner (h - a, h - a)
    EXPECT_TRUE(White(aperture.image, 17, 17));  // corner (h + a, h + a)
    EXPECT_TRUE(White(aperture.image, 3, 12));   // left side
    EXPECT_TRUE(Clear(aperture.image, 2, 2));
}

TEST(CursorImages, ABigApertureOrPickboxWidensTheCombinedImages)
{
    // A cross size of 4 gives crosshair arms of 2. The aperture half 20 outgrows that, so h = 20.
    // The pickbox radius 20 sets the combined image's centre at k = 21. Between the arm end at 21
    // + 2 and the circle at 21 + 20, pixel 21 + 5 stays clear.
    const CursorImages images = CursorImages::Make(4, 40, 40);
    EXPECT_EQ(images.crosshairAperture.image.size(), QSize(40, 40));  // h = a = 20
    EXPECT_EQ(images.crosshairPickbox.image.size(), QSize(42, 42));   // k = p + 1 = 21
    EXPECT_EQ(images.crosshairPickbox.hotSpot, QPoint(21, 21));
    EXPECT_TRUE(White(images.crosshairPickbox.image, 21 + 20, 21));
    EXPECT_TRUE(White(images.crosshairPickbox.image, 21 + 2, 21));  // the short crosshair
    EXPECT_TRUE(Clear(images.crosshairPickbox.image, 21 + 5, 21));
}
