/*
 * Tests the parts of object snapping and polar tracking that need no view. SnapCandidateChooser
 * keeps the candidate nearest the cursor, in whole pixels, among those inside the view.
 * SearchSnapCandidates asks each detected entity for the lists of each enabled mode in a fixed
 * order and returns the winning point and its mode. Also covered: the modes' override keywords,
 * messages and labels, polar tracking onto rays about a base point in a UCS, and marker shapes and
 * label placement. A fake entity with fixed lists records which lists were asked for, so tests can
 * check the order and skipped modes.
 */
#include <gtest/gtest.h>

#include "interaction/QtPrinting.h"

#include "interaction/ObjectSnap.h"
#include "interaction/PolarTracking.h"
#include "interaction/SnapMarker.h"
#include "interaction/SnapModes.h"

#include <Standard_DomainError.hxx>

#include <QStringList>

#include <cmath>

namespace {

// A drawing object with fixed candidate lists that records which lists were asked.
class FakeSnapEntity : public VexlorDbObject {
public:
    // One fixed list per kind of candidate, returned as it is by the matching getter.
    PointList ends, mids, centres, nodes, inserts, quadrants, perpendiculars, tangents, nearest, crossings;
    // When set, GetNearest throws, and the search has to count that as no candidate.
    bool nearestFails = false;
    // Mutable because the getters are const. Each getter appends its short tag, so the list shows
    // the order of the calls.
    mutable QStringList asked;

    bool IsEntity() const override { return true; }
    PointList GetEndPoints() const override { return Log("end", ends); }
    PointList GetMidPoints() const override { return Log("mid", mids); }
    PointList GetCenters() const override { return Log("cen", centres); }
    PointList GetNodes() const override { return Log("nod", nodes); }
    PointList GetInsertionPoints() const override { return Log("ins", inserts); }
    PointList GetQuadrants(const gp_Ax3&) const override { return Log("qua", quadrants); }
    PointList GetPerpendiculars(const gp_Pnt&) const override { return Log("per", perpendiculars); }
    PointList GetTangents(const gp_Pnt&) const override { return Log("tan", tangents); }
    PointList GetIntersections(const VexlorDbObject&) const override { return Log("int", crossings); }
    PointList GetFaceIntersections(const VexlorDbObject&) const override { return Log("fint", {}); }
    PointList GetNearest(const gp_Pnt&, const gp_Dir&) const override
    {
        if (nearestFails)
            throw Standard_DomainError("parallel pick ray");
        return Log("nea", nearest);
    }

private:
    PointList Log(const char* what, const PointList& list) const
    {
        asked << what;
        return list;
    }
};

// Model (x, y) is pixel (x, y): distances compare directly.
QPoint RoundedPixel(const gp_Pnt& p) { return QPoint(int(std::lround(p.X())), int(std::lround(p.Y()))); }

// A view of 200 x 100 pixels.
SnapQuery Query(int mode, QPoint cursor)
{
    // base is left unset, so the modes that need a base point (perpendicular and tangent) are not
    // asked.
    SnapQuery q;
    q.mode = mode;
    q.cursor = cursor;
    q.viewSize = QSize(200, 100);
    q.toPixel = RoundedPixel;
    return q;
}

TEST(SnapCandidateChooser, FirstIsTakenTiesKeepTheEarlierAStrictlyNearerOneWins)
{
    // This chooser truncates to pixels instead of rounding.
    SnapCandidateChooser chooser(QPoint(0, 0), QSize(200, 200),
                                 [](const gp_Pnt& p) { return QPoint(int(p.X()), int(p.Y())); });
    EXPECT_FALSE(chooser.Offer({}));
    // The first point offered is taken however far away it is, here about 141 px.
    EXPECT_TRUE(chooser.Offer({gp_Pnt(100, 100, 0)}));  // far, but the first one
    // (3, 4) and (-4, 3) are both 5 px from the cursor and beat the 141 px point. Between the two,
    // the earlier one stays.
    EXPECT_TRUE(chooser.Offer({gp_Pnt(3, 4, 0), gp_Pnt(-4, 3, 7)}));
    EXPECT_EQ(chooser.Best().Z(), 0.);                    // the tie kept the earlier
    // (0, 5) and (5, 0) are also at 5 px, which is not strictly nearer, so Offer returns false.
    EXPECT_FALSE(chooser.Offer({gp_Pnt(0, 5, 1), gp_Pnt(5, 0, 2)}));
    // (4.9, 0.9) truncates to (4, 0), which is 4 px away, so it replaces the best.
    EXPECT_TRUE(chooser.Offer({gp_Pnt(4.9, 0.9, 3)}));   // whole pixels: (4, 0) is nearer
    EXPECT_EQ(chooser.Best().Z(), 3.);
}

TEST(SnapCandidateChooser, APointOutsideTheViewIsPassedOver)
{
    struct Case {
        gp_Pnt point;
        bool shown;
    };
    // A 200 × 100 view accepts x from 0 to 199 and y from 0 to 99. (200, 50) and (100, 100) lie
    // just outside. The Z values only tag each case in the failure message.
    const Case cases[] = {
        {gp_Pnt(0, 0, 1), true},     {gp_Pnt(199, 99, 2), true},   {gp_Pnt(-1, 50, 3), false},
        {gp_Pnt(200, 50, 4), false}, {gp_Pnt(100, -1, 5), false},  {gp_Pnt(100, 100, 6), false},
        {gp_Pnt(-870, 0, 7), false},
    };
    for (const Case& c : cases) {
        SnapCandidateChooser chooser(QPoint(100, 50), QSize(200, 100), RoundedPixel);
        EXPECT_EQ(chooser.Offer({c.point}), c.shown) << c.point.Z();
        EXPECT_EQ(chooser.HasBest(), c.shown) << c.point.Z();
    }
    // Far but shown, it beats a nearer one outside whatever their order.
    SnapCandidateChooser chooser(QPoint(190, 50), QSize(200, 100), RoundedPixel);
    // (203, 50) is only 13 px away but outside the view, so it is refused even as the first offer.
    // (0, 0), 190 px away but inside, is then taken, and (201, 50) at 11 px cannot replace it.
    EXPECT_FALSE(chooser.Offer({gp_Pnt(203, 50, 0)}));
    EXPECT_TRUE(chooser.Offer({gp_Pnt(0, 0, 0)}));
    EXPECT_FALSE(chooser.Offer({gp_Pnt(201, 50, 0)}));
    EXPECT_TRUE(chooser.Best().IsEqual(gp_Pnt(0, 0, 0), 1e-12));
}

TEST(SnapSearch, NearestCandidateOverAllModesAndItsMode)
{
    FakeSnapEntity line;
    line.ends = {gp_Pnt(0, 0, 0), gp_Pnt(100, 0, 0)};
    line.mids = {gp_Pnt(50, 0, 0)};
    const std::vector<const VexlorDbObject*> detected = {&line};

    // From (47, 3), the midpoint (50, 0) is about 4 px away and the end (0, 0) about 47 px, so
    // Midpoint wins. From (90, 3), the end (100, 0) is about 10 px away against 40 px for the
    // midpoint.
    SnapHit hit = SearchSnapCandidates(detected, Query(kSnapEndpoint | kSnapMidpoint, QPoint(47, 3)));
    EXPECT_EQ(hit.mode, kSnapMidpoint);
    EXPECT_TRUE(hit.point.IsEqual(gp_Pnt(50, 0, 0), 1e-12));
    hit = SearchSnapCandidates(detected, Query(kSnapEndpoint | kSnapMidpoint, QPoint(90, 3)));
    EXPECT_EQ(hit.mode, kSnapEndpoint);
    EXPECT_TRUE(hit.point.IsEqual(gp_Pnt(100, 0, 0), 1e-12));
    // No distance limit: the far end point of a detected line still wins.
    hit = SearchSnapCandidates(detected, Query(kSnapEndpoint, QPoint(60, 3)));
    EXPECT_EQ(hit.mode, kSnapEndpoint);
    EXPECT_TRUE(hit.point.IsEqual(gp_Pnt(100, 0, 0), 1e-12));
    // A mode that is off is not asked; nothing to offer gives mode 0.
    hit = SearchSnapCandidates(detected, Query(kSnapCenter, QPoint(50, 0)));
    EXPECT_EQ(hit.mode, 0);
    EXPECT_FALSE(hit.valid);
    // The four searches asked end+mid, end+mid, end and cen. Only enabled modes are asked,
    // endpoint before midpoint, and Nearest was never on.
    EXPECT_EQ(line.asked, QStringList({"end", "mid", "end", "mid", "end", "cen"}));
}

TEST(SnapSearch, ModesAreAskedInOrderAndBaseModesOnlyWithABase)
{
    FakeSnapEntity e;
    // 0x7ff sets the eleven low bits, every mode (2047 below). All lists are empty, so nothing is
    // accepted and Nearest is asked last.
    SnapQuery q = Query(0x7ff, QPoint(0, 0));
    SearchSnapCandidates({&e}, q);
    EXPECT_EQ(e.asked, QStringList({"end", "mid", "qua", "cen", "ins", "nod", "int", "fint", "nea"}));
    e.asked.clear();
    q.base = gp_Pnt(1, 1, 0);
    SearchSnapCandidates({&e}, q);
    // With a base set, perpendicular and tangent are asked between midpoint and quadrant.
    EXPECT_EQ(e.asked, QStringList({"end", "mid", "per", "tan", "qua", "cen", "ins", "nod", "int", "fint", "nea"}));
}

TEST(SnapSearch, NearestOnlyWhileNothingWasAccepted)
{
    FakeSnapEntity first, second;
    first.ends = {gp_Pnt(10, 0, 0)};
    second.nearest = {gp_Pnt(1, 0, 0)};
    // The endpoint (10, 0) is accepted, so neither entity is asked for Nearest, even though
    // second's (1, 0) would be nearer.
    SnapHit hit = SearchSnapCandidates({&first, &second}, Query(kSnapEndpoint | kSnapNearest, QPoint(0, 0)));
    EXPECT_EQ(hit.mode, kSnapEndpoint);
    EXPECT_FALSE(first.asked.contains("nea"));
    EXPECT_FALSE(second.asked.contains("nea"));

    // With only Nearest on, the point nearest to the pick ray is taken.
    first.asked.clear();
    first.nearest = {gp_Pnt(2, 0, 0)};
    hit = SearchSnapCandidates({&first}, Query(kSnapNearest, QPoint(0, 0)));
    EXPECT_EQ(hit.mode, kSnapNearest);
    EXPECT_TRUE(hit.point.IsEqual(gp_Pnt(2, 0, 0), 1e-12));
}

// Quadrants and centre of a circle beyond the view's edges offer nothing: Nearest
// is asked as when nothing else was found. One quadrant shown, however far, wins.
TEST(SnapSearch, CandidatesOutsideTheViewLeaveTheChoiceToNearest)
{
    // Radius 870 about (700, 700): its arc crosses the 200 x 100 view.
    FakeSnapEntity circle;
    // All four quadrants and the centre lie outside the 0–199 × 0–99 view, so nothing is accepted
    // and Nearest's (110, 61), 1.4 px away, wins.
    circle.quadrants = {gp_Pnt(1570, 700, 0), gp_Pnt(700, -170, 0), gp_Pnt(-170, 700, 0), gp_Pnt(700, 1570, 0)};
    circle.centres = {gp_Pnt(700, 700, 0)};
    circle.nearest = {gp_Pnt(110, 61, 0)};
    SnapHit hit = SearchSnapCandidates({&circle}, Query(0x7ff, QPoint(111, 60)));
    EXPECT_EQ(hit.mode, kSnapNearest);
    EXPECT_TRUE(hit.point.IsEqual(gp_Pnt(110, 61, 0), 1e-12));

    // (190, 5) is inside the view and about 96 px from (111, 60). It wins because Nearest is then
    // never asked.
    circle.quadrants[1] = gp_Pnt(190, 5, 0);
    circle.asked.clear();
    hit = SearchSnapCandidates({&circle}, Query(0x7ff, QPoint(111, 60)));
    EXPECT_EQ(hit.mode, kSnapQuadrant);
    EXPECT_TRUE(hit.point.IsEqual(gp_Pnt(190, 5, 0), 1e-12));
    EXPECT_FALSE(circle.asked.contains("nea"));
}

TEST(SnapSearch, IntersectionsWithEveryLaterEntityAndFailuresCountAsNothing)
{
    FakeSnapEntity a, b;
    a.crossings = {gp_Pnt(5, 5, 0)};
    a.ends = {gp_Pnt(40, 40, 0)};
    a.nearestFails = true;
    const SnapHit hit =
        SearchSnapCandidates({&a, &b}, Query(kSnapEndpoint | kSnapIntersection, QPoint(6, 6)));
    EXPECT_EQ(hit.mode, kSnapIntersection);
    EXPECT_TRUE(hit.point.IsEqual(gp_Pnt(5, 5, 0), 1e-12));
    EXPECT_EQ(a.asked.count("int"), 2);  // with itself and with b
    EXPECT_EQ(b.asked.count("int"), 1);  // with itself only

    FakeSnapEntity lone;
    lone.nearestFails = true;
    // The throw from GetNearest ends in no hit with mode 0 instead of leaving the search.
    EXPECT_EQ(SearchSnapCandidates({&lone}, Query(kSnapNearest, QPoint(0, 0))).mode, 0);
}

TEST(SnapModes, OverrideKeywordsMatchWholeWordsInAnyCase)
{
    struct Case {
        QString text;
        std::optional<int> mode;
    };
    // One optional leading underscore and any letter case are accepted, but only whole keywords:
    // "_EN", "ENDP", "__END" and "" match nothing. "NON" gives mode 0, which differs from nullopt
    // for an unknown word.
    const Case cases[] = {
        {"_end", kSnapEndpoint}, {"End", kSnapEndpoint}, {"_FINT", kSnapFaceIntersection},
        {"fint", kSnapFaceIntersection}, {"_NON", 0}, {"non", 0}, {"_per", kSnapPerpendicular},
        {"QUA", kSnapQuadrant}, {"_EN", std::nullopt}, {"ENDP", std::nullopt}, {"", std::nullopt},
        {"__END", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapOverrideMode(c.text), c.mode) << c.text.toStdString();
    // Mode 0 has no failure message. Face intersection shares the label "Intersection", and
    // tangent has no label.
    EXPECT_EQ(SnapFailureMessage(kSnapEndpoint), "endpoint not found");
    EXPECT_EQ(SnapFailureMessage(kSnapFaceIntersection), "face intersection not found");
    EXPECT_EQ(SnapFailureMessage(0), "");
    EXPECT_EQ(SnapLabel(kSnapNearest), "Nearest");
    EXPECT_EQ(SnapLabel(kSnapFaceIntersection), "Intersection");
    EXPECT_EQ(SnapLabel(kSnapTangent), "");
    int all = 0;
    // The union of all the modes' bits is 2047, so together they fill exactly the eleven low bits.
    for (const SnapModeInfo& info : SnapModes())
        all |= info.bit;
    EXPECT_EQ(all, 2047);
}

// ---------------------------------------------------------------- polar tracking

struct PolarCase {
    // Passed to PolarTrackPoint as the ray count asked for. PolarRayCount turns 8 into 8 rays 45°
    // apart and 6 or 0 into 4 rays 90° apart, so {6, 45} is not tracked but {6, 270} is.
    int quadrants;
    double angleDeg;  // of the cursor's direction from the base
    double offset;    // pixels off that direction, perpendicular
    bool tracked;
    double rayDeg;    // the ray the point lands on
};

TEST(PolarTracking, RaysWithinTheToleranceInTheUcs)
{
    const PolarCase cases[] = {
        {8, 45, 3, true, 45},    {8, 45, 8, false, 0},   {8, 135, -7, true, 135}, {8, 225, 2, true, 225},
        {4, 45, 3, false, 0},    {4, 90, 3, true, 90},   {4, 180, -5, true, 180}, {6, 45, 3, false, 0},
        {6, 270, 4, true, 270},  {8, 20, 0, false, 0},
    };
    // The second UCS sits at (3, 2, 1) with its X axis along world Y, so the angles have to be
    // measured on the UCS axes.
    const gp_Ax3 ucses[] = {gp_Ax3(), gp_Ax3(gp_Pnt(3, 2, 1), gp_Dir(0, 0, 1), gp_Dir(0, 1, 0))};
    for (const gp_Ax3& ucs : ucses) {
        // The base is offset from the UCS origin so that rays start at the base and not at the
        // origin.
        const gp_Pnt base = ucs.Location().Translated(gp_Vec(1, 1, 0));
        const gp_Vec x(ucs.XDirection()), y(ucs.YDirection());
        for (const PolarCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.quadrants << " rays, " << c.angleDeg << " deg, " << c.offset);
            const double a = c.angleDeg * M_PI / 180;
            const gp_Vec along = x * std::cos(a) + y * std::sin(a);
            const gp_Vec across = x * -std::sin(a) + y * std::cos(a);
            // The point lies 100 units along the chosen direction and offset units across it. The
            // tolerance is 15 / 2 = 7 (integer division): offsets up to 7 either side track and 8
            // does not. 20° is 34 px off the 0° ray at that distance, so it is not tracked.
            const gp_Pnt p = base.Translated(along * 100 + across * c.offset);
            const PolarTrackResult r =
                PolarTrackPoint(base, p, ucs, c.quadrants, 15 / 2, [](double d) { return int(d); });
            ASSERT_EQ(r.tracked, c.tracked);
            if (!r.tracked) {
                // An untracked point comes back unchanged.
                EXPECT_TRUE(r.point.IsEqual(p, 1e-12));
                continue;
            }
            const double ra = c.rayDeg * M_PI / 180;
            EXPECT_LT(r.point.Distance(base.Translated((x * std::cos(ra) + y * std::sin(ra)) * 100)), 1e-9);
            // The returned line passes through the tracked point.
            EXPECT_LT(r.line.Distance(r.point), 1e-9);
        }
    }
}

TEST(PolarTracking, TheFirstLineWithinToleranceWinsNotTheNearest)
{
    // 6 px off the X line, 2.8 px off the 45 degree line: the X line comes first.
    const PolarTrackResult r =
        PolarTrackPoint(gp_Pnt(0, 0, 0), gp_Pnt(10, 6, 0), gp_Ax3(), 8, 7, [](double d) { return int(d); });
    ASSERT_TRUE(r.tracked);
    EXPECT_TRUE(r.point.IsEqual(gp_Pnt(10, 0, 0), 1e-12));
    // A point on the base is never tracked.
    EXPECT_FALSE(PolarTrackPoint(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 5e-8), gp_Ax3(), 4, 7, [](double d) { return int(d); })
                     .tracked);
    EXPECT_EQ(PolarRayCount(8), 8);
    EXPECT_EQ(PolarRayCount(6), 4);
    EXPECT_EQ(PolarRayCount(0), 4);
}

// ---------------------------------------------------------------- marker and label

TEST(SnapMarker, SymbolsPerMode)
{
    // Endpoint has one filled shape starting at (-8, -8). Midpoint is an outline starting at (0,
    // -8), drawn 3 wide.
    EXPECT_EQ(SnapMarkerGeometry(kSnapEndpoint).fills.size(), 1u);
    EXPECT_EQ(SnapMarkerGeometry(kSnapEndpoint).fills[0].front(), QPointF(-8, -8));
    EXPECT_EQ(SnapMarkerGeometry(kSnapMidpoint).outlines[0].front(), QPointF(0, -8));
    EXPECT_EQ(SnapMarkerGeometry(kSnapMidpoint).lineWidth, 3.);
    EXPECT_EQ(SnapMarkerGeometry(kSnapCenter).outlines[0].size(), 9u);
    EXPECT_EQ(SnapMarkerGeometry(kSnapNode).crosses.size(), 2u);
    EXPECT_EQ(SnapMarkerGeometry(kSnapIntersection).outlines.size(), 2u);
    EXPECT_EQ(SnapMarkerGeometry(kSnapFaceIntersection).outlines.size(), 2u);
    EXPECT_EQ(SnapMarkerGeometry(kSnapQuadrant).fills[0].size(), 4u);
    EXPECT_EQ(SnapMarkerGeometry(kSnapPerpendicular).outlines.size(), 2u);
    // Mode 0, tangent and insertion have no marker.
    for (int mode : {0, int(kSnapTangent), int(kSnapInsertion)}) {
        const SnapMarkerShape s = SnapMarkerGeometry(mode);
        EXPECT_TRUE(s.fills.empty() && s.outlines.empty() && s.crosses.empty()) << mode;
    }
}

TEST(SnapMarker, LabelBoxFlipsAtTheRightAndBottomEdges)
{
    const QSize view(400, 300);
    // With text width 50 at (100, 100), the box is at the cursor plus 12 on each axis and measures
    // 56 × 18, that is 50 + 6 wide. When it flips right to left, x becomes 350 − 12 − 56 = 282.
    EXPECT_EQ(SnapLabelBox(QPoint(100, 100), 50, view), QRect(112, 112, 56, 18));
    EXPECT_EQ(SnapLabelBox(QPoint(350, 100), 50, view), QRect(282, 112, 56, 18));  // 350+50+18 > 400
    // 332 + 50 + 18 = 400 does not pass the right edge, so the box stays on the right.
    EXPECT_EQ(SnapLabelBox(QPoint(332, 100), 50, view), QRect(344, 112, 56, 18));  // exactly fits
    // 280 + 12 + 18 = 310 > 300, so the box goes above: 280 − 12 − 18 = 250.
    EXPECT_EQ(SnapLabelBox(QPoint(100, 280), 50, view), QRect(112, 250, 56, 18));
    // Both flips together: x 390 − 68 = 322 and y 290 − 30 = 260.
    EXPECT_EQ(SnapLabelBox(QPoint(390, 290), 50, view), QRect(322, 260, 56, 18));
}

}  // namespace
