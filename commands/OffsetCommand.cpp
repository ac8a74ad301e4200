// OFFSET: curves parallel to a picked curve, at a distance on the side of a
// point or through a point. The last choice is the drawing's stored value
// "OffsetDistance": a distance, or the keyword text "Through".
#include "commands/OffsetCommand.h"

#include <cmath>

#include "commands/CommandLog.h"
#include "commands/KernelCalls.h"
#include "database/VexlorEntity.h"
#include "database/VexlorTransaction.h"
#include "interaction/VexlorDocument.h"
#include "support/Translate.h"

namespace {

const QString kStoredKey = QStringLiteral("OffsetDistance");

// The stored choice as the distance request's default: a usable distance, else "Through".
QVariant ReadDefault(VexlorDatabase& db)
{
    QVariant stored;
    TransactionGuard t(db.StartTransaction());
    if (t)
        stored = t->GetStoredValue(kStoredKey);
    t.Abort();  // reading alone; this also empties the redo list
    const int type = stored.typeId();
    if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong) {
        const double d = stored.toDouble();
        if (std::isfinite(d) && d > 0.)
            return d;
    }
    return tr_("Through");
}

bool IsCurveEntity(VexlorDatabase& db, int id)
{
    TransactionGuard t(db.StartTransaction());
    const auto* entity = t ? dynamic_cast<const VexlorEntity*>(t->GetRead(id)) : nullptr;
    return entity && !entity->IsErased() && entity->IsCurve();
}

// Adds the offset of the entity in one transaction together with the stored
// choice. False when the entity gave nothing or the kernel failed on it.
bool AddOffset(VexlorDocument* doc, int id, bool through, double distance, const gp_Pnt& point,
               const QVariant& choice)
{
    TransactionGuard t(doc->GetDatabase().StartTransaction());
    if (!t)
        return false;
    const auto* entity = dynamic_cast<const VexlorEntity*>(t->GetRead(id));
    if (!entity)
        return false;
    EntityList made;
    if (!CatchKernel([&] { made = through ? entity->OffsetThrough(point) : entity->OffsetToSide(distance, point); }))
        return false;
    if (made.empty())
        return false;
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        t->Add(std::move(*it));
    t->SetStoredValue(kStoredKey, choice);
    if (!t.Commit())
        return false;
    doc->UpdateActiveView();
    return true;
}

}  // namespace

bool OffsetCommand(VexlorDocument* doc)
{
    VexlorDatabase& db = doc->GetDatabase();
    QVariant choice = ReadDefault(db);
    bool created = false;
    for (;;) {
        int keyword = -1;
        double value = 0.;
        const InputResult r =
            doc->DistanceInputLoop(tr_("Offset distance or []"), choice, tr_("Through"), keyword, value);
        if (r == InputResult::Cancelled || r == InputResult::Empty)
            return created;
        if (r != InputResult::Value && r != InputResult::Keyword)
            continue;
        bool through = r == InputResult::Keyword;
        double distance = 0.;
        if (through) {
            choice = tr_("Through");
        } else if (!(value > 0.) || !std::isfinite(value)) {
            PrintMessage(doc, tr_("Distance must be > 0"));
            continue;
        } else {
            distance = value;
            choice = value;
        }

        for (;;) {
            int id = -1;
            const InputResult picked = doc->GetEntity(tr_("Select object"), id, SelectionUse::Read);
            doc->ClearSelection();
            if (picked == InputResult::Cancelled)
                return created;
            if (picked == InputResult::Empty)
                break;
            if (!IsCurveEntity(db, id)) {
                PrintMessage(doc, tr_("Can't offset this object"));
                continue;
            }
            gp_Pnt point;
            const InputResult p =
                doc->GetPoint(through ? tr_("Specify through point") : tr_("Specify point on side to offset"), point);
            if (p == InputResult::Cancelled)
                return created;
            if (p != InputResult::Value)
                continue;
            if (AddOffset(doc, id, through, distance, point, choice))
                created = true;
        }
    }
}
