/*
 * Hands the call straight to the document's own WithActiveView.
 */
#include "commands/ActiveView.h"

#include "interaction/VexlorDocument.h"

bool WithActiveView(VexlorDocument* doc, const std::function<void(VexlorView&)>& use)
{
    return doc->WithActiveView(use);
}
