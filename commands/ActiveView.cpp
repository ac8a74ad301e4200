#include "commands/ActiveView.h"

#include "interaction/VexlorDocument.h"
#include "interaction/VexlorView.h"
#include "support/GuiThread.h"

bool WithActiveView(VexlorDocument* doc, const std::function<void(VexlorView&)>& use)
{
    bool found = false;
    runOnGui([&] {
        if (VexlorView* view = doc->GetActiveView()) {
            found = true;
            use(*view);
        }
    });
    return found;
}
