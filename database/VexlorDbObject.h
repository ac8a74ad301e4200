#pragma once
// The base of everything a drawing stores: entities, layers, line types,
// materials, textures and the settings object. One virtual interface lets the
// database, the transactions, the views, object snap and the commands reach every
// object without knowing its class; each class overrides what applies to it.
#include <cstdint>
#include <memory>
#include <vector>

#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <QString>

#include "support/Color.h"
#include "support/OrderedMap.h"

class VexlorDatabase;
class VexlorTransaction;
class XmlIO;

using PointList = std::vector<gp_Pnt>;
// Upper-cased name -> id, first entry wins.
using NameMap = OrderedMap<QString, int>;

class VexlorDbObject {
public:
    VexlorDbObject() : erased_(0), spareBits_(0) {}
    VexlorDbObject(const VexlorDbObject& other);
    VexlorDbObject& operator=(const VexlorDbObject&) = delete;
    virtual ~VexlorDbObject();

    // A new object of the same class made with its copy constructor.
    virtual std::unique_ptr<VexlorDbObject> Clone() const { return std::make_unique<VexlorDbObject>(*this); }

    // The registered class name ("*UNKNOWN*" for classes that are not registered).
    QString GetClassName() const;

    virtual void Xmlize(XmlIO& io);
    // The working copy a transaction makes.
    virtual std::unique_ptr<VexlorDbObject> Copy() const { return Clone(); }

    virtual bool IsEntity() const { return false; }
    virtual bool IsSurfaced() const { return false; }
    virtual bool IsLayer() const { return false; }
    virtual bool IsLinetype() const { return false; }
    virtual bool IsDocSettings() const { return false; }
    virtual bool IsTexture() const { return false; }
    virtual bool IsMaterial() const { return false; }

    virtual void MirrorAboutLine(const gp_Pnt& p1, const gp_Pnt& p2, const gp_Dir& normal) {}
    virtual void MirrorAboutPlane(const gp_Ax2& plane) {}
    virtual void MirrorAboutAxis(const gp_Ax1& axis) {}
    virtual void MirrorAboutPoint(const gp_Pnt& p) {}
    virtual void Rotate(const gp_Ax1& axis, double angle) {}
    virtual void Scale(const gp_Pnt& centre, double factor) {}
    virtual void Transform(const gp_Trsf& t) {}
    virtual void TranslateFromTo(const gp_Pnt& from, const gp_Pnt& to) {}
    virtual void Translate(const gp_Vec& v) {}

    virtual bool IsLine() const { return false; }
    virtual bool IsXLine() const { return false; }
    virtual bool IsPlanarCurve() const { return false; }

    // Object snap point lists.
    virtual PointList GetEndPoints() const { return {}; }
    virtual PointList GetMidPoints() const { return {}; }
    virtual PointList GetNodes() const { return {}; }
    virtual PointList GetInsertionPoints() const { return {}; }
    virtual PointList GetCenters() const { return {}; }
    virtual PointList GetQuadrants(const gp_Ax3& ucs) const { return {}; }
    virtual PointList GetIntersections(const VexlorDbObject& other) const { return {}; }
    virtual PointList GetFaceIntersections(const VexlorDbObject& other) const { return {}; }
    virtual PointList GetPerpendiculars(const gp_Pnt& from) const { return {}; }
    virtual PointList GetTangents(const gp_Pnt& from) const { return {}; }
    virtual PointList GetNearest(const gp_Pnt& rayOrigin, const gp_Dir& rayDir) const { return {}; }

    virtual VexlorDbObject* GetLayerObject() const { return nullptr; }
    virtual int GetLayer() const { return -1; }
    virtual VexlorDbObject* SetLayer(int layerId) { return this; }
    virtual Color GetColor() const { return Color::Black(); }
    virtual bool IsColorByLayer() const { return true; }
    virtual bool IsColorByBlock() const { return false; }
    virtual VexlorDbObject* SetColor(const Color& c) { return this; }
    virtual VexlorDbObject* SetColorByLayer() { return this; }
    virtual VexlorDbObject* SetColorByBlock() { return this; }
    virtual VexlorDbObject* GetLinetypeObject() const { return nullptr; }
    virtual int GetLinetype() const { return -1; }
    virtual bool IsLinetypeByLayer() const { return true; }
    virtual bool IsLinetypeByBlock() const { return false; }
    virtual VexlorDbObject* SetLinetypeByLayer() { return this; }
    virtual VexlorDbObject* SetLinetypeByBlock() { return this; }

    // The name table objects are listed under (layers, line types, textures,
    // materials); empty for everything else.
    virtual QString GetName() const { return {}; }

    // The object with that id as this object sees it: through its owning
    // transaction (no copy) or from its database. Null for -1 or unknown ids.
    VexlorDbObject* GetObject(int id) const;
    // The line-type name map as this object sees it.
    const NameMap& GetLinetypeMap() const;

    bool IsErased() const { return erased_ != 0; }
    void SetErased(bool erased) { erased_ = erased; }
    VexlorTransaction* GetOwner() const { return owner_; }
    void SetOwner(VexlorTransaction* t) { owner_ = t; }
    VexlorDatabase* GetDatabase() const { return database_; }
    void SetDatabase(VexlorDatabase* db) { database_ = db; }
    int GetHandle() const { return handle_; }
    void SetHandle(int handle) { handle_ = handle; }

protected:
    // Seven bits beside the erased flag for a derived class's own small state: there
    // they fill the tail padding of this base instead of taking bytes of the derived
    // class, which counts where a drawing holds millions of entities.
    uint8_t GetSpareBits() const { return spareBits_; }
    void SetSpareBits(uint8_t bits) { spareBits_ = bits & 0x7f; }

private:
    VexlorTransaction* owner_ = nullptr;
    VexlorDatabase* database_ = nullptr;
    int handle_ = -1;
    uint8_t erased_ : 1;
    uint8_t spareBits_ : 7;
};

// Implements Clone for a concrete class through its copy constructor.
template <class Derived, class Base>
class DbCloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<VexlorDbObject> Clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};
