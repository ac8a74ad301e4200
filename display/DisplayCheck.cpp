#include "display/DisplayCheck.h"

#include <algorithm>

#include "database/VexlorDatabase.h"
#include "database/VexlorLayer.h"
#include "database/VexlorSurfaced.h"
#include "display/CurveSampling.h"
#include "display/DrawingDisplay.h"

namespace {

bool OnVisibleLayer(const VexlorDatabase& db, const VexlorDbObject& entity)
{
    const auto* layer = dynamic_cast<const VexlorLayer*>(db.GetObjectPtr(entity.GetLayer()));
    return !layer || layer->On;
}

// Whether the display has anything to draw for the entity.
bool HasSomethingToDraw(const VexlorDbObject& entity)
{
    if (const auto* solid = dynamic_cast<const VexlorSurfaced*>(&entity))
        return !solid->GetShape().IsNull();
    SampledCurve curve;
    return !SampleCurve(entity, curve) || !curve.polylines.empty();
}

}  // namespace

std::vector<QString> CheckDisplay(const VexlorDatabase& db, const DrawingDisplay& display)
{
    std::vector<QString> faults;
    const int range = std::max(db.GetCount(), display.IdRange());
    for (int id = 0; id < range; ++id) {
        const VexlorDbObject* o = db.GetObjectPtr(id);
        const bool live = o && o->IsEntity() && !o->IsErased();
        const bool shown = display.IsShown(id);
        if (shown && !live)
            faults.push_back(QStringLiteral("object %1 is shown but is %2").arg(id).arg(o ? o->IsErased() ? "erased" : "no entity" : "missing"));
        else if (shown && !OnVisibleLayer(db, *o))
            faults.push_back(QStringLiteral("entity %1 is shown on a layer that is off").arg(id));
        else if (!shown && live && OnVisibleLayer(db, *o) && HasSomethingToDraw(*o))
            faults.push_back(QStringLiteral("entity %1 (%2) is live on a visible layer but not shown").arg(id).arg(o->GetClassName()));
    }
    return faults;
}
