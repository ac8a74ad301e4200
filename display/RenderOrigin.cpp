#include "display/RenderOrigin.h"

#include <Graphic3d_GraphicDriver.hxx>
#include <Graphic3d_ZLayerSettings.hxx>
#include <Standard_Failure.hxx>

#include <cmath>
#include <set>
#include <vector>

#include "support/GuiThread.h"

namespace {

// Far above the ids a viewer hands out itself (from 1, per viewer), which the
// shared driver would refuse as taken.
constexpr int kFirstLayerId = 1 << 20;

std::set<int>& FreeIds()
{
    static std::set<int> ids;
    return ids;
}

int NewLayerId()
{
    static int next = kFirstLayerId;
    std::set<int>& free = FreeIds();
    if (free.empty())
        return next++;
    const int id = *free.begin();
    free.erase(free.begin());
    return id;
}

const Graphic3d_ZLayerId kCounterparts[3] = {Graphic3d_ZLayerId_Default, Graphic3d_ZLayerId_Top,
                                             Graphic3d_ZLayerId_Topmost};

void RemoveLayers(const Handle(Graphic3d_GraphicDriver)& driver, const std::vector<int>& ids)
{
    for (int id : ids) {
        try {
            driver->RemoveZLayer(id);  // what is still in it moves to the default layer
        } catch (const Standard_Failure&) {
        }
        FreeIds().insert(id);
    }
}

bool IsFinite(const gp_XYZ& p) { return std::isfinite(p.X()) && std::isfinite(p.Y()) && std::isfinite(p.Z()); }

}  // namespace

RenderOrigin::RenderOrigin(const Handle(V3d_Viewer)& viewer) : viewer_(viewer)
{
    if (viewer_.IsNull())
        return;
    // Made now, at the world's origin, so that whatever is given a layer before
    // the origin is chosen (the hover style, a first preview) keeps it.
    const Handle(Graphic3d_GraphicDriver)& driver = viewer_->Driver();
    std::vector<int> made;
    try {
        for (int i = 0; i < 3; ++i) {
            Graphic3d_ZLayerSettings settings = driver->ZLayerSettings(kCounterparts[i]);
            settings.SetName(TCollection_AsciiString(settings.Name()) + " (drawing)");
            const int id = NewLayerId();
            made.push_back(id);
            driver->InsertLayerAfter(id, settings, kCounterparts[i]);
        }
    } catch (const Standard_Failure&) {
        RemoveLayers(driver, made);  // drawn in world coordinates then, in the kernel's layers
        return;
    }
    for (int i = 0; i < 3; ++i)
        layers_[i] = made[size_t(i)];
    own_ = true;
}

RenderOrigin::~RenderOrigin()
{
    if (!own_)
        return;
    Handle(Graphic3d_GraphicDriver) driver = viewer_->Driver();
    std::vector<int> ids(std::begin(layers_), std::end(layers_));
    if (IsGuiThread())
        RemoveLayers(driver, ids);
    else
        postToGui([driver, ids] { RemoveLayers(driver, ids); });
}

void RenderOrigin::Choose(const gp_XYZ& point)
{
    if (!chosen_)
        MoveTo(point);
}

void RenderOrigin::MoveTo(const gp_XYZ& point)
{
    if (!IsFinite(point))
        return;
    chosen_ = true;
    if (!own_)
        return;  // the kernel's layers draw from the world's origin
    if (drawLayersFrom(point))
        origin_ = point;
}

void RenderOrigin::DrawFrom(const gp_XYZ& point)
{
    if (own_ && IsFinite(point))
        drawLayersFrom(point);
}

bool RenderOrigin::drawLayersFrom(const gp_XYZ& point)
{
    // A layer's origin changes only the precision its objects are drawn with,
    // never where: what is in the layers already stays in place.
    const Handle(Graphic3d_GraphicDriver)& driver = viewer_->Driver();
    try {
        for (const Graphic3d_ZLayerId id : layers_) {
            Graphic3d_ZLayerSettings settings = driver->ZLayerSettings(id);
            settings.SetOrigin(point);
            driver->SetZLayerSettings(id, settings);
        }
    } catch (const Standard_Failure&) {
        return false;  // drawn from where it was
    }
    drawnFrom_ = point;
    return true;
}

gp_Trsf RenderOrigin::ToWorld() const
{
    gp_Trsf t;
    t.SetTranslation(gp_Vec(origin_));
    return t;
}

Graphic3d_ZLayerId RenderOrigin::LayerId(Layer layer) const { return layers_[int(layer)]; }

void RenderOrigin::Place(const Handle(AIS_InteractiveObject)& object, Layer layer, const gp_Trsf& placement) const
{
    gp_Trsf t = placement;
    t.Multiply(ToWorld());  // the origin first, then the placement
    place(object, layer, t);
}

void RenderOrigin::PlaceAt(const Handle(AIS_InteractiveObject)& object, Layer layer, const gp_XYZ& from) const
{
    gp_Trsf t;
    t.SetTranslation(gp_Vec(from));
    place(object, layer, t);
}

void RenderOrigin::place(const Handle(AIS_InteractiveObject)& object, Layer layer, const gp_Trsf& toWorld) const
{
    if (object.IsNull())
        return;
    object->SetZLayer(LayerId(layer));
    if (toWorld.Form() == gp_Identity && !object->HasTransformation())
        return;
    object->SetLocalTransformation(toWorld);
}
