/*
 * Builds a target from a drawing; the hooks hold the drawing's pointer and call its status-bar
 * methods.
 */
#include "app/TableTarget.h"

#include "interaction/VexlorDocument.h"

TableTarget TargetOf(VexlorDocument* drawing)
{
    TableTarget target;
    if (!drawing)
        return target;
    target.database = &drawing->GetDatabase();
    target.beginProgress = [drawing](const QString& text) { drawing->BeginProgress(text); };
    target.endProgress = [drawing] { drawing->EndProgress(); };
    return target;
}
