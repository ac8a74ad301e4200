/*
 * Checks the 2-D curve helpers Copy2d, Reversed2d, Reverse2d, Transformed2d and TransformPlane
 * over every curve kind in Curves(), including offset curves nested in trimmed ones. Curves are
 * compared by sampling nine parameters and by projecting points onto the other curve, since a
 * transform may change the parameterisation. Copies are edited, reversed and transformed, and the
 * originals are sampled again to show they never change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <Extrema_ExtPC2d.hxx>
#include <GCE2d_MakeArcOfCircle.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_OffsetCurve.hxx>
#include <Precision.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax22d.hxx>

#include "database/Curve2dCopy.h"

namespace {

const double kPi = M_PI;

std::vector<double> SampleParameters(const Handle(Geom2d_Curve)& c)
{
    double f = c->FirstParameter(), l = c->LastParameter();
    // A line has infinite bounds, so it is sampled on [-3, 3] instead.
    if (Precision::IsInfinite(f) || Precision::IsInfinite(l)) {
        f = -3;
        l = 3;
    }
    std::vector<double> u;
    // Nine samples at eighths of the range: for a trim from 0.3 to 2.5 the step is 0.275.
    for (int i = 0; i <= 8; ++i)
        u.push_back(f + (l - f) * i / 8);
    return u;
}

std::vector<gp_Pnt2d> Sample(const Handle(Geom2d_Curve)& c)
{
    std::vector<gp_Pnt2d> points;
    for (double u : SampleParameters(c))
        points.push_back(c->Value(u));
    return points;
}

double DistanceToCurve(const gp_Pnt2d& p, const Handle(Geom2d_Curve)& c)
{
    Geom2dAdaptor_Curve adaptor(c);
    Extrema_ExtPC2d ext(p, adaptor, 1e-10);
    // Endpoint distances seed the minimum because the projection may find no extremum at a curve's
    // end. If Extrema fails, they are the only answer.
    double best = std::min(p.Distance(c->Value(c->FirstParameter())), p.Distance(c->Value(c->LastParameter())));
    if (ext.IsDone())
        for (int i = 1; i <= ext.NbExt(); ++i)
            best = std::min(best, std::sqrt(ext.SquareDistance(i)));
    return best;
}

Handle(Geom2d_Curve) OffsetEllipse()
{
    // An ellipse with semi-axes 3 and 1, offset by 0.5.
    return new Geom2d_OffsetCurve(new Geom2d_Ellipse(gp_Ax22d(gp_Pnt2d(0, 0), gp_Dir2d(1, 0)), 3, 1), 0.5);
}

struct Named {
    std::string name;
    std::function<Handle(Geom2d_Curve)()> make;
};

// Every kind of curve the drawing holds, offset and trimmed nestings included.
std::vector<Named> Curves()
{
    // Each entry is a factory, so every test case starts from a fresh curve shared with no other
    // case.
    return {
        {"offset ellipse", [] { return OffsetEllipse(); }},
        {"trimmed offset ellipse", [] { return Handle(Geom2d_Curve)(new Geom2d_TrimmedCurve(OffsetEllipse(), 0.3, 2.5)); }},
        {"offset of a trimmed ellipse",
         [] {
             Handle(Geom2d_Curve) arc = new Geom2d_TrimmedCurve(
                 new Geom2d_Ellipse(gp_Ax22d(gp_Pnt2d(1, 2), gp_Dir2d(1, 1)), 3, 1), 0.3, 2.5);
             // A -0.25 offset of a trimmed ellipse, trimmed again from 0.5 to 2: a trim inside an
             // offset inside a trim.
             return Handle(Geom2d_Curve)(new Geom2d_TrimmedCurve(new Geom2d_OffsetCurve(arc, -0.25), 0.5, 2));
         }},
        {"circle", [] { return Handle(Geom2d_Curve)(new Geom2d_Circle(gp_Ax22d(gp_Pnt2d(1, 1), gp_Dir2d(1, 0)), 2)); }},
        {"clockwise arc",
         [] {
             return Handle(Geom2d_Curve)(
                 GCE2d_MakeArcOfCircle(gp_Pnt2d(0, 1), gp_Pnt2d(std::sqrt(0.5), std::sqrt(0.5)), gp_Pnt2d(1, 0))
                     .Value());
         }},
        {"segment", [] { return Handle(Geom2d_Curve)(GCE2d_MakeSegment(gp_Pnt2d(0, 0), gp_Pnt2d(3, 4)).Value()); }},
        {"line", [] { return Handle(Geom2d_Curve)(new Geom2d_Line(gp_Pnt2d(1, 0), gp_Dir2d(0, 1))); }},
    };
}

// Changes that callers make to their copies.
std::vector<std::pair<std::string, std::function<void(const Handle(Geom2d_Curve)&)>>> Edits()
{
    // The transforms are built once and captured by value in the lambdas.
    gp_Trsf2d scale, mirror, move;
    scale.SetScale(gp_Pnt2d(0, 0), 2);
    mirror.SetMirror(gp_Ax2d(gp_Pnt2d(0, 0), gp_Dir2d(1, 0)));
    move.SetTranslation(gp_Vec2d(5, -3));
    return {
        {"reverse", [](const Handle(Geom2d_Curve)& c) { c->Reverse(); }},
        {"scale", [=](const Handle(Geom2d_Curve)& c) { c->Transform(scale); }},
        {"mirror", [=](const Handle(Geom2d_Curve)& c) { c->Transform(mirror); }},
        {"move", [=](const Handle(Geom2d_Curve)& c) { c->Transform(move); }},
        {"change the offset",
         [](const Handle(Geom2d_Curve)& c) {
             // The edit looks through at most one trimmed layer; on curves without an offset it
             // does nothing.
             Handle(Geom2d_Curve) basis = c;
             if (auto t = Handle(Geom2d_TrimmedCurve)::DownCast(basis))
                 basis = t->BasisCurve();
             if (auto o = Handle(Geom2d_OffsetCurve)::DownCast(basis))
                 o->SetOffsetValue(7);
         }},
    };
}

void ExpectSamePoints(const std::vector<gp_Pnt2d>& a, const std::vector<gp_Pnt2d>& b)
{
    // A failed ASSERT returns only from this helper, so the calling test goes on.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_LT(a[i].Distance(b[i]), 1e-12) << "sample " << i;
}

}  // namespace

TEST(Copy2d, EditingACopyNeverChangesTheOriginal)
{
    for (const Named& curve : Curves()) {
        for (const auto& [editName, edit] : Edits()) {
            SCOPED_TRACE(curve.name + ", " + editName);
            for (bool reversed : {false, true}) {
                Handle(Geom2d_Curve) original = curve.make();
                const std::vector<gp_Pnt2d> before = Sample(original);
                // Reversed2d must not share geometry with the original either.
                Handle(Geom2d_Curve) copy = reversed ? Reversed2d(original) : Copy2d(original);
                edit(copy);
                ExpectSamePoints(Sample(original), before);
            }
        }
    }
}

TEST(Copy2d, KeepsTypeParametersAndPoints)
{
    for (const Named& curve : Curves()) {
        SCOPED_TRACE(curve.name);
        Handle(Geom2d_Curve) original = curve.make();
        Handle(Geom2d_Curve) copy = Copy2d(original);
        ASSERT_NE(copy.get(), original.get());
        EXPECT_EQ(copy->DynamicType(), original->DynamicType());
        // Parameters must match exactly, not merely within a tolerance.
        EXPECT_EQ(copy->FirstParameter(), original->FirstParameter());
        EXPECT_EQ(copy->LastParameter(), original->LastParameter());
        ExpectSamePoints(Sample(copy), Sample(original));
    }
    // Parameters outside the first period are kept as they are.
    Handle(Geom2d_TrimmedCurve) arc = new Geom2d_TrimmedCurve(
        new Geom2d_Circle(gp_Ax22d(gp_Pnt2d(0, 0), gp_Dir2d(1, 0)), 1), -1, 1, Standard_True, Standard_False);
    Handle(Geom2d_TrimmedCurve) copy = Copy2d(arc);
    EXPECT_EQ(copy->FirstParameter(), -1);
    EXPECT_EQ(copy->LastParameter(), 1);
    // A null handle copies to a null handle.
    EXPECT_TRUE(Copy2d(Handle(Geom2d_Curve)()).IsNull());
}

TEST(Reversed2d, RunsTheOtherWayOverTheSamePoints)
{
    for (const Named& curve : Curves()) {
        SCOPED_TRACE(curve.name);
        Handle(Geom2d_Curve) original = curve.make();
        Handle(Geom2d_Curve) reversed = Reversed2d(original);
        for (double u : SampleParameters(original))
            EXPECT_LT(reversed->Value(original->ReversedParameter(u)).Distance(original->Value(u)), 1e-9);
        if (auto trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(original)) {
            // A reversed trimmed curve starts where the original ends.
            EXPECT_LT(Handle(Geom2d_TrimmedCurve)::DownCast(reversed)->StartPoint().Distance(trimmed->EndPoint()),
                      1e-9);
        }
    }
}

// Each transformed curve must be the image of the original, offset side included.
TEST(TransformCurve2d, GivesTheTrueImage)
{
    std::vector<std::pair<std::string, gp_Trsf2d>> transforms(5);
    transforms[0].first = "mirror about a slanted axis";
    transforms[0].second.SetMirror(gp_Ax2d(gp_Pnt2d(1, 2), gp_Dir2d(std::cos(kPi / 6), std::sin(kPi / 6))));
    transforms[1].first = "point mirror";
    transforms[1].second.SetMirror(gp_Pnt2d(1, -1));
    transforms[2].first = "scale 2";
    transforms[2].second.SetScale(gp_Pnt2d(0, 0), 2);
    transforms[3].first = "scale -2";
    transforms[3].second.SetScale(gp_Pnt2d(1, 0), -2);
    transforms[4].first = "mirror, then scale 2";
    transforms[4].second.SetMirror(gp_Ax2d(gp_Pnt2d(0, 0), gp_Dir2d(0, 1)));
    gp_Trsf2d scale;
    scale.SetScale(gp_Pnt2d(0, 0), 2);
    // PreMultiply applies the scale after the mirror, so a point p maps to scale(mirror(p)).
    transforms[4].second.PreMultiply(scale);

    for (const Named& curve : Curves()) {
        for (const auto& [name, T] : transforms) {
            SCOPED_TRACE(curve.name + ", " + name);
            Handle(Geom2d_Curve) original = curve.make();
            const std::vector<gp_Pnt2d> before = Sample(original);
            Handle(Geom2d_Curve) image = Transformed2d(original, T);
            for (const gp_Pnt2d& p : before)
                EXPECT_LT(DistanceToCurve(p.Transformed(T), image), 1e-7);
            ExpectSamePoints(Sample(original), before);
        }
    }
}

// The ellipse entities' mirror: the kernel's transform, a reverse and a negated
// offset. It must give the mirror image and run the other way round.
TEST(TransformCurve2d, MirrorReverseAndNegateGivesTheMirrorImage)
{
    gp_Trsf2d mirror;
    mirror.SetMirror(gp::OX2d());
    Handle(Geom2d_Curve) original = OffsetEllipse();
    Handle(Geom2d_Curve) image = Copy2d(original);
    image->Transform(mirror);
    Reverse2d(image);
    auto offset = Handle(Geom2d_OffsetCurve)::DownCast(image);
    // The test expects 0.5 after the negation, so the mirror and reverse left the offset at -0.5;
    // negating restores the original side.
    offset->SetOffsetValue(-offset->Offset());
    EXPECT_EQ(offset->Offset(), 0.5);
    for (const gp_Pnt2d& p : Sample(original))
        EXPECT_LT(DistanceToCurve(p.Transformed(mirror), image), 1e-7);
    // Counter-clockwise again: the point a quarter turn on lies further round.
    EXPECT_GT(image->Value(kPi / 2).Y(), 0);
}

// --- Planes ----------------------------------------------------------------------

namespace {

gp_Pnt ToWorld(const gp_Ax3& plane, const gp_Pnt2d& p)
{
    // Maps plane coordinates to world: location + x·XDirection + y·YDirection.
    return plane.Location().Translated(gp_Vec(plane.XDirection()) * p.X() + gp_Vec(plane.YDirection()) * p.Y());
}

}  // namespace

// A curve on its plane, both transformed by the helper's rule, must land where T
// takes its world points.
TEST(TransformPlane, MovesTheCurveWithTheWorld)
{
    struct Case {
        const char* name;
        gp_Trsf T;
        bool mirrored;
        gp_Dir normal;
    };
    std::vector<Case> cases(8);
    // The mirror in XZ maps (x,y,z) to (x,-y,z): points keep x and flip y, which a mirror about
    // the 2-D X axis reproduces with the normal still +Z. The half turn about X also flips y in
    // the plane, and the test expects it to be reported as mirrored with the normal kept at +Z.
    // The quarter turn about Y carries the normal to +X without a mirror.
    cases[0] = {"half turn about X", {}, true, gp_Dir(0, 0, 1)};
    cases[0].T.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), kPi);
    cases[1] = {"mirror in XZ", {}, true, gp_Dir(0, 0, 1)};
    cases[1].T.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)));
    cases[2] = {"mirror in XY", {}, false, gp_Dir(0, 0, 1)};
    cases[2].T.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)));
    cases[3] = {"scale 2", {}, false, gp_Dir(0, 0, 1)};
    cases[3].T.SetScale(gp_Pnt(0, 0, 0), 2);
    cases[4] = {"scale -2", {}, false, gp_Dir(0, 0, 1)};
    cases[4].T.SetScale(gp_Pnt(0, 0, 0), -2);
    cases[5] = {"vertical mirror at 30 degrees", {}, true, gp_Dir(0, 0, 1)};
    cases[5].T.SetMirror(gp_Ax2(gp_Pnt(1, 1, 0), gp_Dir(-std::sin(kPi / 6), std::cos(kPi / 6), 0)));
    cases[6] = {"point mirror", {}, false, gp_Dir(0, 0, 1)};
    cases[6].T.SetMirror(gp_Pnt(1, 2, 3));
    cases[7] = {"quarter turn about Y", {}, false, gp_Dir(1, 0, 0)};
    cases[7].T.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)), kPi / 2);

    for (const Case& c : cases) {
        for (const Named& curve : Curves()) {
            SCOPED_TRACE(std::string(c.name) + ", " + curve.name);
            // The starting plane lies at z = 3 with normal +Z and X direction +X.
            const gp_Ax3 before(gp_Pnt(1, 0, 3), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
            Handle(Geom2d_Curve) original = curve.make();

            gp_Ax3 plane = before;
            const bool mirrored = TransformPlane(plane, c.T);
            EXPECT_EQ(mirrored, c.mirrored);
            EXPECT_TRUE(plane.Direct());
            EXPECT_TRUE(plane.Direction().IsEqual(c.normal, 1e-12));
            EXPECT_LT(gp_Vec(plane.XDirection()).Crossed(gp_Vec(plane.YDirection())).Subtracted(
                          gp_Vec(plane.Direction())).Magnitude(),
                      1e-12);

            // The curves' share: scale by |factor|, mirror about the 2-D X axis.
            gp_Trsf2d t2;
            // The curve takes only |scale| and the optional 2-D mirror. For scale -2 the half turn
            // has to come from the plane's own axes.
            t2.SetScale(gp_Pnt2d(0, 0), std::abs(c.T.ScaleFactor()));
            if (mirrored) {
                gp_Trsf2d m;
                m.SetMirror(gp::OX2d());
                t2.PreMultiply(m);
            }
            Handle(Geom2d_Curve) moved = Transformed2d(original, t2);
            // Each world point of the original, transformed, lies on the moved curve.
            for (const gp_Pnt2d& p : Sample(original)) {
                // Each sample is carried to world coordinates, transformed by T, and then
                // expressed in the new plane. It must lie in that plane and on the moved curve.
                gp_Vec off(plane.Location(), ToWorld(before, p).Transformed(c.T));
                EXPECT_NEAR(off.Dot(gp_Vec(plane.Direction())), 0, 1e-9);
                gp_Pnt2d local(off.Dot(gp_Vec(plane.XDirection())), off.Dot(gp_Vec(plane.YDirection())));
                EXPECT_LT(DistanceToCurve(local, moved), 1e-7);
            }
        }
    }
}
