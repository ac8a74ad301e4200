/*
 * Runs the VIEW and SHADE commands. Each maps a keyword list onto a fixed table of VexlorView
 * member-function pointers. RunViewKeyword asks for the keyword and calls the chosen member on the
 * active view, and the keyword's index picks the table entry, so each table must list its
 * operations in the order of its keyword string.
 */
#include "commands/ViewCommands.h"

#include <array>

#include "commands/ActiveView.h"
#include "interaction/CommandRegistry.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorView.h"
#include "support/Translate.h"

namespace {

using ViewOperation = void (VexlorView::*)();

// Asks for one keyword of the list and runs its operation on the active view.
// The operations return at once; their kernel work runs on the GUI thread.
template <size_t N>
bool RunViewKeyword(VexlorDocument* doc, const QString& prompt, const QString& keywords,
                    const std::array<ViewOperation, N>& operations)
{
    int index = -1;
    const InputResult r = doc->GetKeyword(prompt, keywords, index);
    if (r == InputResult::Cancelled)
        return false;
    // A negative or too large index does nothing and still returns true. For example, the -1 left
    // by a non-value result, or an index of 7 for VIEW's seven entries, is skipped.
    if (r == InputResult::Value && index >= 0 && size_t(index) < N)
        WithActiveView(doc, [&](VexlorView& view) { (view.*operations[size_t(index)])(); });
    return true;
}

}  // namespace

bool ViewCommand(VexlorDocument* doc)
{
    // Static tables are built once. Left is index 0 and axo is 6, matching the keyword string
    // below.
    static const std::array<ViewOperation, 7> operations{&VexlorView::ViewLeft,  &VexlorView::ViewRight,
                                                         &VexlorView::ViewFront, &VexlorView::ViewRear,
                                                         &VexlorView::ViewTop,   &VexlorView::ViewBottom,
                                                         &VexlorView::ViewAxo};
    return RunViewKeyword(doc, tr_("View [] :"), tr_("left,right,front,rear,top,bottom,axo"), operations);
}

bool ShadeCommand(VexlorDocument* doc)
{
    // Wireframe is index 0 and Hidden is 4, in the order of the keyword string below.
    static const std::array<ViewOperation, 5> operations{&VexlorView::ShadeWireframe, &VexlorView::ShadeFlat,
                                                         &VexlorView::ShadeGouraud, &VexlorView::ShadeTextured,
                                                         &VexlorView::ShadeHidden};
    return RunViewKeyword(doc, tr_("Shade [] :"), tr_("Wireframe,Flat,Gouraud,Textured,Hidden"), operations);
}

void RegisterViewCommands()
{
    RegisterCommand("VIEW", &ViewCommand);
    RegisterCommand("SHADE", &ShadeCommand);
}
