#include "database/DbClassRegistry.h"

#include <mutex>
#include <unordered_map>

#include "database/VexlorDbObject.h"
#include "support/OrderedMap.h"

namespace {
struct Tables {
    OrderedMap<QString, DbClassRegistry::Creator> creators;
    std::unordered_map<std::type_index, QString> typeNames;
};
Tables& tables()
{
    static Tables t;
    return t;
}
}  // namespace

void DbClassRegistry::Add(const QString& name, std::type_index type, Creator creator)
{
    Tables& t = tables();
    t.creators.Add(name, std::move(creator));
    t.typeNames.emplace(type, name);  // the first name registered for a type stays
}

const DbClassRegistry::Creator* DbClassRegistry::FindCreator(const QString& name)
{
    return tables().creators.Get(name);
}

std::unique_ptr<VexlorDbObject> DbClassRegistry::CreateInstance(const QString& name)
{
    const Creator* c = FindCreator(name);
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
    auto it = names.find(std::type_index(typeid(object)));
    return it == names.end() ? UnknownName() : it->second;
}
