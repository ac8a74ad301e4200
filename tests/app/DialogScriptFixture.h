#pragma once
// The main window with a new drawing, driven by keys and clicks that the X server
// itself makes, and the dialog scripts that act inside the dialogs they open.
#include "MainWindowFixture.h"

#include <functional>

#include "common/ModalScript.h"
#include "common/XTestInput.h"

class QWidget;
class VexlorDocument;

class DialogScriptFixture : public MainWindowFixture {
protected:
    using AssertionResult = testing::AssertionResult;

    void SetUp() override;

    AssertionResult ClickOn(QWidget* control);
    AssertionResult RightClick(QWidget& widget, QPoint at);
    // A click on the control with that identifier in the running dialog.
    ModalScript::Act ClickControl(const char* name);
    ModalScript::Act ClickPopupEntry(const char* entry);

    // The menu editor: "Customize" in the menu that a right click on the docked
    // "Draw" toolbar opens. The script's first step; the right click opens it.
    void Customize(ModalScript& script);
    AssertionResult RightClickDrawToolbar();
    // The menu editor, then "Add custom command" in the menu of its command list,
    // on its first command.
    void AddCustomCommand(ModalScript& script);

    // Starts the script, opens the first dialog and waits until every step ran,
    // no dialog is left, the main window is active again and the drawing idle.
    AssertionResult Run(ModalScript& script, const std::function<AssertionResult()>& open);

    XTestInput input;
    VexlorDocument* doc = nullptr;
};
