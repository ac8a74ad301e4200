/*
 * Exposes the icon set two ways: a named accessor per icon, and Count, Get, Name and Find over
 * indices that follow the order of these declarations. Either way the image comes from one shared
 * cache, drawn on its first request and never freed, so a returned reference or pointer can be
 * kept for the life of the process.
 */
#pragma once
// The program's image list: 98 named icons drawn from SVG sources in the resource
// file, rendered once at their fixed sizes and kept for the whole process.
#include <QImage>
#include <QString>

namespace VexlorImg {

// Rendered at 32×32; every other icon is 22 or 24 pixels square except Flag and Draw_Ellipse.
const QImage& AppIcon();
const QImage& Exit();
// Rendered at 22×15, the only icon that is not square.
const QImage& Flag();
const QImage& Help();
const QImage& ListAdd();
const QImage& ListRemove();
const QImage& NewDoc();
const QImage& NewView();
const QImage& Open();
const QImage& Print();
const QImage& PrintPreview();
const QImage& Save();
const QImage& SaveAs();
// 24×24, unlike the 22-pixel icons before it.
const QImage& File_StepImport();
const QImage& Settings();
const QImage& Draw3d_Section();
const QImage& Draw_Arc();
const QImage& Draw_Circle();
// Rendered at 23×23.
const QImage& Draw_Ellipse();
const QImage& Draw_EllipseArc();
const QImage& Draw_Dimension();
const QImage& Draw_Line();
const QImage& Draw_Point();
const QImage& Draw_Polygon();
const QImage& Draw_Polyline();
const QImage& Draw_Rectangle();
const QImage& Draw_Text();
const QImage& Draw_XLine();
const QImage& Modify3d_Booleans();
const QImage& Modify3d_Chamfer();
const QImage& Modify3d_Fillet();
const QImage& Modify3d_Interference();
const QImage& Modify3d_Intersection();
const QImage& Modify3d_Slice();
const QImage& Modify3d_Subtract();
const QImage& Modify3d_Union();
const QImage& Modify3d_Separate();
const QImage& Modify_Chamfer();
const QImage& Modify_Copy();
const QImage& Modify_Erase();
const QImage& Modify_Extend();
const QImage& Modify_Fillet();
const QImage& Modify_Mirror();
const QImage& Modify_Move();
const QImage& Modify_Offset();
const QImage& Modify_Rotate();
const QImage& Modify_Scale();
const QImage& Modify_Stretch();
const QImage& Modify_Trim();
const QImage& Part_RuledSurface();
const QImage& Primitives3d_Box();
const QImage& Primitives3d_Cone();
const QImage& Primitives3d_Cylinder();
const QImage& Primitives3d_Extrude();
const QImage& Primitives3d_Revolve();
const QImage& Primitives3d_Sphere();
const QImage& Primitives3d_Torus();
const QImage& Query3d_ShapeInfo();
const QImage& Shade_Flat();
const QImage& Shade_Gouraud();
const QImage& Shade_Hidden();
const QImage& Shade_Wire();
const QImage& Shade_Textured();
const QImage& View_Bottom();
const QImage& View_Front();
const QImage& View_Isometric();
const QImage& View_Left();
const QImage& View_Perspective();
const QImage& View_Rear();
const QImage& View_Right();
const QImage& View_Top();
const QImage& UCS();
const QImage& UCS_3Points();
const QImage& UCS_Previous();
const QImage& UCS_Dialog();
const QImage& UCS_Face();
const QImage& UCS_Object();
const QImage& UCS_Origin();
const QImage& UCS_RotX();
const QImage& UCS_RotY();
const QImage& UCS_RotZ();
const QImage& UCS_View();
const QImage& UCS_World();
const QImage& UCS_ZAxis();
const QImage& Snap_Tan();
const QImage& Snap_Qua();
const QImage& Snap_Per();
const QImage& Snap_Nea();
const QImage& Snap_Mid();
const QImage& Snap_Int();
const QImage& Snap_End();
const QImage& Snap_Cen();
const QImage& Property_Layers();
const QImage& EditUndo();
const QImage& EditRedo();
const QImage& Edit_Polyline();
const QImage& Inquiry_Id();
const QImage& Inquiry_Measure();

// The icons by index (0 .. Count() - 1) and by name; Get returns a null image and
// Name an empty string for an index out of range, Find returns nullptr for an unknown name.
int Count();
// The first call for an index draws the icon, so it costs an SVG render; later calls only read the
// cache.
const QImage& Get(int index);
// Matches the exact, case-sensitive name as spelled in these declarations, e.g. "Snap_Mid"; the
// pointer addresses the same image Get returns.
const QImage* Find(const QString& name);
// Gives the declared name for an index, e.g. Name(0) is "AppIcon", so Find(Name(i)) yields &Get(i)
// for every valid i.
QString Name(int index);

}  // namespace VexlorImg
