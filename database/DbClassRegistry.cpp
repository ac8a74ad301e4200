/*
 * Keeps the drawing-object classes in process-wide tables. By name, it holds a creator for default
 * objects and another for objects the file reader fills in; by run-time type, it holds the name to
 * write. Register adds all three entries in one call. A lookup by name gives null when absent, and
 * a lookup by type gives the unknown name.
 */
#include "database/DbClassRegistry.h"

#include <mutex>
#include <unordered_map>

#include "database/VexlorDbObject.h"
#include "support/OrderedMap.h"

namespace {
struct Tables {
    OrderedMap<QString, DbClassRegistry::Creator> creators, readingCreators;
    std::unordered_map<std::type_index, QString> typeNames;
};
Tables& tables()
{
    // Built on the first call, so its use does not depend on the order of static initialisation
    // across files.
    static Tables t;
    return t;
}
}  // namespace

void DbClassRegistry::Add(const QString& name, std::type_index type, Creator creator, Creator readingCreator)
{
    Tables& t = tables();
    t.creators.Add(name, std::move(creator));
    t.readingCreators.Add(name, std::move(readingCreator));
    t.typeNames.emplace(type, name);  // the first name registered for a type stays
}

const DbClassRegistry::Creator* DbClassRegistry::FindReadingCreator(const QString& name)
{
    return tables().readingCreators.Get(name);
}

std::unique_ptr<VexlorDbObject> DbClassRegistry::CreateInstance(const QString& name)
{
    const Creator* c = tables().creators.Get(name);
    return c ? (*c)() : nullptr;
}

const QString& DbClassRegistry::UnknownName()
{
    static const QString unknown = QStringLiteral("*UNKNOWN*");
    return unknown;
}

QString DbClassRegistry::GetClassName(const VexlorDbObject& object)
{
    const auto& names = tables().typeNames;
    // typeid of the polymorphic base reference gives the dynamic class, so each subclass needs its
    // own registration.
    auto it = names.find(std::type_index(typeid(object)));
    return it == names.end() ? UnknownName() : it->second;
}
