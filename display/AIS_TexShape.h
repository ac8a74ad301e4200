#pragma once
// The interactive shape every shape entity is shown with: a kernel AIS_Shape
// that can also map a texture image onto its faces (display mode 3), with two
// options the kernel's textured shape lacks: tile and keep-aspect adapt the
// texture to each face's proportions.
//
// Display modes: 0 wireframe, 1 shaded, 3 textured (shaded while mapping is
// off or no file is set), 2 and any other the bounding box.
// The setters only store; the owner redisplays the object afterwards.
#include <AIS_Shape.hxx>
#include <Graphic3d_AspectFillArea3d.hxx>
#include <Graphic3d_Texture2Dmanual.hxx>
#include <TCollection_AsciiString.hxx>

class AIS_TexShape : public AIS_Shape {
public:
    explicit AIS_TexShape(const TopoDS_Shape& shape);
    ~AIS_TexShape() override;

    virtual void SetTextureFileName(const TCollection_AsciiString& file);
    virtual void SetTextureRepeat(Standard_Boolean repeat, Standard_Real uRepeat = 1.0, Standard_Real vRepeat = 1.0);
    virtual void SetTextureOrigin(Standard_Boolean origin, Standard_Real uOrigin = 0.0, Standard_Real vOrigin = 0.0);
    virtual void SetTextureScale(Standard_Boolean scale, Standard_Real uScale = 1.0, Standard_Real vScale = 1.0);
    virtual void ShowTriangles(Standard_Boolean show);

    void SetTextureMapOn() { myMapState = Standard_True; }
    void SetTextureMapOff() { myMapState = Standard_False; }
    void EnableTextureModulate() { myModulate = Standard_True; }
    void DisableTextureModulate() { myModulate = Standard_False; }
    void EnableTextureTile() { myTile = Standard_True; }
    void DisableTextureTile() { myTile = Standard_False; }
    void EnableTextureKeepAspect() { myKeepAspect = Standard_True; }
    void DisableTextureKeepAspect() { myKeepAspect = Standard_False; }

    const TCollection_AsciiString& TextureFile() const { return myTextureFile; }
    Standard_Boolean TextureMapState() const { return myMapState; }
    Standard_Boolean TextureRepeat() const { return myRepeat; }
    Standard_Real URepeat() const { return myURepeat; }
    Standard_Real VRepeat() const { return myVRepeat; }
    Standard_Boolean TextureOrigin() const { return myOrigin; }
    Standard_Real TextureUOrigin() const { return myUOrigin; }
    Standard_Real TextureVOrigin() const { return myVOrigin; }
    Standard_Boolean TextureScale() const { return myScale; }
    Standard_Real TextureScaleU() const { return myUScale; }
    Standard_Real TextureScaleV() const { return myVScale; }
    Standard_Boolean TextureModulate() const { return myModulate; }
    Standard_Boolean TextureTile() const { return myTile; }
    Standard_Boolean TextureKeepAspect() const { return myKeepAspect; }
    Standard_Boolean ShowTriangles() const { return myShowTriangles; }
    Standard_Real Deflection() const { return myDeflection; }

    // Re-applies the texture to the textured presentation, when there is one.
    void UpdateAttributes();

    // Back to the context's material. The kernel's AIS_Shape restores the
    // aspect but leaves the own-material flag set; this clears it too.
    void UnsetMaterial() override;

    // The display mode of the textured presentation, after the kernel's wireframe,
    // shaded and hidden-line modes.
    static constexpr int TexturedMode = 3;
    Standard_Boolean AcceptDisplayMode(const Standard_Integer mode) const override
    {
        return mode >= 0 && mode <= TexturedMode;
    }

    // The texture image of a file; null when the file is missing or not an image.
    static Handle(Graphic3d_Texture2Dmanual) LoadTexture(const TCollection_AsciiString& file);

    DEFINE_STANDARD_RTTIEXT(AIS_TexShape, AIS_Shape)

protected:
    void Compute(const Handle(PrsMgr_PresentationManager)& prsMgr, const Handle(Prs3d_Presentation)& prs,
                 const Standard_Integer mode) override;
    // The hidden-line picture, drawn from where the shaded one is. The kernel
    // folds the object's transformation into the shape and draws the visible
    // edges in world coordinates, in the default layer: a shape moved from a
    // drawing's origin (RenderOrigin) far from the world's then comes out in
    // the renderer's single floats, jagged and up to half a unit off. So the
    // camera is brought to the shape as given instead, and the edges keep the
    // object's transformation and layer.
    void computeHLR(const Handle(Graphic3d_Camera)& projector, const Handle(TopLoc_Datum3D)& transformation,
                    const Handle(Prs3d_Presentation)& prs) override;

private:
    void ComputeShaded(const Handle(Prs3d_Presentation)& prs);
    void ComputeTextured(const Handle(Prs3d_Presentation)& prs);
    void ComputeWireframe(const Handle(Prs3d_Presentation)& prs);

    TCollection_AsciiString myTextureFile;
    Standard_Boolean myRepeat = Standard_True;
    Standard_Real myURepeat = 1.0, myVRepeat = 1.0;
    Standard_Boolean myMapState = Standard_False;
    Standard_Boolean myOrigin = Standard_True;  // stored only
    Standard_Real myUOrigin = 0.0, myVOrigin = 0.0;
    Standard_Boolean myScale = Standard_True;  // stored only
    Standard_Real myUScale = 1.0, myVScale = 1.0;
    Standard_Boolean myShowTriangles = Standard_False;
    Standard_Real myDeflection;  // returned only
    Handle(Graphic3d_AspectFillArea3d) myAspect;
    Handle(Graphic3d_Texture2Dmanual) myTexture;
    Standard_Boolean myModulate = Standard_True;
    Standard_Boolean myTile = Standard_False;
    Standard_Boolean myKeepAspect = Standard_False;
};

DEFINE_STANDARD_HANDLE(AIS_TexShape, AIS_Shape)
