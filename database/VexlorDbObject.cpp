/*
 * Implements the base object's copy, reading and lookups. An object finds other objects and the
 * line-type map through its owning transaction when it has one, otherwise through its database,
 * otherwise it finds nothing.
 */
#include "database/VexlorDbObject.h"

#include "database/DbClassRegistry.h"
#include "database/DbXml.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorTransaction.h"

// The copy starts with no owner, so it sees the database until a transaction sets itself as owner.
VexlorDbObject::VexlorDbObject(const VexlorDbObject& other)
    : owner_(nullptr), database_(other.database_), handle_(other.handle_), erased_(other.erased_),
      spareBits_(other.spareBits_)
{
}

VexlorDbObject::~VexlorDbObject() = default;

QString VexlorDbObject::GetClassName() const { return DbClassRegistry::GetClassName(*this); }

void VexlorDbObject::Xmlize(XmlIO& io)
{
    XmlizeHandle(io, "handle", handle_);
    // Only objects that are not erased are written, so anything read is live.
    if (io.IsLoading())
        erased_ = false;
}

VexlorDbObject* VexlorDbObject::GetObject(int id) const
{
    if (owner_)
        return owner_->Peek(id);
    return database_ ? database_->GetObjectPtr(id) : nullptr;
}

const NameMap& VexlorDbObject::GetLinetypeMap() const
{
    // Returned when neither an owner nor a database is set.
    static const NameMap empty;
    if (owner_)
        return owner_->GetLinetypeMap();
    return database_ ? database_->GetNameTable(TableKind::Linetype).map : empty;
}
