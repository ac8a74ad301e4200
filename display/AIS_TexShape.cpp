/*
 * Shows a topological shape as a wireframe, shaded or textured picture, and draws its hidden-line
 * picture. Compute clears the presentation, returns early for null shapes and vertex-less
 * compounds, then picks ComputeWireframe, ComputeShaded or ComputeTextured by display mode. Both
 * shaded paths fall back to wireframe when the kernel's builder throws. The texture setters only
 * fill fields that ComputeTextured reads, and LoadTexture decodes the image file through Qt.
 * UpdateAttributes puts a newly loaded texture into an existing mode-3 presentation without
 * rebuilding its geometry.
 */
#include "display/AIS_TexShape.h"

#include <cstring>
#include <iostream>

#include <QImage>
#include <QString>

#include <Graphic3d_Camera.hxx>
#include <Graphic3d_Group.hxx>
#include <Image_PixMap.hxx>
#include <PrsMgr_Presentation.hxx>
#include <Prs3d_ShadingAspect.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <StdPrs_BndBox.hxx>
#include <StdPrs_ShadedShape.hxx>
#include <StdPrs_ToolTriangulatedShape.hxx>
#include <StdPrs_WFShape.hxx>
#include <TopExp_Explorer.hxx>

#include "display/HiddenLineBody.h"
#include "display/My_StdPrs_ShadedShape.h"

IMPLEMENT_STANDARD_RTTIEXT(AIS_TexShape, AIS_Shape)

namespace {

const char kTextureError[] = "An error occured while building texture \n";
const char kShadingError[] = "AIS_TexturedShape::Compute() in ShadingMode failed \n";

// The flush makes each message appear at once rather than waiting in the stream's buffer.
void Report(const char* text) { std::cout << text << std::flush; }

} // namespace

// The chordal deviation is read once here; later changes to the drawer do not update myDeflection.
AIS_TexShape::AIS_TexShape(const TopoDS_Shape& shape)
    : AIS_Shape(shape), myDeflection(myDrawer->MaximalChordialDeviation())
{
}

AIS_TexShape::~AIS_TexShape() = default;

void AIS_TexShape::UnsetMaterial()
{
    AIS_Shape::UnsetMaterial();
    hasOwnMaterial = Standard_False;
}

void AIS_TexShape::SetTextureFileName(const TCollection_AsciiString& file) { myTextureFile = file; }

void AIS_TexShape::SetTextureRepeat(Standard_Boolean repeat, Standard_Real uRepeat, Standard_Real vRepeat)
{
    myRepeat = repeat;
    myURepeat = uRepeat;
    myVRepeat = vRepeat;
}

void AIS_TexShape::SetTextureOrigin(Standard_Boolean origin, Standard_Real uOrigin, Standard_Real vOrigin)
{
    myOrigin = origin;
    myUOrigin = uOrigin;
    myVOrigin = vOrigin;
}

void AIS_TexShape::SetTextureScale(Standard_Boolean scale, Standard_Real uScale, Standard_Real vScale)
{
    myScale = scale;
    myUScale = uScale;
    myVScale = vScale;
}

void AIS_TexShape::ShowTriangles(Standard_Boolean show) { myShowTriangles = show; }

Handle(Graphic3d_Texture2Dmanual) AIS_TexShape::LoadTexture(const TCollection_AsciiString& file)
{
    // Decoded here rather than by the kernel: its loader accepts any existing
    // file and reports unreadable images on the standard output itself.
    if (file.IsEmpty())
        return nullptr;
    QImage image;
    if (!image.load(QString::fromUtf8(file.ToCString())) || image.isNull())
        return nullptr;
    // After conversion each pixel is four bytes in R, G, B, A order, matching Image_Format_RGBA,
    // so rows can be copied byte for byte.
    image = image.convertToFormat(QImage::Format_RGBA8888);
    Handle(Image_PixMap) pixels = new Image_PixMap();
    if (!pixels->InitTrash(Image_Format_RGBA, Standard_Size(image.width()), Standard_Size(image.height())))
        return nullptr;
    // QImage scan lines run from the top row down; marking the pixmap top-down keeps the picture
    // from being flipped.
    pixels->SetTopDown(true);
    for (int row = 0; row < image.height(); ++row)
        std::memcpy(pixels->ChangeRow(Standard_Size(row)), image.constScanLine(row), Standard_Size(image.width()) * 4);
    return new Graphic3d_Texture2Dmanual(pixels);
}

void AIS_TexShape::computeHLR(const Handle(Graphic3d_Camera)& projector, const Handle(TopLoc_Datum3D)& transformation,
                              const Handle(Prs3d_Presentation)& prs)
{
    const TopoDS_Shape hidden = HiddenLineBody::ForHider(myshape);
    // With no transformation, or an identity one, the given camera already sees the shape in its
    // own coordinates.
    if (transformation.IsNull() || transformation->Form() == gp_Identity) {
        computeHlrPresentation(projector, prs, hidden, myDrawer);
    } else {
        // What the camera sees of the moved shape it sees of the shape from the
        // camera moved back; the edges come out in the shape's own coordinates.
        Handle(Graphic3d_Camera) camera = new Graphic3d_Camera(projector);
        // A copy is moved so the shared projector stays unchanged; the inverse of the object's
        // transformation brings the camera into the shape's frame.
        camera->Transform(transformation->Trsf().Inverted());
        computeHlrPresentation(camera, prs, hidden, myDrawer);
        // The edges were computed in shape coordinates, so the presentation takes the object's
        // transformation back.
        prs->SetTransformation(transformation);
    }
    // Enum values up to TopAbs_FACE are compounds, compsolids, solids, shells and faces: only
    // these may hide other objects' edges.
    if (myshape.ShapeType() <= TopAbs_FACE)
        HiddenLineBody::AddOccluder(prs, myshape);
    if (prs->GetZLayer() != ZLayer())
        prs->SetZLayer(ZLayer());
}

void AIS_TexShape::Compute(const Handle(PrsMgr_PresentationManager)&, const Handle(Prs3d_Presentation)& prs,
                           const Standard_Integer mode)
{
    prs->Clear();
    if (myshape.IsNull())
        return;
    const TopAbs_ShapeEnum type = myshape.ShapeType();
    // Priority is the type value plus 2: a wire (5) gets 7, an edge (6) gets 8, a vertex (7) gets
    // 9.
    if (type > TopAbs_FACE && type < TopAbs_SHAPE)
        prs->SetDisplayPriority(Standard_Integer(type) + 2);  // wires, edges and vertices above faces
    // A compound without a single vertex has nothing to draw, so the presentation stays empty.
    if (type == TopAbs_COMPOUND && !TopExp_Explorer(myshape, TopAbs_VERTEX).More())
        return;
    if (IsInfinite())
        prs->SetInfiniteState(Standard_True);

    switch (mode) {
    case 0:
        ComputeWireframe(prs);
        break;
    case 1:
        ComputeShaded(prs);
        break;
    case 3:
        if (myMapState && !myTextureFile.IsEmpty())
            ComputeTextured(prs);
        else
            ComputeShaded(prs);
        break;
    default:
        // An infinite shape has no finite box to draw, so its wireframe is shown instead.
        if (IsInfinite())
            ComputeWireframe(prs);
        else
            StdPrs_BndBox::Add(prs, BoundingBox(), myDrawer);
        break;
    }
}

void AIS_TexShape::ComputeWireframe(const Handle(Prs3d_Presentation)& prs)
{
    StdPrs_WFShape::Add(prs, myshape, myDrawer);
}

void AIS_TexShape::ComputeShaded(const Handle(Prs3d_Presentation)& prs)
{
    // Drops a stored triangulation when the drawer's own deflection has changed, so the shading is
    // meshed at the current accuracy.
    StdPrs_ToolTriangulatedShape::ClearOnOwnDeflectionChange(myshape, myDrawer, Standard_True);
    const TopAbs_ShapeEnum type = myshape.ShapeType();
    // Shapes without faces, and infinite ones, cannot be shaded and get the wireframe.
    if (type == TopAbs_WIRE || type == TopAbs_EDGE || type == TopAbs_VERTEX || IsInfinite()) {
        ComputeWireframe(prs);
        return;
    }
    myDrawer->SetupOwnShadingAspect();
    try {
        // OCC_CATCH_SIGNALS turns signals raised inside the builder, such as floating-point
        // faults, into Standard_Failure so the catch below receives them.
        OCC_CATCH_SIGNALS
        StdPrs_ShadedShape::Add(prs, myshape, myDrawer);
    } catch (const Standard_Failure&) {
        Report(kShadingError);
        // Whatever the builder added before failing is cleared, so the wireframe is not drawn over
        // a partial mesh.
        prs->Clear();
        ComputeWireframe(prs);
    }
}

void AIS_TexShape::ComputeTextured(const Handle(Prs3d_Presentation)& prs)
{
    // The shape keeps the mesh it was given before display: the mesher's nodes
    // carry their surface parameters, which is all the texture needs.
    Handle(Prs3d_ShadingAspect) shading = new Prs3d_ShadingAspect();
    // myAspect refers to the shading aspect's own fill aspect, so every setting made through it
    // reaches `shading`.
    myAspect = shading->Aspect();
    if (HasPolygonOffsets()) {
        Standard_Integer offsetMode;
        Standard_ShortReal factor, units;
        PolygonOffsets(offsetMode, factor, units);
        myAspect->SetPolygonOffsets(offsetMode, factor, units);
    }
    myAspect->SetTextureMapOn();

    // On failure the presentation stays empty: Compute cleared it and nothing has been added yet.
    myTexture = LoadTexture(myTextureFile);
    if (myTexture.IsNull()) {
        Report(kTextureError);
        return;
    }
    if (myModulate)
        myTexture->EnableModulate();
    else
        myTexture->DisableModulate();
    myAspect->SetTextureMap(myTexture);
    myAspect->SetDrawEdges(myShowTriangles);
    if (myRepeat)
        myTexture->EnableRepeat();
    else
        myTexture->DisableRepeat();

    try {
        OCC_CATCH_SIGNALS
        const Handle(Prs3d_ShadingAspect)& own = myDrawer->ShadingAspect();
        // The texture is lit with the object's own front and back materials.
        myAspect->SetFrontMaterial(own->Material(Aspect_TOFM_FRONT_SIDE));
        myAspect->SetBackMaterial(own->Material(Aspect_TOFM_BACK_SIDE));
        // The textured aspect reaches the builder as the drawer's own shading aspect.
        Handle(Prs3d_Drawer) drawer = new Prs3d_Drawer();
        // Linked to myDrawer, the temporary drawer takes every other attribute from it, while
        // `shading` replaces its shading aspect.
        drawer->SetLink(myDrawer);
        drawer->SetShadingAspect(shading);
        My_StdPrs_ShadedShape::Add(prs, myshape, drawer, true, gp_Pnt2d(myUOrigin, myVOrigin),
                                   gp_Pnt2d(myURepeat, myVRepeat), gp_Pnt2d(myUScale, myVScale), myTile,
                                   myKeepAspect);
    } catch (const Standard_Failure&) {
        Report(kShadingError);
        prs->Clear();
        ComputeWireframe(prs);
    }
}

void AIS_TexShape::UpdateAttributes()
{
    Handle(Prs3d_ShadingAspect) shading = new Prs3d_ShadingAspect();
    myAspect = shading->Aspect();
    Handle(PrsMgr_Presentation) textured;
    // Stops at the first presentation in mode 3.
    for (PrsMgr_Presentations::Iterator it(Presentations()); it.More() && textured.IsNull(); it.Next())
        if (it.Value()->Mode() == 3)
            textured = it.Value();
    // Without mapping, a file or a textured presentation, only the new aspect gets mapping off and
    // no group is touched.
    if (!myMapState || myTextureFile.IsEmpty() || textured.IsNull()) {
        myAspect->SetTextureMapOff();
        return;
    }
    myTexture = LoadTexture(myTextureFile);
    myAspect->SetTextureMapOn();
    if (myTexture.IsNull()) {
        Report(kTextureError);
        return;
    }
    myAspect->SetTextureMap(myTexture);
    // The triangle groups take the new texture; their outline groups stay as they are.
    for (const Handle(Graphic3d_Group)& group : textured->Groups()) {
        // Outline groups carry no fill-area aspect, so the downcast fails and they are skipped.
        Handle(Graphic3d_AspectFillArea3d) old = Handle(Graphic3d_AspectFillArea3d)::DownCast(group->Aspects());
        if (old.IsNull())
            continue;
        // Each triangle group's materials and face culling are copied into the new aspect before
        // it replaces the group's, with triangle edges off.
        myAspect->SetFrontMaterial(old->FrontMaterial());
        myAspect->SetBackMaterial(old->BackMaterial());
        myAspect->SetFaceCulling(old->FaceCulling());
        myAspect->SetDrawEdges(false);
        group->SetGroupPrimitivesAspect(myAspect);
    }
}
