/*
 * Checks that a drawing's store holds together and gathers one message per fault rather than
 * stopping at the first. CheckDatabase builds a Checker over the database and calls Run once. Run
 * checks handles over every slot, then walks the live objects and sends entities, layers and
 * materials to checks of the ids they refer to, and finally checks the settings object and each
 * name table. Every check only reads the database and appends to the shared fault list, which Run
 * hands back by move.
 */
#include "database/DatabaseCheck.h"

#include <set>

#include "database/VexlorDatabase.h"
#include "database/VexlorDocSettings.h"
#include "database/VexlorEntity.h"
#include "database/VexlorLayer.h"
#include "database/VexlorMaterial.h"
#include "database/VexlorSurfaced.h"

namespace {

// Indexed by int(kind), so the entry at position k names table kind k in the messages.
const char* const kTableNames[TableKindCount] = {"layer", "line type", "texture", "material"};

class Checker {
public:
    explicit Checker(const VexlorDatabase& db) : db_(db) {}

    std::vector<QString> Run()
    {
        // Handles are checked over every slot, erased objects included; the per-object checks
        // below skip erased ones.
        checkHandles();
        for (int id = 0; id < db_.GetCount(); ++id) {
            const VexlorDbObject* o = db_.GetObjectPtr(id);
            if (!o) {
                fault(QStringLiteral("object %1 is missing").arg(id));
                continue;
            }
            if (o->IsErased())
                continue;
            // An object of none of these three kinds gets no reference check here.
            if (o->IsEntity())
                checkEntity(id, static_cast<const VexlorEntity&>(*o));
            else if (o->IsLayer())
                checkLayer(id, static_cast<const VexlorLayer&>(*o));
            else if (o->IsMaterial())
                checkMaterial(id, static_cast<const VexlorMaterial&>(*o));
        }
        checkSettings();
        for (int kind = 0; kind < TableKindCount; ++kind)
            checkNameTable(TableKind(kind));
        // The faults are moved out, so a Checker yields them from its first Run only.
        return std::move(faults_);
    }

private:
    void fault(const QString& text) { faults_.push_back(text); }

    void checkHandles()
    {
        // Handles seen so far: the first object holding a handle passes, and each later object
        // with the same handle is reported.
        std::set<int> seen;
        for (int id = 0; id < db_.GetCount(); ++id) {
            const int handle = db_.GetHandleAt(id);
            // With a next handle of 5, the valid handles are 0..4, so 5 or -1 is reported.
            if (handle < 0 || handle >= db_.GetNextHandle())
                fault(QStringLiteral("object %1 has handle %2, outside 0..%3").arg(id).arg(handle).arg(db_.GetNextHandle() - 1));
            else if (!seen.insert(handle).second)
                fault(QStringLiteral("object %1 repeats handle %2").arg(id).arg(handle));
        }
    }

    // `id` must name a live object of the table kind.
    void checkReference(int from, const char* what, int id, TableKind kind)
    {
        // The tests run from missing to erased to wrong kind, so each reference gives at most one
        // fault.
        const VexlorDbObject* target = db_.GetObjectPtr(id);
        if (!target)
            fault(QStringLiteral("object %1: its %2 %3 does not exist").arg(from).arg(what).arg(id));
        else if (target->IsErased())
            fault(QStringLiteral("object %1: its %2 %3 is erased").arg(from).arg(what).arg(id));
        else if (TableKindOf(*target) != int(kind))
            fault(QStringLiteral("object %1: its %2 %3 is a %4").arg(from).arg(what).arg(id).arg(target->GetClassName()));
    }

    void checkEntity(int id, const VexlorEntity& entity)
    {
        // The layer is always checked, with no exemption for -1; the line type is checked only
        // when the entity carries its own.
        checkReference(id, "layer", entity.GetLayer(), TableKind::Layer);
        if (entity.GetLinetypeKind() == KindOwn)
            checkReference(id, "line type", entity.GetOwnLinetype(), TableKind::Linetype);
        if (!entity.IsSurfaced())
            return;
        const auto& solid = static_cast<const VexlorSurfaced&>(entity);
        // A material is checked only on surfaced entities that carry their own, and -1 is let
        // through.
        if (solid.GetMaterialKind() == KindOwn && solid.GetOwnMaterial() != -1)
            checkReference(id, "material", solid.GetOwnMaterial(), TableKind::Material);
    }

    void checkLayer(int id, const VexlorLayer& layer)
    {
        // For a layer, -1 is let through for both the line type and the material.
        if (layer.GetLinetype() != -1)
            checkReference(id, "line type", layer.GetLinetype(), TableKind::Linetype);
        if (layer.GetMaterial() != -1)
            checkReference(id, "material", layer.GetMaterial(), TableKind::Material);
    }

    void checkMaterial(int id, const VexlorMaterial& material)
    {
        if (material.GetTexture() != -1)
            checkReference(id, "texture", material.GetTexture(), TableKind::Texture);
    }

    void checkSettings()
    {
        const int id = db_.GetSettingsId();
        // Through dynamic_cast, an object of another class at the settings id counts as missing,
        // and then no current layer or line type is checked.
        const auto* settings = dynamic_cast<const VexlorDocSettings*>(db_.GetObjectPtr(id));
        if (!settings || settings->IsErased()) {
            fault(QStringLiteral("the settings object %1 is missing").arg(id));
            return;
        }
        checkReference(id, "current layer", settings->GetLayer(), TableKind::Layer);
        if (settings->GetLinetypeKind() == KindOwn)
            checkReference(id, "current line type", settings->GetLinetype(), TableKind::Linetype);
    }

    void checkNameTable(TableKind kind)
    {
        const char* table = kTableNames[int(kind)];
        const NameTable& names = db_.GetNameTable(kind);
        // First, the names list and the map must be equally long.
        if (names.names.size() != size_t(names.map.GetCount()))
            fault(QStringLiteral("the %1 names list %2 names, the map %3").arg(table).arg(names.names.size()).arg(size_t(names.map.GetCount())));
        std::set<int> mapped;
        // Each map entry must point to a live object of this kind whose upper-cased name equals
        // its key: a layer named "Wall" belongs under "WALL".
        for (const auto& [key, id] : names.map) {
            mapped.insert(id);
            const VexlorDbObject* o = db_.GetObjectPtr(id);
            if (!o || o->IsErased() || TableKindOf(*o) != int(kind))
                fault(QStringLiteral("the %1 map lists \"%2\" as %3, not a live %1").arg(table, key).arg(id));
            else if (o->GetName().toUpper() != key)
                fault(QStringLiteral("the %1 map lists \"%2\" for %3, named \"%4\"").arg(table, key).arg(id).arg(o->GetName()));
        }
        // Each listed name must be in the map under its upper-cased form.
        for (const QString& name : names.names)
            if (!names.map.Contains(name.toUpper()))
                fault(QStringLiteral("the %1 names list \"%2\", which the map lacks").arg(table, name));
        // Every live object of the kind must be a value of the map, using the ids gathered in
        // `mapped` above.
        for (int id = 0; id < db_.GetCount(); ++id) {
            const VexlorDbObject* o = db_.GetObjectPtr(id);
            if (o && !o->IsErased() && TableKindOf(*o) == int(kind) && !mapped.count(id))
                fault(QStringLiteral("%1 %2 \"%3\" is not in the name map").arg(table).arg(id).arg(o->GetName()));
        }
    }

    const VexlorDatabase& db_;
    std::vector<QString> faults_;
};

}  // namespace

std::vector<QString> CheckDatabase(const VexlorDatabase& db) { return Checker(db).Run(); }
