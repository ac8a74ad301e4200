/*
 * Reads and writes 2-D kernel curves and gp points, directions and axes as XML through XmlIO, with
 * one Xmlize per type that loads or saves depending on io.IsLoading(). A curve is an element named
 * after its kernel type, with child elements for its numbers. A trimmed or offset curve also holds
 * a nested BasisCurve element, read recursively with a depth bound. Numbers must be present and
 * finite, radii non-negative, directions non-zero. Kernel constructors run inside Build, which
 * turns a Standard_Failure into XmlError.
 */
#include "database/GeomXml.h"

#include <algorithm>
#include <cmath>

#include <Geom2d_Circle.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_Hyperbola.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_OffsetCurve.hxx>
#include <Geom2d_Parabola.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <gp.hxx>

#include "support/Numbers.h"

namespace {

// Applied only to ellipses; a hyperbola's minor radius may be zero.
constexpr double kMinMinorRadius = 1e-7;

// Being noreturn lets the reading functions end on a Fail call without a return value.
[[noreturn]] void Fail(const std::string& what) { throw XmlError(what); }

// For example, " in <Geom2d_Circle>", appended to error messages.
std::string Where(const XmlIO& io) { return std::string(" in <") + io.Node().name() + ">"; }

// A finite number from an attribute; anything else is an error.
double ReadNumber(const XmlIO& io, const char* name)
{
    pugi::xml_attribute a = io.Attribute(name);
    if (!a)
        Fail(std::string("missing attribute ") + name + Where(io));
    // A value that does not parse is refused, and so is one that parses to infinity or NaN.
    std::optional<double> v = ParseDouble(std::string_view(a.value()));
    if (!v || !std::isfinite(*v))
        Fail(std::string("bad number \"") + a.value() + "\"" + Where(io));
    return *v;
}

// Adding 0 turns a negative zero into "0" rather than "-0".
void WriteNumber(XmlIO& io, const char* name, double value) { io.SetNumberAttr(name, value + 0.0); }

// A double as its own element's "value".
void NumberElement(XmlIO& io, const char* tag, double& value)
{
    // On load a missing element fails; on save the number goes into the child's "value" attribute.
    XmlIO child = io.Child(tag);
    if (io.IsLoading()) {
        if (!child)
            Fail(std::string("missing element <") + tag + ">" + Where(io));
        value = ReadNumber(child, "value");
    } else {
        WriteNumber(child, "value", value);
    }
}

// Kernel constructors throw on values they reject; report those as file errors.
// No signal handler here: the constructors raise no signal, and a handler per value
// would take the kernel's process-wide handler lock on every reading thread.
template <class Make>
auto Build(const char* what, Make make) -> decltype(make())
{
    try {
        // Fail never returns, so the catch branch needs no value.
        return make();
    } catch (const Standard_Failure& e) {
        Fail(std::string("invalid ") + what + ": " + e.GetMessageString());
    }
}

gp_Ax22d ReadAx22d(XmlIO& io, const char* tag)
{
    gp_Ax22d axes;
    XmlizeRequired(io, tag, axes);
    return axes;
}

Handle(Geom2d_Curve) ReadTypedCurve(XmlIO& io, int depth);
void WriteTypedCurve(XmlIO& parent, const Handle(Geom2d_Curve)& curve);

// A curve element: the first element child names the type.
Handle(Geom2d_Curve) ReadCurveElement(XmlIO& io, int depth)
{
    // Depth counts BasisCurve levels: a trimmed curve over an offset curve over an ellipse is read
    // at depths 0, 1 and 2.
    if (depth > kMaxCurveNesting)
        Fail("curves nested too deeply");
    // Text and comments are skipped; only the first element child is read, and later siblings are
    // ignored.
    for (pugi::xml_node n = io.Node().first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element) {
            XmlIO typed = io.At(n);
            return ReadTypedCurve(typed, depth);
        }
    }
    Fail("no curve" + Where(io));
}

Handle(Geom2d_Curve) ReadBasis(XmlIO& io, int depth)
{
    XmlIO basis = io.Child("BasisCurve");
    if (!basis)
        Fail("missing element <BasisCurve>" + Where(io));
    return ReadCurveElement(basis, depth + 1);
}

Handle(Geom2d_Curve) ReadTypedCurve(XmlIO& io, int depth)
{
    const std::string tag = io.Node().name();
    if (tag == "Geom2d_TrimmedCurve") {
        Handle(Geom2d_Curve) basis = ReadBasis(io, depth);
        double u1 = 0, u2 = 0;
        NumberElement(io, "StartParameter", u1);
        NumberElement(io, "EndParameter", u2);
        return Build(tag.c_str(), [&] { return Handle(Geom2d_Curve)(new Geom2d_TrimmedCurve(basis, u1, u2)); });
    }
    if (tag == "Geom2d_Circle") {
        gp_Ax22d axes = ReadAx22d(io, "Location");
        double r = 0;
        NumberElement(io, "Radius", r);
        // Only negatives are refused here; a zero radius goes to the kernel.
        if (r < 0)
            Fail("negative radius" + Where(io));
        return Build(tag.c_str(), [&] { return Handle(Geom2d_Curve)(new Geom2d_Circle(axes, r)); });
    }
    // The two share their element layout; the hyperbola constructor takes the major radius before
    // the minor.
    if (tag == "Geom2d_Ellipse" || tag == "Geom2d_Hyperbola") {
        gp_Ax22d axes = ReadAx22d(io, "MajorAxis");
        double minor = 0, major = 0;
        NumberElement(io, "MinorRadius", minor);
        NumberElement(io, "MajorRadius", major);
        if (minor < 0 || major < 0)
            Fail("negative radius" + Where(io));
        if (tag == "Geom2d_Hyperbola")
            return Build(tag.c_str(),
                         [&] { return Handle(Geom2d_Curve)(new Geom2d_Hyperbola(axes, major, minor)); });
        // The kernel accepts a flat ellipse, but nothing can be evaluated on an
        // offset curve built over it.
        if (minor <= kMinMinorRadius)
            Fail("degenerate ellipse" + Where(io));
        return Build(tag.c_str(), [&] { return Handle(Geom2d_Curve)(new Geom2d_Ellipse(axes, major, minor)); });
    }
    if (tag == "Geom2d_Parabola") {
        gp_Ax22d axes = ReadAx22d(io, "MirrorAxis");
        double focal = 0;
        NumberElement(io, "Focal", focal);
        if (focal < 0)
            Fail("negative focal length" + Where(io));
        return Build(tag.c_str(), [&] { return Handle(Geom2d_Curve)(new Geom2d_Parabola(axes, focal)); });
    }
    // The Direction read is already normalised by the gp_Dir2d Xmlize before the line is built.
    if (tag == "Geom2d_Line") {
        gp_Pnt2d p;
        gp_Dir2d d;
        XmlizeRequired(io, "Location", p);
        XmlizeRequired(io, "Direction", d);
        return Build(tag.c_str(), [&] { return Handle(Geom2d_Curve)(new Geom2d_Line(p, d)); });
    }
    if (tag == "Geom2d_OffsetCurve") {
        Handle(Geom2d_Curve) basis = ReadBasis(io, depth);
        double offset = 0;
        NumberElement(io, "Offset", offset);
        return Build(tag.c_str(), [&] { return Handle(Geom2d_Curve)(new Geom2d_OffsetCurve(basis, offset)); });
    }
    // Also reached for a known kernel type that is not one of the seven names above.
    Fail("unknown curve <" + tag + ">");
}

void WriteAx22d(XmlIO& io, const char* tag, const gp_Ax22d& axes)
{
    gp_Ax22d copy = axes;
    XmlizeRequired(io, tag, copy);
}

void WriteBasis(XmlIO& io, const Handle(Geom2d_Curve)& basis)
{
    XmlIO element = io.Child("BasisCurve");
    WriteTypedCurve(element, basis);
}

void WriteTypedCurve(XmlIO& parent, const Handle(Geom2d_Curve)& curve)
{
    // The name must match exactly, so a null curve or any other type fails before anything is
    // added.
    const std::string tag = Curve2dElementName(curve);
    if (tag.empty())
        Fail(curve.IsNull() ? "null curve" : std::string("curve kind not stored: ") + curve->DynamicType()->Name());
    XmlIO io = parent.Add(tag.c_str());
    // The tag matched one of the seven names, so the branch of that exact type runs.
    if (auto c = Handle(Geom2d_TrimmedCurve)::DownCast(curve)) {
        WriteBasis(io, c->BasisCurve());
        double u1 = c->FirstParameter(), u2 = c->LastParameter();
        NumberElement(io, "StartParameter", u1);
        NumberElement(io, "EndParameter", u2);
    } else if (auto c = Handle(Geom2d_Circle)::DownCast(curve)) {
        WriteAx22d(io, "Location", c->Position());
        double r = c->Radius();
        NumberElement(io, "Radius", r);
    } else if (auto c = Handle(Geom2d_Ellipse)::DownCast(curve)) {
        WriteAx22d(io, "MajorAxis", c->Position());
        double minor = c->MinorRadius(), major = c->MajorRadius();
        NumberElement(io, "MinorRadius", minor);
        NumberElement(io, "MajorRadius", major);
    } else if (auto c = Handle(Geom2d_Hyperbola)::DownCast(curve)) {
        WriteAx22d(io, "MajorAxis", c->Position());
        double minor = c->MinorRadius(), major = c->MajorRadius();
        NumberElement(io, "MinorRadius", minor);
        NumberElement(io, "MajorRadius", major);
    } else if (auto c = Handle(Geom2d_Parabola)::DownCast(curve)) {
        WriteAx22d(io, "MirrorAxis", c->Position());
        double focal = c->Focal();
        NumberElement(io, "Focal", focal);
    } else if (auto c = Handle(Geom2d_Line)::DownCast(curve)) {
        gp_Pnt2d p = c->Location();
        gp_Dir2d d = c->Direction();
        XmlizeRequired(io, "Location", p);
        XmlizeRequired(io, "Direction", d);
    } else if (auto c = Handle(Geom2d_OffsetCurve)::DownCast(curve)) {
        WriteBasis(io, c->BasisCurve());
        double offset = c->Offset();
        NumberElement(io, "Offset", offset);
    }
}

// Divides by the largest component first, so huge components cannot overflow
// to an infinite length and tiny ones cannot underflow to zero.
template <size_t N>
void Normalise(double (&v)[N], const XmlIO& io)
{
    // For example, (3e300, 4e300) becomes (0.75, 1), which gp_Dir then scales to unit length;
    // all-zero components fail.
    double m = 0;
    for (double c : v)
        m = std::max(m, std::abs(c));
    if (m <= gp::Resolution())
        Fail("zero direction" + Where(io));
    for (double& c : v)
        c /= m;
}

}  // namespace

std::string Curve2dElementName(const Handle(Geom2d_Curve)& curve)
{
    if (curve.IsNull())
        return {};
    for (const char* name : {"Geom2d_TrimmedCurve", "Geom2d_Circle", "Geom2d_Ellipse", "Geom2d_Hyperbola",
                             "Geom2d_Parabola", "Geom2d_Line", "Geom2d_OffsetCurve"}) {
        // Compared by dynamic type name, so a type derived from one of these gets no name.
        if (curve->DynamicType()->Name() == std::string_view(name))
            return name;
    }
    return {};
}

void Xmlize(XmlIO& io, gp_Pnt& value)
{
    if (io.IsLoading()) {
        // In the order written, which is the order the look-ups are quickest in.
        const double x = ReadNumber(io, "x"), y = ReadNumber(io, "y");
        // z is read inside the constructor call after x and y are fixed; reading x and y as
        // arguments of the same call would leave their order unspecified.
        value = gp_Pnt(x, y, ReadNumber(io, "z"));
    } else {
        WriteNumber(io, "x", value.X());
        WriteNumber(io, "y", value.Y());
        WriteNumber(io, "z", value.Z());
    }
}

void Xmlize(XmlIO& io, gp_Dir& value)
{
    if (io.IsLoading()) {
        // A braced initialiser is evaluated left to right, so x, y and z are read in order.
        double v[3] = {ReadNumber(io, "x"), ReadNumber(io, "y"), ReadNumber(io, "z")};
        Normalise(v, io);
        value = gp_Dir(v[0], v[1], v[2]);
    } else {
        WriteNumber(io, "x", value.X());
        WriteNumber(io, "y", value.Y());
        WriteNumber(io, "z", value.Z());
    }
}

void Xmlize(XmlIO& io, gp_Pnt2d& value)
{
    if (io.IsLoading()) {
        const double x = ReadNumber(io, "x");
        value = gp_Pnt2d(x, ReadNumber(io, "y"));
    } else {
        WriteNumber(io, "x", value.X());
        WriteNumber(io, "y", value.Y());
    }
}

void Xmlize(XmlIO& io, gp_Dir2d& value)
{
    if (io.IsLoading()) {
        double v[2] = {ReadNumber(io, "x"), ReadNumber(io, "y")};
        Normalise(v, io);
        value = gp_Dir2d(v[0], v[1]);
    } else {
        WriteNumber(io, "x", value.X());
        WriteNumber(io, "y", value.Y());
    }
}

void Xmlize(XmlIO& io, gp_Ax3& value)
{
    // The current value fills the locals, so saving writes them; on load XmlizeRequired overwrites
    // them.
    gp_Pnt p = value.Location();
    gp_Dir n = value.Direction(), vx = value.XDirection();
    XmlizeRequired(io, "p", p);
    XmlizeRequired(io, "n", n);
    XmlizeRequired(io, "vx", vx);
    if (io.IsLoading())
        value = Build("plane", [&] { return gp_Ax3(p, n, vx); });
}

void Xmlize(XmlIO& io, gp_Ax22d& value)
{
    gp_Pnt2d p = value.Location();
    gp_Dir2d vx = value.XDirection(), vy = value.YDirection();
    XmlizeRequired(io, "p", p);
    XmlizeRequired(io, "vx", vx);
    XmlizeRequired(io, "vy", vy);
    if (io.IsLoading())
        value = gp_Ax22d(p, vx, vx.Crossed(vy) > 0);
}

void Xmlize(XmlIO& io, Handle(Geom2d_Curve)& value)
{
    // A top-level curve starts at depth 0 for the nesting bound.
    if (io.IsLoading())
        value = ReadCurveElement(io, 0);
    else
        WriteTypedCurve(io, value);
}

void Xmlize(XmlIO& io, std::vector<Handle(Geom2d_Curve)>& value)
{
    // The typed elements are io's own children, with no wrapper per curve. The result replaces
    // value only once every curve is read, so a failure leaves value as it was.
    if (io.IsLoading()) {
        std::vector<Handle(Geom2d_Curve)> curves;
        for (pugi::xml_node n = io.Node().first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element)
                continue;
            XmlIO typed = io.At(n);
            curves.push_back(ReadTypedCurve(typed, 0));
        }
        value = std::move(curves);
    } else {
        for (const Handle(Geom2d_Curve)& c : value)
            WriteTypedCurve(io, c);
    }
}
