/*
 * Checks the parsers that read typed coordinates and plain numbers, the reading of a whole typed
 * line for point, angle and distance requests, and the projection of a point onto a plane along
 * the UCS normal. Expected points are written in UCS coordinates and turned into world points with
 * InUcs. The grammar table runs under an identity UCS and under a UCS that is moved and turned, so
 * a result that ignores the UCS fails the turned instance. The same table runs again under a
 * German locale, which writes decimals with a comma, to show that a typed point is still read as
 * the decimal separator.
 */
#include <gtest/gtest.h>

#include "interaction/QtPrinting.h"

#include "common/TestUtil.h"
#include "interaction/KeywordSet.h"
#include "interaction/PointParser.h"
#include "interaction/SnapModes.h"
#include "interaction/TypedInput.h"

#include <gp_Ax2.hxx>

#include <cmath>

namespace {

// Multiplier from degrees to radians, so 30 * kDeg is pi/6.
constexpr double kDeg = M_PI / 180.;

// Coordinates in a UCS, as world points.
gp_Pnt InUcs(const gp_Ax3& ucs, double x, double y, double z)
{
    // Each coordinate scales the matching UCS axis (X, Y and the main direction as Z), and their
    // sum is added to the UCS origin.
    return ucs.Location().Translated(gp_Vec(ucs.XDirection()) * x + gp_Vec(ucs.YDirection()) * y +
                                     gp_Vec(ucs.Direction()) * z);
}

struct UcsCase {
    const char* name;
    gp_Ax3 ucs;
};

// The identity, and a UCS moved off the origin and turned about a skew axis.
std::vector<UcsCase> Ucses()
{
    // Origin (5,-3,2), main direction (1,1,1) and X direction (1,-1,0); the X direction is already
    // perpendicular to the main direction, because 1 - 1 + 0 = 0.
    gp_Ax3 turned(gp_Pnt(5, -3, 2), gp_Dir(1, 1, 1), gp_Dir(1, -1, 0));
    return {{"identity", gp_Ax3()}, {"rotated", turned}};
}

struct ParseCase {
    QString text;
    bool dragger;      // a cursor is known at UCS (3, 4, 0) from the base
    // Expected return of ParsePoint: 1 for a point, 0 for a blank line, 2 for a bare number when
    // no cursor gives a direction, and -1 for invalid text.
    int result;
    double x, y, z;    // expected, in the UCS relative to its origin
};

class ParsePointTable : public testing::TestWithParam<UcsCase> {
protected:
    void Check()
    {
        const gp_Ax3& ucs = GetParam().ucs;
        // A base away from the UCS origin keeps the relative "@" forms apart from the absolute
        // ones.
        const double bx = 1, by = 2, bz = 3;  // the base in the UCS
        // Horizontal part of a polar length of 10 at a 30 degree elevation, about 8.660; the
        // vertical part is 10 * sin 30 = 5, which is the bz + 5 of the matching case.
        const double h = 10 * std::cos(30 * kDeg);
        // Worked cases: "@-1,-2,-3" cancels the base and lands on the UCS origin, "@10<" reads an
        // empty angle as 0, "1 0,2" drops the inner blank and reads 10, and empty fields read 0.
        // With the cursor at (3,4) from the base, a length of 5, "25" gives base + (15,20) and
        // "-5" gives base - (3,4).
        const ParseCase cases[] = {
            {"10,20", false, 1, 10, 20, 0},
            {"10,20,30", false, 1, 10, 20, 30},
            {"-1.5,+2.25,.5", false, 1, -1.5, 2.25, 0.5},
            {"@5,0", false, 1, bx + 5, by, bz},
            {"@-1,-2,-3", false, 1, 0, 0, 0},
            {"@10<90", false, 1, bx, by + 10, bz},
            {"@10<45<30", false, 1, bx + h * std::cos(45 * kDeg), by + h * std::sin(45 * kDeg), bz + 5},
            {"@10<", false, 1, bx + 10, by, bz},
            {"@", false, 1, bx, by, bz},
            {" @ ", false, 1, bx, by, bz},
            {"1 0,2", false, 1, 10, 2, 0},
            {",5", false, 1, 0, 5, 0},
            {"1,,3", false, 1, 1, 0, 3},
            {",", false, 1, 0, 0, 0},
            {"", false, 0, 0, 0, 0},
            {"   ", false, 0, 0, 0, 0},
            {"25", true, 1, bx + 15, by + 20, bz},
            {"-5", true, 1, bx - 3, by - 4, bz},
            {"25", false, 2, 0, 0, 0},
            {"1,2,3,4", false, -1, 0, 0, 0},
            {"1,2,3,", false, -1, 0, 0, 0},
            {"1..2", false, -1, 0, 0, 0},
            {"10<45", false, -1, 0, 0, 0},
            {"@10,5<3", false, -1, 0, 0, 0},
            {"@10<45,3", false, -1, 0, 0, 0},
            {"@10<45<30<5", false, -1, 0, 0, 0},
            {"1+2", false, -1, 0, 0, 0},
            {"--1", false, -1, 0, 0, 0},
            {"@1@", false, -1, 0, 0, 0},
            {"1@", false, -1, 0, 0, 0},
            {"1e5", false, -1, 0, 0, 0},
            {"1;2", false, -1, 0, 0, 0},
            {"nan", false, -1, 0, 0, 0},
            {"1,2x", false, -1, 0, 0, 0},
            {QString(400, u'9') + ",1", false, -1, 0, 0, 0},  // too large for a double
        };
        for (const ParseCase& c : cases) {
            SCOPED_TRACE(c.text.toStdString());
            PointInputFrame frame;
            frame.ucs = ucs;
            frame.base = InUcs(ucs, bx, by, bz);
            if (c.dragger)
                frame.cursor = InUcs(ucs, bx + 3, by + 4, bz);
            // The point starts far from every expected value, so a point the parser never set
            // fails the distance check.
            gp_Pnt p(-99, -99, -99);
            // ASSERT stops the test at a wrong result code, before a point that means nothing is
            // compared.
            ASSERT_EQ(ParsePoint(c.text, frame, p), c.result);
            if (c.result == 1) {
                EXPECT_LT(p.Distance(InUcs(ucs, c.x, c.y, c.z)), 1e-9);
            }
        }
    }
};

TEST_P(ParsePointTable, ReadsTheGrammarInTheUcs)
{
    Check();
}

TEST_P(ParsePointTable, ReadsTheSameUnderAGermanLocale)
{
    // This instance is skipped where the locale cannot be set; the ParseNumber test below runs
    // under the locale without that check.
    ScopedGermanLocale german;
    if (!german.ok())
        GTEST_SKIP() << "no German locale installed";
    Check();
}

// The case name is the test-name suffix, so failures read as .../identity or .../rotated.
INSTANTIATE_TEST_SUITE_P(Ucs, ParsePointTable, testing::ValuesIn(Ucses()),
                         [](const testing::TestParamInfo<UcsCase>& info) { return std::string(info.param.name); });

TEST(ParsePoint, BareNumberFollowsTheAxisAndNeedsACursorAwayFromTheBase)
{
    // The main direction is world Z and the X direction is world Y, so the UCS Y axis is Z x X =
    // world -X.
    const gp_Ax3 ucs(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(0, 1, 0));  // X along world Y
    PointInputFrame frame;
    frame.ucs = ucs;
    frame.base = gp_Pnt(1, 1, 1);
    frame.cursor = gp_Pnt(1, 1, 5);
    // Axis 1 moves 7 along UCS X (world Y) and axis 2 moves 7 along UCS Y (world -X). Axis 0
    // follows the base-to-cursor direction, which points straight up, and so lands at the same
    // point as axis 3, along UCS Z.
    const gp_Pnt expected[] = {{1, 1, 8}, {1, 8, 1}, {-6, 1, 1}, {1, 1, 8}};
    for (int axis = 0; axis <= 3; ++axis) {
        frame.axis = axis;
        gp_Pnt p;
        ASSERT_EQ(ParsePoint("7", frame, p), 1) << axis;
        EXPECT_LT(p.Distance(expected[axis]), 1e-12) << axis;
    }
    // A cursor only 1e-8 from the base gives no usable direction, so the result is 2 even though
    // axis is still 3 from the loop.
    frame.cursor = gp_Pnt(1, 1, 1 + 1e-8);
    gp_Pnt p;
    EXPECT_EQ(ParsePoint("7", frame, p), 2);
}

TEST(ParseNumber, SignsDigitsOnePointAndBlanks)
{
    struct Case {
        QString text;
        int result;
        double value;
    };
    // Blanks are dropped, a single leading sign and at most one point are allowed, and "7." is
    // accepted while "." is not. Commas, exponents and "inf" are rejected, and a blank text
    // returns 0.
    const Case cases[] = {
        {"12.5", 1, 12.5}, {" 1 2 . 5 ", 1, 12.5}, {"+3", 1, 3}, {"-.25", 1, -0.25}, {"7.", 1, 7},
        {"", 0, 0},        {"  ", 0, 0},           {"1.2.3", -1, 0}, {"1-2", -1, 0}, {"-", -1, 0},
        {".", -1, 0},      {"1,2", -1, 0},         {"1e3", -1, 0},  {"inf", -1, 0},
    };
    ScopedGermanLocale german;
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_EQ(ParseNumber(c.text, v), c.result) << c.text.toStdString();
        if (c.result == 1) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text.toStdString();
        }
    }
}

TEST(AngleInput, UnitsAndDirections)
{
    struct Case {
        QString text;
        int units;
        double angle;  // radians, -pi..pi
    };
    // Units 0 reads degrees and 1 reads radians. Results wrap into -pi..pi, so 270 becomes -pi/2
    // and 360 becomes 0. A point answer gives the direction from the base, so "@0,5" is pi/2 and
    // "@-3,-3" is -3pi/4.
    const Case cases[] = {
        {"90", 0, M_PI / 2},  {"270", 0, -M_PI / 2}, {"360", 0, 0.},  {"-45", 0, -M_PI / 4},
        {"180", 0, M_PI},     {"1.5708", 1, 1.5708}, {"@0,5", 0, M_PI / 2}, {"@-3,-3", 0, -3 * M_PI / 4},
        {"@10<30", 0, M_PI / 6}, {"@2<0.5", 1, 0.5},
    };
    for (const UcsCase& u : Ucses()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(u.name) + " " + c.text.toStdString());
            PointInputFrame frame;
            frame.ucs = u.ucs;
            frame.base = InUcs(u.ucs, 2, 2, 0);
            frame.angularUnits = c.units;
            KeywordSet none;
            const TypedAnswer a = InterpretTypedLine(TypedRequest::Angle, c.text, QVariant(), none, frame);
            ASSERT_EQ(a.kind, TypedAnswer::Value);
            // Compared modulo 2pi, so 180 passes whether it comes back as pi or -pi.
            EXPECT_NEAR(std::remainder(a.value - c.angle, 2 * M_PI), 0., 1e-9);
            EXPECT_LE(std::fabs(a.value), M_PI);
        }
    }
    EXPECT_DOUBLE_EQ(ToRadians(180, 0), M_PI);
    EXPECT_DOUBLE_EQ(ToRadians(2, 1), 2);
    // A units code of 7 returns the value unchanged, as 1 does.
    EXPECT_DOUBLE_EQ(ToRadians(2, 7), 2);
}

TEST(AngleInput, APointOnTheBaseIsInvalid)
{
    PointInputFrame frame;
    frame.base = gp_Pnt(1, 1, 0);
    KeywordSet none;
    // Both texts name the base itself, a point at zero distance, so the direction has no angle.
    EXPECT_EQ(InterpretTypedLine(TypedRequest::Angle, "@", QVariant(), none, frame).kind, TypedAnswer::Invalid);
    EXPECT_EQ(InterpretTypedLine(TypedRequest::Angle, "1,1", QVariant(), none, frame).kind, TypedAnswer::Invalid);
}

TEST(TypedLine, PointRequestOrder)
{
    PointInputFrame frame;
    frame.base = gp_Pnt(1, 0, 0);
    // "cen" is both a keyword here and a snap-mode name, which lets the table show which one wins.
    KeywordSet keywords("Close,Undo,cen");
    struct Case {
        QString line;
        QVariant def;
        TypedAnswer::Kind kind;
    };
    // A line with an empty default is Empty, like no default. A default is read as if typed, so
    // "10,0,0" gives a point and "u" selects Undo. A leading underscore forces the snap reading,
    // and snap names are read without regard to case, as "nON" shows.
    const Case cases[] = {
        {"<ESC>", QVariant(), TypedAnswer::Cancel},
        {"", QVariant(), TypedAnswer::Empty},
        {"", QString(""), TypedAnswer::Empty},
        {"", QString("10,0,0"), TypedAnswer::Value},
        {"", QString("u"), TypedAnswer::Keyword},
        {"c", QVariant(), TypedAnswer::Ambiguous},
        {"CL", QVariant(), TypedAnswer::Keyword},
        {"closed", QVariant(), TypedAnswer::Invalid},  // longer than the keyword
        {"cen", QVariant(), TypedAnswer::Keyword},     // a keyword wins over the override
        {"_cen", QVariant(), TypedAnswer::SnapOverride},
        {"_END", QVariant(), TypedAnswer::SnapOverride},
        {"nON", QVariant(), TypedAnswer::SnapOverride},
        {"3,4", QVariant(), TypedAnswer::Value},
        {"25", QVariant(), TypedAnswer::Invalid},      // a bare number without a dragger
        {"1,2,3,4", QVariant(), TypedAnswer::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString() + " / " + c.def.toString().toStdString());
        const TypedAnswer a = InterpretTypedLine(TypedRequest::Point, c.line, c.def, keywords, frame);
        EXPECT_EQ(a.kind, c.kind);
    }
    const TypedAnswer def = InterpretTypedLine(TypedRequest::Point, "", QString("10,0,0"), keywords, frame);
    EXPECT_LT(def.point.Distance(gp_Pnt(10, 0, 0)), 1e-12);
    const TypedAnswer undo = InterpretTypedLine(TypedRequest::Point, "UND", QVariant(), keywords, frame);
    // The index counts from 0 in list order, and the keyword comes back in lower case.
    EXPECT_EQ(undo.keywordIndex, 1);
    EXPECT_EQ(undo.keyword, "undo");
    EXPECT_EQ(InterpretTypedLine(TypedRequest::Point, "c", QVariant(), keywords, frame).message,
              "CLose or CEn ?");
    EXPECT_EQ(InterpretTypedLine(TypedRequest::Point, "_cen", QVariant(), keywords, frame).snapMode, kSnapCenter);
}

TEST(TypedLine, DistanceRequestTakesANumberOrAFirstPoint)
{
    PointInputFrame frame;
    frame.base = gp_Pnt(1, 1, 0);
    // A bare number still reads as a distance here, whatever the cursor.
    frame.cursor = gp_Pnt(5, 5, 0);  // no bare-number point in a distance request
    KeywordSet none;
    TypedAnswer a = InterpretTypedLine(TypedRequest::Distance, "25", QVariant(), none, frame);
    EXPECT_EQ(a.kind, TypedAnswer::Value);
    EXPECT_DOUBLE_EQ(a.value, 25);
    // "@3,4" from the base (1,1,0) gives (4,5,0) as the first point of a two-point distance.
    a = InterpretTypedLine(TypedRequest::Distance, "@3,4", QVariant(), none, frame);
    EXPECT_EQ(a.kind, TypedAnswer::FirstPoint);
    EXPECT_LT(a.point.Distance(gp_Pnt(4, 5, 0)), 1e-12);
    a = InterpretTypedLine(TypedRequest::Distance, "", 0.1 + 0.2, none, frame);
    EXPECT_EQ(a.kind, TypedAnswer::Value);
    // 0.1 + 0.2 is not exactly 0.3, so exact equality shows that the default keeps its bits and is
    // not turned into rounded text.
    EXPECT_EQ(a.value, 0.1 + 0.2);  // the default reads back exactly
    a = InterpretTypedLine(TypedRequest::Distance, "", 1e20, none, frame);
    EXPECT_EQ(a.value, 1e20);
    EXPECT_EQ(InterpretTypedLine(TypedRequest::Distance, "_end", QVariant(), none, frame).kind,
              TypedAnswer::SnapOverride);
    EXPECT_EQ(InterpretTypedLine(TypedRequest::Distance, "x", QVariant(), none, frame).kind, TypedAnswer::Invalid);
}

TEST(IntersectAlongUcsNormal, MeetsThePlaneOrKeepsThePoint)
{
    const gp_Ax3 ucs;
    const gp_Ax3 tilted(gp_Pnt(0, 0, 5), gp_Dir(0, 1, 1));
    // The line runs along world Z from (1,2,-7) and meets the plane y + z = 5 where z = 5 - 2 = 3.
    const gp_Pnt p = IntersectAlongUcsNormal(ucs, gp_Pnt(1, 2, -7), tilted);
    EXPECT_LT(p.Distance(gp_Pnt(1, 2, 3)), 1e-9);
    // This plane's normal is world X, so the Z line through the point runs parallel to it and the
    // point comes back unchanged.
    const gp_Ax3 vertical(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0));
    EXPECT_LT(IntersectAlongUcsNormal(ucs, gp_Pnt(1, 2, 3), vertical).Distance(gp_Pnt(1, 2, 3)), 1e-12);
}

}  // namespace
