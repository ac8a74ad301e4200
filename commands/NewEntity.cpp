#include "commands/NewEntity.h"

#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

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
    try {
        OCC_CATCH_SIGNALS
        std::unique_ptr<VexlorEntity> entity = make();
        if (!entity || t->Add(std::move(entity)) < 0)
            return false;
    } catch (const Standard_Failure&) {
        doc->GetLineInput().AddHistory(tr_("*Invalid input*"));
        return false;
    }
    if (inTransaction)
        inTransaction(*t.get());
    if (!t.Commit())
        return false;
    doc->UpdateActiveView();
    return true;
}
