/*
 * Round-trips points, directions, axis systems and 2-D kernel curves through their XML forms and
 * checks which inputs the readers reject. Store and Load wrap a single value as element v under
 * root R, and RoundTrip chains them. ExpectSameCurve compares a curve with its read-back copy by
 * type, parameter range and sampled points. kCurves lists one instance per curve shape, shared by
 * the list check and the single-curve loop. Reading is exercised both through LoadFromXml, which
 * reports failure as false, and through ReadCurve, which lets the reader's XmlError escape.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <GCE2d_MakeArcOfCircle.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_Hyperbola.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_OffsetCurve.hxx>
#include <Geom2d_Parabola.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Precision.hxx>

#include "common/TestUtil.h"
#include "database/GeomXml.h"

namespace {

// Writes the value as element "v" under a root, then reads it into `back`.
template <class T>
QByteArray Store(T value)
{
    return StoreAsXml("R", [&](XmlIO& io) { XmlizeRequired(io, "v", value); });
}

template <class T>
bool Load(const QByteArray& text, T& back)
{
    // XmlizeRequired makes a missing v a failure, so Load returns false instead of leaving back at
    // its default.
    return LoadFromXml(text, "R", [&](XmlIO& io) { XmlizeRequired(io, "v", back); });
}

template <class T>
T RoundTrip(T value)
{
    T back{};
    QByteArray text = Store(value);
    // A failed load is reported with the written text, and back is still returned so the caller's
    // own checks run.
    EXPECT_TRUE(Load(text, back)) << text.constData();
    return back;
}

std::vector<double> SampleParameters(const Handle(Geom2d_Curve)& c)
{
    // Nine evenly spaced parameters from first to last in eighths; a range [0, 8] gives 0, 1, …,
    // 8.
    double f = c->FirstParameter(), l = c->LastParameter();
    // Unbounded curves such as lines, parabolas and hyperbolas are sampled on [-3, 3] instead of
    // their infinite range.
    if (Precision::IsInfinite(f) || Precision::IsInfinite(l)) {
        f = -3;
        l = 3;
    }
    std::vector<double> u;
    for (int i = 0; i <= 8; ++i)
        u.push_back(f + (l - f) * i / 8);
    return u;
}

void ExpectSameCurve(const Handle(Geom2d_Curve)& a, const Handle(Geom2d_Curve)& b)
{
    ASSERT_FALSE(b.IsNull());
    // The concrete kernel type must match, so a trimmed curve cannot come back as its basis or as
    // some other curve type.
    EXPECT_EQ(std::string(a->DynamicType()->Name()), std::string(b->DynamicType()->Name()));
    // Bounds within 1e-15 and points within 1e-12 mean the stored numbers must come back
    // essentially unchanged.
    EXPECT_NEAR(a->FirstParameter(), b->FirstParameter(), 1e-15);
    EXPECT_NEAR(a->LastParameter(), b->LastParameter(), 1e-15);
    for (double u : SampleParameters(a))
        EXPECT_LT(a->Value(u).Distance(b->Value(u)), 1e-12) << "u = " << u;
}

Handle(Geom2d_Curve) OffsetEllipse()
{
    // Offset at distance 0.5 from an ellipse with radii 3 and 1 whose X axis points along (3,4),
    // that is (0.6,0.8) once normalised.
    return new Geom2d_OffsetCurve(new Geom2d_Ellipse(gp_Ax22d(gp_Pnt2d(1, 2), gp_Dir2d(3, 4)), 3, 1), 0.5);
}

// A left-handed axis system: Y = -(X turned by +90°).
const gp_Ax22d kLeftHanded(gp_Pnt2d(-1, 0.25), gp_Dir2d(0, 1), Standard_False);

// A named factory, so each use builds a fresh curve for the list check and for the single-curve
// loop.
struct CurveCase {
    const char* name;
    std::function<Handle(Geom2d_Curve)()> make;
};

// One case per curve shape, including a left-handed circle, a zero radius, coordinates 1e-300 and
// 1e300, the inexact 1/3, and trimmed curves over offset ones.
const CurveCase kCurves[] = {
    {"circle", [] { return Handle(Geom2d_Curve)(new Geom2d_Circle(gp_Ax22d(gp_Pnt2d(0.1, -2), gp_Dir2d(1, 0)), 1.5)); }},
    {"clockwise circle", [] { return Handle(Geom2d_Curve)(new Geom2d_Circle(kLeftHanded, 2)); }},
    {"zero circle", [] { return Handle(Geom2d_Curve)(new Geom2d_Circle(gp_Ax22d(), 0)); }},
    {"ellipse", [] { return Handle(Geom2d_Curve)(new Geom2d_Ellipse(gp_Ax22d(gp_Pnt2d(1, 1), gp_Dir2d(1, 1)), 4, 2)); }},
    {"hyperbola", [] { return Handle(Geom2d_Curve)(new Geom2d_Hyperbola(kLeftHanded, 3, 1)); }},
    {"parabola", [] { return Handle(Geom2d_Curve)(new Geom2d_Parabola(gp_Ax22d(gp_Pnt2d(0, 1), gp_Dir2d(0, 1)), 0.75)); }},
    {"line", [] { return Handle(Geom2d_Curve)(new Geom2d_Line(gp_Pnt2d(1e-300, 1e300), gp_Dir2d(-3, 4))); }},
    {"offset ellipse", [] { return OffsetEllipse(); }},
    {"segment", [] { return Handle(Geom2d_Curve)(GCE2d_MakeSegment(gp_Pnt2d(0, 0), gp_Pnt2d(1.0 / 3, 10)).Value()); }},
    {"clockwise arc",
     [] {
         // The arc through (0,1), (√½,√½) and (1,0) runs clockwise; its copy must give the same
         // points at the same parameters.
         return Handle(Geom2d_Curve)(
             GCE2d_MakeArcOfCircle(gp_Pnt2d(0, 1), gp_Pnt2d(std::sqrt(0.5), std::sqrt(0.5)), gp_Pnt2d(1, 0)).Value());
     }},
    {"elliptical arc", [] { return Handle(Geom2d_Curve)(new Geom2d_TrimmedCurve(OffsetEllipse(), 2.5, 7)); }},
    {"offset of a trimmed ellipse, trimmed",
     [] {
         // A trimmed curve over a negative offset of a trimmed ellipse, nesting three curve kinds
         // in one value.
         Handle(Geom2d_Curve) arc =
             new Geom2d_TrimmedCurve(new Geom2d_Ellipse(gp_Ax22d(gp_Pnt2d(1, 2), gp_Dir2d(1, 1)), 3, 1), 0.3, 2.5);
         return Handle(Geom2d_Curve)(new Geom2d_TrimmedCurve(new Geom2d_OffsetCurve(arc, -0.25), 0.5, 2));
     }},
};

}  // namespace

// Every value form, written and read back.
TEST(GeomXml, RoundTripTable)
{
    // Each named check covers one value type; the names feed SCOPED_TRACE so a failure shows which
    // one.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"point",
         [] {
             // Compared with zero tolerance, so 12345678.901234567 and -1e-300 must be written
             // with enough digits to read back bit for bit.
             gp_Pnt p(0.1, -1e-300, 12345678.901234567);
             EXPECT_TRUE(RoundTrip(p).IsEqual(p, 0));
         }},
        {"direction",
         [] {
             gp_Dir d(1, 2, 3);
             // Directions allow 1e-15 because the reader normalises them, which can change the
             // last bits.
             EXPECT_TRUE(RoundTrip(d).IsEqual(d, 1e-15));
         }},
        {"2-D point",
         [] {
             gp_Pnt2d p(1.0 / 3, -2.5e-17);
             EXPECT_TRUE(RoundTrip(p).IsEqual(p, 0));
         }},
        {"2-D direction",
         [] {
             gp_Dir2d d(-1, 7);
             EXPECT_TRUE(RoundTrip(d).IsEqual(d, 1e-15));
         }},
        {"plane",
         [] {
             gp_Ax3 a(gp_Pnt(1, 2, 3), gp_Dir(1, 1, 1), gp_Dir(1, -1, 0));
             gp_Ax3 b = RoundTrip(a);
             EXPECT_TRUE(b.Location().IsEqual(a.Location(), 0));
             EXPECT_TRUE(b.Direction().IsEqual(a.Direction(), 1e-15));
             EXPECT_TRUE(b.XDirection().IsEqual(a.XDirection(), 1e-15));
             EXPECT_TRUE(b.YDirection().IsEqual(a.YDirection(), 1e-15));
             // A gp_Ax3 built from a normal and an X direction is right-handed, and Direct()
             // checks that the copy is too.
             EXPECT_TRUE(b.Direct());
         }},
        {"right-handed 2-D axes",
         [] {
             gp_Ax22d a(gp_Pnt2d(1, 2), gp_Dir2d(1, 1), Standard_True);
             gp_Ax22d b = RoundTrip(a);
             EXPECT_TRUE(b.Location().IsEqual(a.Location(), 0));
             EXPECT_TRUE(b.XDirection().IsEqual(a.XDirection(), 1e-15));
             EXPECT_TRUE(b.YDirection().IsEqual(a.YDirection(), 1e-15));
         }},
        {"left-handed 2-D axes",
         [] {
             gp_Ax22d b = RoundTrip(kLeftHanded);
             EXPECT_TRUE(b.XDirection().IsEqual(kLeftHanded.XDirection(), 1e-15));
             EXPECT_TRUE(b.YDirection().IsEqual(kLeftHanded.YDirection(), 1e-15));
             // A negative cross product of X by Y shows that the left-handed sense survived
             // storage.
             EXPECT_LT(b.XDirection().Crossed(b.YDirection()), 0);
         }},
        {"list of curves",
         [] {
             std::vector<Handle(Geom2d_Curve)> list;
             for (const CurveCase& c : kCurves)
                 list.push_back(c.make());
             // All curves go through a single list value here; each is also round-tripped alone in
             // the loop below.
             std::vector<Handle(Geom2d_Curve)> back = RoundTrip(list);
             ASSERT_EQ(back.size(), list.size());
             for (size_t i = 0; i < list.size(); ++i)
                 ExpectSameCurve(list[i], back[i]);
         }},
        {"empty list of curves", [] { EXPECT_TRUE(RoundTrip(std::vector<Handle(Geom2d_Curve)>()).empty()); }},
    };
    for (const auto& [name, check] : cases) {
        SCOPED_TRACE(name);
        check();
    }
    // Repeats each curve as a single value, outside any list.
    for (const CurveCase& c : kCurves) {
        SCOPED_TRACE(c.name);
        Handle(Geom2d_Curve) curve = c.make();
        ExpectSameCurve(curve, RoundTrip(curve));
    }
}

TEST(GeomXml, WrittenForm)
{
    // A circle of radius 0.5 centred at (1,2), trimmed to parameters 0.25 to 1.5, so the text
    // shows two curve levels.
    Handle(Geom2d_Curve) arc = new Geom2d_TrimmedCurve(
        new Geom2d_Circle(gp_Ax22d(gp_Pnt2d(1, 2), gp_Dir2d(1, 0)), 0.5), 0.25, 1.5);
    // Elements are named after the kernel class, the basis sits under BasisCurve, and numbers
    // print in shortest form, such as 0.5 as "0.5".
    QByteArray text = StoreAsXml("R", [&](XmlIO& io) { io("Curve", arc); });
    const char* expected =
        "<R>\n"
        "\t<Curve>\n"
        "\t\t<Geom2d_TrimmedCurve>\n"
        "\t\t\t<BasisCurve>\n"
        "\t\t\t\t<Geom2d_Circle>\n"
        "\t\t\t\t\t<Location>\n"
        "\t\t\t\t\t\t<p x=\"1\" y=\"2\" />\n"
        "\t\t\t\t\t\t<vx x=\"1\" y=\"0\" />\n"
        "\t\t\t\t\t\t<vy x=\"0\" y=\"1\" />\n"
        "\t\t\t\t\t</Location>\n"
        "\t\t\t\t\t<Radius value=\"0.5\" />\n"
        "\t\t\t\t</Geom2d_Circle>\n"
        "\t\t\t</BasisCurve>\n"
        "\t\t\t<StartParameter value=\"0.25\" />\n"
        "\t\t\t<EndParameter value=\"1.5\" />\n"
        "\t\t</Geom2d_TrimmedCurve>\n"
        "\t</Curve>\n"
        "</R>\n";
    // Only the tail is compared, so whatever the writer emits before <R> does not matter;
    // indentation is one tab per level.
    EXPECT_TRUE(text.endsWith(expected)) << text.constData();

    gp_Ax3 plane(gp_Pnt(1, 2, 3), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
    // A 3-D plane is written as origin p, normal n and X direction vx only, so its Y direction is
    // derived from n and vx when read.
    text = StoreAsXml("R", [&](XmlIO& io) { io("Location", plane); });
    EXPECT_TRUE(text.contains("<Location>\n\t\t<p x=\"1\" y=\"2\" z=\"3\" />\n\t\t<n x=\"0\" y=\"0\" z=\"1\" />\n"
                              "\t\t<vx x=\"1\" y=\"0\" z=\"0\" />\n\t</Location>"))
        << text.constData();
}

TEST(GeomXml, DirectionsAreNormalisedWhenRead)
{
    gp_Dir d;
    ASSERT_TRUE(Load(QByteArray("<R><v x=\"3\" y=\"0\" z=\"4\"/></R>"), d));
    // (3,0,4) has length 5, so it reads as (0.6, 0, 0.8).
    EXPECT_TRUE(d.IsEqual(gp_Dir(0.6, 0, 0.8), 1e-15));
    // Components that would overflow a plain length.
    ASSERT_TRUE(Load(QByteArray("<R><v x=\"1e308\" y=\"1e308\" z=\"0\"/></R>"), d));
    // Squaring 1e308 would overflow a double, yet the result must be the unit vector along
    // (1,1,0).
    EXPECT_TRUE(d.IsEqual(gp_Dir(1, 1, 0), 1e-15));
    gp_Dir2d d2;
    ASSERT_TRUE(Load(QByteArray("<R><v x=\"0\" y=\"-1e-300\"/></R>"), d2));
    // A length of 1e-300 is still accepted and becomes (0,-1).
    EXPECT_TRUE(d2.IsEqual(gp_Dir2d(0, -1), 1e-15));
}

namespace {

// A unit circle at the origin in the smallest accepted form, with single-quoted attributes.
const char* const kCircle = "<Geom2d_Circle><Location><p x='0' y='0'/><vx x='1' y='0'/><vy x='0' y='1'/></Location>"
                            "<Radius value='1'/></Geom2d_Circle>";

std::string Nested(int levels)
{
    // Wraps the circle in levels offset curves of 0.1 each; Nested(0) is the bare circle and
    // Nested(2) has two offset layers around it.
    std::string s = kCircle;
    for (int i = 0; i < levels; ++i)
        s = "<Geom2d_OffsetCurve><BasisCurve>" + s + "</BasisCurve><Offset value='0.1'/></Geom2d_OffsetCurve>";
    return s;
}

// Reads <Curve> of <R>: throws what the reader throws.
void ReadCurve(const std::string& inner)
{
    std::string text = "<R><Curve>" + inner + "</Curve></R>";
    // Parses with pugixml directly instead of through LoadFromXml, so an XmlError from the curve
    // reader reaches the caller.
    pugi::xml_document doc;
    // An ASSERT in a void helper only returns from the helper, so the caller's EXPECT_THROW then
    // sees no exception.
    ASSERT_TRUE(doc.load_string(text.c_str())) << text;
    XmlIO io(doc.child("R"), true);
    Handle(Geom2d_Curve) curve;
    XmlizeRequired(io, "Curve", curve);
    // Reached only when reading succeeded; the curve must then be set.
    EXPECT_FALSE(curve.IsNull());
}

}  // namespace

TEST(GeomXml, NestingWithinTheLimitIsRead)
{
    // Exactly kMaxCurveNesting offset levels around the circle must still read; the next test
    // shows that one more fails.
    EXPECT_NO_THROW(ReadCurve(Nested(kMaxCurveNesting)));
}

// Each bad input must fail with XmlError: not succeed, not a kernel exception.
TEST(GeomXml, HostileCurvesFailCleanly)
{
    // Right-handed unit axes at the origin, shared by the builders below, so each case spoils only
    // the value it names.
    const std::string ax = "<p x='0' y='0'/><vx x='1' y='0'/><vy x='0' y='1'/>";
    // Builds ellipse text with the given radii, letting cases pass values that are out of range or
    // not numbers at all.
    auto ellipse = [&](const std::string& minor, const std::string& major) {
        return "<Geom2d_Ellipse><MajorAxis>" + ax + "</MajorAxis><MinorRadius value='" + minor +
               "'/><MajorRadius value='" + major + "'/></Geom2d_Ellipse>";
    };
    auto circle = [&](const std::string& radius) {
        return "<Geom2d_Circle><Location>" + ax + "</Location><Radius value='" + radius + "'/></Geom2d_Circle>";
    };
    auto trimmed = [&](const std::string& basis, const std::string& u1, const std::string& u2) {
        return "<Geom2d_TrimmedCurve><BasisCurve>" + basis + "</BasisCurve><StartParameter value='" + u1 +
               "'/><EndParameter value='" + u2 + "'/></Geom2d_TrimmedCurve>";
    };
    // A bounded basis: the offset of a segment (a trimmed basis would be replaced
    // by its own, unbounded, basis).
    const std::string offsetSegment =
        "<Geom2d_OffsetCurve><BasisCurve>" +
        trimmed("<Geom2d_Line><Location x='0' y='0'/><Direction x='1' y='0'/></Geom2d_Line>", "0", "1") +
        "</BasisCurve><Offset value='1'/></Geom2d_OffsetCurve>";
    // 100000 trimmed curves around a circle: the depth limit must stop trimmed nesting too, not
    // only the offsets Nested builds.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<Geom2d_TrimmedCurve><BasisCurve>";
    deep += kCircle;
    for (int i = 0; i < 100000; ++i)
        deep += "</BasisCurve></Geom2d_TrimmedCurve>";

    // Each case breaks one thing: a zero or subnormal direction, equal or out-of-range trim
    // parameters, a missing element, radii that are negative, too small, unordered or not finite
    // numbers, an unknown element, or nesting past the limit.
    const std::pair<const char*, std::string> cases[] = {
        {"zero line direction", "<Geom2d_Line><Location x='0' y='0'/><Direction x='0' y='0'/></Geom2d_Line>"},
        {"tiny line direction", "<Geom2d_Line><Location x='0' y='0'/><Direction x='0' y='1e-320'/></Geom2d_Line>"},
        {"zero X direction of the axes",
         "<Geom2d_Circle><Location><p x='0' y='0'/><vx x='0' y='0'/><vy x='0' y='1'/></Location>"
         "<Radius value='1'/></Geom2d_Circle>"},
        {"trimmed with equal parameters", trimmed(kCircle, "1", "1")},
        {"trimmed outside a bounded basis", trimmed(offsetSegment, "5", "6")},
        {"trimmed without basis", "<Geom2d_TrimmedCurve><StartParameter value='0'/><EndParameter value='1'/>"
                                  "</Geom2d_TrimmedCurve>"},
        {"trimmed without a parameter", "<Geom2d_TrimmedCurve><BasisCurve>" + std::string(kCircle) +
                                            "</BasisCurve><StartParameter value='0'/></Geom2d_TrimmedCurve>"},
        {"flat ellipse", ellipse("1e-7", "2")},
        {"ellipse without minor radius", ellipse("0", "2")},
        {"ellipse with major < minor", ellipse("2", "1")},
        {"ellipse with negative radii", ellipse("-1", "-2")},
        {"negative radius", circle("-1")},
        {"empty radius", circle("")},
        {"radius not a number", circle("abc")},
        {"radius with a decimal comma", circle("1,5")},
        {"radius NaN", circle("nan")},
        {"radius ?", circle("?")},
        {"radius infinite", circle("inf")},
        {"radius overflowing", circle("1e999")},
        {"circle without radius", "<Geom2d_Circle><Location>" + ax + "</Location></Geom2d_Circle>"},
        {"circle without axes", "<Geom2d_Circle><Radius value='1'/></Geom2d_Circle>"},
        {"axes point without y", "<Geom2d_Circle><Location><p x='0'/><vx x='1' y='0'/><vy x='0' y='1'/>"
                                 "</Location><Radius value='1'/></Geom2d_Circle>"},
        {"negative focal", "<Geom2d_Parabola><MirrorAxis>" + ax + "</MirrorAxis><Focal value='-1'/></Geom2d_Parabola>"},
        {"negative hyperbola radius", "<Geom2d_Hyperbola><MajorAxis>" + ax + "</MajorAxis><MinorRadius value='-1'/>"
                                      "<MajorRadius value='2'/></Geom2d_Hyperbola>"},
        {"unknown kernel curve", "<Geom2d_BSplineCurve><Poles/></Geom2d_BSplineCurve>"},
        {"unknown tag", "<Foo/>"},
        {"no curve", ""},
        {"text instead of a curve", "Geom2d_Circle"},
        {"offset over an unknown curve",
         "<Geom2d_OffsetCurve><BasisCurve><Foo/></BasisCurve><Offset value='1'/></Geom2d_OffsetCurve>"},
        {"offset over an empty basis", "<Geom2d_OffsetCurve><BasisCurve/><Offset value='1'/></Geom2d_OffsetCurve>"},
        {"offset over a flat ellipse",
         "<Geom2d_OffsetCurve><BasisCurve>" + ellipse("0", "2") + "</BasisCurve><Offset value='1'/></Geom2d_OffsetCurve>"},
        {"nesting one level too deep", Nested(kMaxCurveNesting + 1)},
        {"nesting 100000 levels deep", deep},
    };
    for (const auto& [name, inner] : cases) {
        SCOPED_TRACE(name);
        // The direct reader must throw XmlError, not another exception type, and must not return a
        // curve.
        EXPECT_THROW(ReadCurve(inner), XmlError);
        // And through the whole-document loader: a failed load, nothing else.
        Handle(Geom2d_Curve) curve;
        std::string text = "<R><Curve>" + inner + "</Curve></R>";
        // The same text through LoadFromXml must make it return false; a throw escaping it would
        // fail the test.
        EXPECT_FALSE(LoadFromXml(QByteArray::fromStdString(text), "R",
                                 [&](XmlIO& io) { XmlizeRequired(io, "Curve", curve); }));
    }
}

TEST(GeomXml, HostileValuesFailCleanly)
{
    // Readers keyed by name; each case below names the reader it feeds.
    const std::pair<const char*, std::function<bool(const QByteArray&)>> readers[] = {
        {"point", [](const QByteArray& t) { gp_Pnt v; return Load(t, v); }},
        {"direction", [](const QByteArray& t) { gp_Dir v; return Load(t, v); }},
        {"2-D direction", [](const QByteArray& t) { gp_Dir2d v; return Load(t, v); }},
        {"plane", [](const QByteArray& t) { gp_Ax3 v; return Load(t, v); }},
        {"curve list", [](const QByteArray& t) { std::vector<Handle(Geom2d_Curve)> v; return Load(t, v); }},
    };
    // Bad values per type: a point missing z, with z NaN, or absent; zero, empty or subnormal
    // directions; planes with vx along the normal, a zero normal or no vx; a curve list whose
    // second element is unknown, which must fail the whole list.
    const std::pair<const char*, QByteArray> cases[] = {
        {"point", "<R><v x='1' y='2'/></R>"},
        {"point", "<R><v x='1' y='2' z='NaN'/></R>"},
        {"point", "<R/>"},
        {"direction", "<R><v x='0' y='0' z='0'/></R>"},
        {"direction", "<R><v x='0' y='0' z=''/></R>"},
        {"direction", "<R><v x='-0' y='1e-320' z='0'/></R>"},
        {"2-D direction", "<R><v x='0' y='0'/></R>"},
        {"plane", "<R><v><p x='0' y='0' z='0'/><n x='0' y='0' z='1'/><vx x='0' y='0' z='2'/></v></R>"},
        {"plane", "<R><v><p x='0' y='0' z='0'/><n x='0' y='0' z='0'/><vx x='1' y='0' z='0'/></v></R>"},
        {"plane", "<R><v><p x='0' y='0' z='0'/><n x='0' y='0' z='1'/></v></R>"},
        {"curve list", "<R><v><Geom2d_Circle><Location><p x='0' y='0'/><vx x='1' y='0'/><vy x='0' y='1'/>"
                       "</Location><Radius value='1'/></Geom2d_Circle><Foo/></v></R>"},
    };
    for (const auto& [kind, text] : cases) {
        SCOPED_TRACE(std::string(kind) + ": " + text.toStdString());
        // found catches a case whose kind matches no reader, which would otherwise pass without
        // checking anything.
        bool found = false;
        for (const auto& [name, read] : readers) {
            if (std::string(name) == kind) {
                found = true;
                EXPECT_FALSE(read(text));
            }
        }
        EXPECT_TRUE(found);
    }
}

TEST(GeomXml, StoringACurveThatCannotBeReadBackFails)
{
    // A null handle has no kernel type to write, so storing it must throw XmlError, alone or as a
    // list element, rather than produce text that cannot be loaded.
    Handle(Geom2d_Curve) none;
    EXPECT_THROW(StoreAsXml("R", [&](XmlIO& io) { io("Curve", none); }), XmlError);
    std::vector<Handle(Geom2d_Curve)> list{none};
    EXPECT_THROW(StoreAsXml("R", [&](XmlIO& io) { io("Curves", list); }), XmlError);
}

TEST(GeomXml, NumbersIgnoreTheLocale)
{
    // Switches to German, whose decimal separator is a comma, for the lifetime of this object.
    ScopedGermanLocale german;
    ASSERT_TRUE(german.ok()) << "the de_DE.UTF-8 locale is needed (locale-gen de_DE.UTF-8)";
    Handle(Geom2d_Curve) circle = new Geom2d_Circle(gp_Ax22d(gp_Pnt2d(0.25, -1.5), gp_Dir2d(1, 0)), 2.5);
    gp_Pnt p(0.5, 1.25, -3.75);
    QByteArray text = StoreAsXml("R", [&](XmlIO& io) {
        io("Curve", circle);
        io("p", p);
    });
    // Numbers must use a dot whatever the locale, so no ",5" may appear from 2.5 or -1.5.
    EXPECT_TRUE(text.contains("value=\"2.5\"")) << text.constData();
    EXPECT_TRUE(text.contains("x=\"0.25\"")) << text.constData();
    EXPECT_FALSE(text.contains(",5")) << text.constData();

    Handle(Geom2d_Curve) back;
    gp_Pnt q;
    // Reading back under the same locale must also parse the dots, giving the same circle and an
    // exactly equal point.
    ASSERT_TRUE(LoadFromXml(text, "R", [&](XmlIO& io) {
        XmlizeRequired(io, "Curve", back);
        XmlizeRequired(io, "p", q);
    }));
    ExpectSameCurve(circle, back);
    EXPECT_TRUE(q.IsEqual(p, 0));
}
