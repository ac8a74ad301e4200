#pragma once
// Modelling operations on kernel shapes shared by the solid commands, the shape
// entities, the drawing file and the shape-information dialog. They work on
// values and never touch a drawing object.
//
// Kernel failures (Standard_Failure) reach the caller unless a function says
// otherwise; the functions that report "not done" by false say so below.
#include <vector>

#include <QString>
#include <TopoDS_Shape.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt.hxx>

// Boolean results are cleaned up: unwrapped, deep-copied, then unified.
bool FuseShapes(const TopoDS_Shape& a, const TopoDS_Shape& b, TopoDS_Shape& result);
bool CutShapes(const TopoDS_Shape& a, const TopoDS_Shape& b, TopoDS_Shape& result);
// Three outcomes: true and the common part; false when the shapes do not
// interfere (an empty result); a thrown Standard_Failure when the kernel fails.
bool CommonShapes(const TopoDS_Shape& a, const TopoDS_Shape& b, TopoDS_Shape& result);

// The section of the shape by the plane's infinite face, unwrapped; false when
// the kernel reports it not done.
bool SectionShape(const TopoDS_Shape& shape, const gp_Ax3& plane, TopoDS_Shape& result);
// The part of the shape on the side of the plane where `side` lies; false when
// the point lies on the plane (within 1e-7) or the cut is not done.
bool SliceShapeKeepSide(const TopoDS_Shape& shape, const gp_Ax3& plane, const gp_Pnt& side,
                        TopoDS_Shape& result);
// The parts below (against the normal) and above the plane.
bool SliceShapeBothSides(const TopoDS_Shape& shape, const gp_Ax3& plane, TopoDS_Shape& below,
                         TopoDS_Shape& above);

// Same-domain faces merged, part by part; a part the kernel fails on stays as it was.
TopoDS_Shape UnifyShape(const TopoDS_Shape& shape);
TopoDS_Shape FixShape(const TopoDS_Shape& shape);
// A copy with its own topology and geometry (no meshes).
TopoDS_Shape CopyShapeDeep(const TopoDS_Shape& shape);

// The sub-shapes that are not part of a larger sub-shape, by type (compsolids
// first, vertices last), each type in explorer order.
void CollectTopLevelShapes(const TopoDS_Shape& shape, std::vector<TopoDS_Shape>& result);
// Drops compounds, compsolids and shells that wrap a single shape.
TopoDS_Shape UnwrapShape(const TopoDS_Shape& shape);
// The parts of a compound or compsolid whose top-level shapes are all of one type.
bool SplitShape(const TopoDS_Shape& shape, std::vector<TopoDS_Shape>& parts);

QString ShapeTypeName(const TopoDS_Shape& shape);
// One rich-text line ("&" ends it) per shape and sub-shape, indented by depth.
QString ShapeSummary(int depth, const TopoDS_Shape& shape);
QString ShapeInfoText(const TopoDS_Shape& shape);

// The text a drawing file stores: the kernel's shape text (no triangles),
// gzip-compressed, in Base64. Writing never modifies the shape.
QString ShapeToText(const TopoDS_Shape& shape);
// A null shape for text that does not decode or read; never throws.
TopoDS_Shape TextToShape(const QString& text);

// Decompressed shape text beyond this size is refused (a gzip bomb).
constexpr qsizetype kMaxShapeTextBytes = qsizetype(256) << 20;
