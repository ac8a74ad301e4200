#pragma once
// The drawing file's forms of geometry values, as Xmlize routines over XmlIO:
//
//   point, direction      attributes x, y, z (2-D: x, y) on the element itself;
//                         a direction is normalised when read
//   gp_Ax3                child elements p (origin), n (main direction), vx (X direction)
//   gp_Ax22d              child elements p, vx, vy; read as p and vx, right-handed
//                         when vx × vy > 0, left-handed otherwise
//   2-D curve             one child element named after the kernel type, one of
//                         Geom2d_TrimmedCurve, Geom2d_Circle, Geom2d_Ellipse,
//                         Geom2d_Hyperbola, Geom2d_Parabola, Geom2d_Line,
//                         Geom2d_OffsetCurve, holding that type's elements
//   list of 2-D curves    one such typed element per curve, in order
//
// Reading never builds a value it cannot stand behind: a missing or unreadable
// number, a zero direction, an axis system whose directions are parallel, a
// trimmed curve with equal parameters, an ellipse whose minor radius is at most
// 1e-7, a negative radius or focal length, a curve tag outside the seven above,
// a missing or empty curve element, or curves nested deeper than
// kMaxCurveNesting all throw XmlError. No kernel exception leaves these
// routines; LoadFromXml turns the XmlError into a failed load, and a reader of
// single objects may catch it to keep an object it cannot read as unknown.
//
// Storing a null curve or a kind outside the seven also throws XmlError: a file
// that could not be read back must not be written.
#include <string>
#include <vector>

#include <Geom2d_Curve.hxx>
#include <gp_Ax22d.hxx>
#include <gp_Ax3.hxx>
#include <gp_Dir.hxx>
#include <gp_Dir2d.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>

#include "support/XmlIO.h"

// How deep BasisCurve elements may nest when read. Real curves nest at most four
// levels (a trimmed offset of a trimmed ellipse).
constexpr int kMaxCurveNesting = 16;

void Xmlize(XmlIO& io, gp_Pnt& value);
void Xmlize(XmlIO& io, gp_Dir& value);
void Xmlize(XmlIO& io, gp_Pnt2d& value);
void Xmlize(XmlIO& io, gp_Dir2d& value);
void Xmlize(XmlIO& io, gp_Ax3& value);
void Xmlize(XmlIO& io, gp_Ax22d& value);
// Loading never leaves a null curve: it throws instead.
void Xmlize(XmlIO& io, Handle(Geom2d_Curve)& value);
void Xmlize(XmlIO& io, std::vector<Handle(Geom2d_Curve)>& value);

// The element name of a curve's kernel type; empty for a null curve or a kind
// outside the seven.
std::string Curve2dElementName(const Handle(Geom2d_Curve)& curve);

// io(tag, value), except that loading throws XmlError when the element is absent
// (io(tag, value) would leave the value as it was).
template <class T>
void XmlizeRequired(XmlIO& io, const char* tag, T& value)
{
    XmlIO child = io.Child(tag);
    if (io.IsLoading() && !child)
        throw XmlError(std::string("missing element <") + tag + ">");
    Xmlize(child, value);
}
