/*
 * Adds one freshly built entity inside a transaction guard, so every early return leaves the guard
 * to end the transaction.
 */
#include "commands/NewEntity.h"

#include "commands/CommandLog.h"
#include "commands/KernelCalls.h"
#include "database/VexlorEntity.h"
#include "database/VexlorTransaction.h"
#include "interaction/VexlorDocument.h"
#include "support/Translate.h"

bool CommitNewEntity(VexlorDocument* doc, const EntityMaker& make,
                     const std::function<void(VexlorTransaction&)>& inTransaction)
{
    TransactionGuard t(doc->GetDatabase().StartTransaction());
    if (!t)
        return false;  // another thread is writing to the drawing
    std::unique_ptr<VexlorEntity> entity;
    // The maker runs while the transaction is already open, so a kernel failure returns with
    // nothing added.
    if (!CatchKernel([&] { entity = make(); })) {
        PrintMessage(doc, tr_("*Invalid input*"));
        return false;
    }
    // A null entity from the maker, or a negative id from Add, counts as failure.
    if (!entity || t->Add(std::move(entity)) < 0)
        return false;
    // It runs after the add and before the commit, so its stored values join the same undo step.
    if (inTransaction)
        inTransaction(*t.get());
    if (!t.Commit())
        return false;
    doc->UpdateActiveView();
    return true;
}
