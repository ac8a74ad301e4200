/*
 * Checks that AppVersion splits text at dots into three pieces, each read like ScanInt, with
 * NullPiece for a piece that has no digits, and that versions compare in that order.
 * AppVersionList reads one version per line, and MaxVersion picks the highest allowed one under a
 * bound.
 */
#include <gtest/gtest.h>

#include "updater/AppVersion.h"

namespace {

struct ParseCase {
    const char* text;
    AppVersion expected;
    const char* printed;
};

TEST(AppVersion, ParsesPiecesTheWayTheFrameworkScansIntegers)
{
    const int null = AppVersion::NullPiece;
    // A fourth piece is ignored and empty text gives 0.0. Spaces and trailing letters are skipped
    // per piece, and 99999999999 clamps to 2147483647. Versions with a null piece skip the
    // ToString check.
    const ParseCase cases[] = {
        {"2.5", {2, 5, 0}, "2.5"},
        {"2.5.7", {2, 5, 7}, "2.5.7"},
        {"2.5.0.9", {2, 5, 0}, "2.5"},
        {"", {0, 0, 0}, "0.0"},
        {"1.x", {1, null, 0}, nullptr},
        {"1..2", {1, null, 2}, nullptr},
        {" 12abc.\t-3", {12, -3, 0}, "12.-3"},
        {"+4.99999999999", {4, 2147483647, 0}, "4.2147483647"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const AppVersion v(QString::fromLatin1(c.text));
        EXPECT_EQ(v, c.expected);
        if (c.printed) {
            EXPECT_EQ(v.ToString(), QLatin1String(c.printed));
        }
    }
    EXPECT_TRUE(AppVersion("").IsNull());
    // A null piece orders below 0, so 1.x is less than 1.0.
    EXPECT_TRUE(AppVersion("1.x") < AppVersion("1.0"));
    EXPECT_TRUE(AppVersion("1.2") <= AppVersion("1.2"));
    EXPECT_TRUE(AppVersion("1.2.1") > AppVersion("1.2"));
}

TEST(AppVersionList, ReadsLinesAndChoosesTheHighestAllowedVersion)
{
    const AppVersion bound("9999.9999.9999");
    const AppVersionList list("1.0\n1.2.4\n1.1\n");
    // With true, 1.2.4 is chosen. With false it is passed over, 1.1 wins, and a list holding only
    // 1.2.4 gives the null AppVersion().
    EXPECT_EQ(list.MaxVersion({}, bound, true), AppVersion(1, 2, 4));
    EXPECT_EQ(list.MaxVersion({}, bound, false), AppVersion(1, 1));
    // A bound of 0.9 lies below every entry, so the result is the null version.
    EXPECT_EQ(list.MaxVersion({}, AppVersion(0, 9), true), AppVersion());
    EXPECT_EQ(AppVersionList().MaxVersion({}, bound, true), AppVersion());
    EXPECT_EQ(AppVersionList("1.2.4\n").MaxVersion({}, bound, false), AppVersion());

    // CRLF endings are accepted and blank lines dropped, so two versions remain and ToString
    // writes plain newlines.
    const AppVersionList crlf("1.0\r\n\r\n1.1\r\n");
    ASSERT_EQ(crlf.GetCount(), 2);
    EXPECT_EQ(crlf.ToString(), "1.0\n1.1\n");
    EXPECT_EQ(AppVersionList("").GetCount(), 0);
    // Duplicate lines are kept as separate entries.
    EXPECT_EQ(AppVersionList("2.0\n2.0\n").GetCount(), 2);
}

}  // namespace
