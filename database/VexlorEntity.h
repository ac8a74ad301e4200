#pragma once
// The base of every drawable object: its layer, line type and colour with their
// kinds (own, ByLayer, ByBlock). How it is drawn is the display's business.
#include <vector>

#include <Geom2d_Curve.hxx>
#include <Quantity_Color.hxx>
#include <TopoDS_Shape.hxx>

#include "database/AttributeKind.h"
#include "database/VexlorDbObject.h"

class VexlorEntity;
using EntityList = std::vector<std::unique_ptr<VexlorEntity>>;

// Result of VexlorEntity::GetCurvesInPlane.
enum CurvesInPlane { CurvesNotParallel = -1, CurvesNone = 0, CurvesOpenChain = 1, CurvesClosedChain = 2 };

class VexlorEntity : public DbCloneable<VexlorEntity, VexlorDbObject> {
public:
    VexlorEntity();
    VexlorEntity(const VexlorEntity& other);
    ~VexlorEntity() override;

    bool IsEntity() const override { return true; }
    void Xmlize(XmlIO& io) override;

    void MirrorAboutLine(const gp_Pnt& p1, const gp_Pnt& p2, const gp_Dir& normal) override;
    void MirrorAboutPlane(const gp_Ax2& plane) override;
    void MirrorAboutAxis(const gp_Ax1& axis) override;
    void MirrorAboutPoint(const gp_Pnt& p) override;
    void Rotate(const gp_Ax1& axis, double angle) override;
    void Scale(const gp_Pnt& centre, double factor) override;
    void TranslateFromTo(const gp_Pnt& from, const gp_Pnt& to) override;
    void Translate(const gp_Vec& v) override;

    VexlorDbObject* GetLayerObject() const override;
    int GetLayer() const override { return layer_; }
    VexlorDbObject* SetLayer(int id) override;
    Color GetColor() const override;
    bool IsColorByLayer() const override { return GetColorKind() == KindByLayer; }
    bool IsColorByBlock() const override { return GetColorKind() == KindByBlock; }
    VexlorDbObject* SetColor(const Color& c) override;
    VexlorDbObject* SetColorByLayer() override;
    VexlorDbObject* SetColorByBlock() override;
    int GetLinetype() const override;
    VexlorDbObject* GetLinetypeObject() const override;
    bool IsLinetypeByLayer() const override { return GetLinetypeKind() == KindByLayer; }
    bool IsLinetypeByBlock() const override { return GetLinetypeKind() == KindByBlock; }
    VexlorDbObject* SetLinetypeByLayer() override;
    VexlorDbObject* SetLinetypeByBlock() override;

    VexlorEntity* SetLinetype(int id);
    // Fills `curves` with the entity's bounded 2-D curves in `plane` (which may be
    // replaced by the plane they are given in); see CurvesInPlane.
    virtual int GetCurvesInPlane(std::vector<Handle(Geom2d_Curve)>& curves, gp_Ax3& plane) const;
    virtual TopoDS_Shape GetWire() const { return {}; }
    virtual TopoDS_Shape GetFace() const { return {}; }
    virtual bool IsCurve() const { return false; }
    virtual EntityList OffsetThrough(const gp_Pnt& through) const { return {}; }
    virtual EntityList OffsetToSide(double distance, const gp_Pnt& side) const { return {}; }
    virtual EntityList Offset(double distance) const { return {}; }

    uint8_t GetColorKind() const { return GetSpareBits() & ColorKindMask; }
    uint8_t GetLinetypeKind() const { return (GetSpareBits() & LinetypeKindMask) >> LinetypeKindShift; }
    Color GetOwnColor() const;
    int GetOwnLinetype() const { return linetype_; }

private:
    // The kinds and the own colour's Null flag live in the base's spare bits, the
    // colour's channels in the bytes after them: an entity takes no padding.
    enum : uint8_t { ColorKindMask = 0x3, LinetypeKindShift = 2, LinetypeKindMask = 0x3 << 2, OwnColorNull = 1 << 4 };
    void setColorKind(uint8_t kind);
    void setLinetypeKind(uint8_t kind);
    void setOwnColor(const Color& c);

    uint8_t red_ = 255, green_ = 255, blue_ = 255;
    int layer_ = -1;
    int linetype_ = -1;
};

// 0-255 channels as the kernel's colour.
Quantity_Color ToQuantityColor(const Color& c);
