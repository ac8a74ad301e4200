/*
 * Drives the main window with real X server clicks and keys (XTestInput), starting from a new
 * drawing that SetUp opens through the menu. Each ModalScript::Act built here is a lambda that
 * runs later, as a script step, and looks up the active modal dialog or popup menu only at that
 * moment. Customize and AddCustomCommand add their steps to a script in order, and
 * RightClickDrawToolbar is the click that opens the first menu. Run starts the script, performs
 * the opening action, then waits for the dialogs to close, the main window to become active and
 * the drawing's worker to go idle.
 */
#include "DialogScriptFixture.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>

#include <algorithm>

#include "AppTestUtil.h"
#include "common/RealInput.h"
#include "common/TestUtil.h"
#include "interaction/LineInput.h"
#include "interaction/VexlorDocument.h"
#include "xmlmenu/XMLMenuEditor.h"
#include "xmlmenu/XMLMenuHost.h"
#include "xmlmenu/XMLToolBarCtrl.h"

using testing::AssertionFailure;
using testing::AssertionSuccess;

void DialogScriptFixture::SetUp()
{
    MainWindowFixture::SetUp();
    ASSERT_TRUE(input.IsValid()) << input.LastError();
    doc = NewThroughMenu();
    ASSERT_TRUE(doc);
}

testing::AssertionResult DialogScriptFixture::ClickOn(QWidget* control)
{
    // A null control, such as a name the dialog does not have, fails here instead of clicking, and
    // so does a hidden one.
    if (!control || !control->isVisible())
        return AssertionFailure() << "the control is not shown";
    if (!input.Click(*control, control->rect().center()))
        return AssertionFailure() << input.LastError();
    return AssertionSuccess();
}

testing::AssertionResult DialogScriptFixture::RightClick(QWidget& widget, QPoint at)
{
    // In X button numbering, 3 is the right button.
    if (!input.Click(widget, at, 3))
        return AssertionFailure() << input.LastError();
    return AssertionSuccess();
}

ModalScript::Act DialogScriptFixture::ClickControl(const char* name)
{
    // The lambda keeps the name pointer, so it must stay valid until the step runs; string
    // literals do.
    return [this, name] {
        QWidget* dialog = QApplication::activeModalWidget();
        // The dialog is looked up when the step runs, not when the act is built, so it can click
        // inside a dialog that opens later.
        return ClickOn(dialog ? dialog->findChild<QWidget*>(QLatin1String(name)) : nullptr);
    };
}

ModalScript::Act DialogScriptFixture::ClickPopupEntry(const char* entry)
{
    return [this, entry]() -> AssertionResult {
        // This is null when no popup is open or the popup is not a QMenu; both cases fail as a
        // missing entry.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* action = menu ? realinput::ActionWithText(menu->actions(), entry) : nullptr;
        if (!action)
            return AssertionFailure() << "no entry " << entry;
        // actionGeometry is in the menu's own coordinates, which matches what input.Click expects
        // for the menu widget.
        if (!input.Click(*menu, menu->actionGeometry(action).center()))
            return AssertionFailure() << input.LastError();
        return AssertionSuccess();
    };
}

void DialogScriptFixture::Customize(ModalScript& script)
{
    script.Then("the toolbar menu", PopupWith("Customize"), ClickPopupEntry("Customize"));
}

testing::AssertionResult DialogScriptFixture::RightClickDrawToolbar()
{
    XMLToolBarCtrl* draw = window->GetMenuHost().GetToolBarCtrl("Draw");
    if (!draw || !draw->isVisible())
        return AssertionFailure() << "the Draw toolbar is not shown";
    // The point lies 4 pixels in from the bottom-right corner of the toolbar's contents rectangle,
    // so it stays inside the toolbar.
    return RightClick(*draw, draw->contentsRect().bottomRight() - QPoint(4, 4));
}

void DialogScriptFixture::AddCustomCommand(ModalScript& script)
{
    Customize(script);
    script.Then("the editor's command list", Running<XMLMenuEditor>(), [this] {
        QListWidget& list = ActiveModal<XMLMenuEditor>()->CommandList();
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the list itself.
        return RightClick(*list.viewport(), list.visualItemRect(list.item(0)).center());
    });
    script.Then("the command list's menu", PopupWith("Add custom command"), ClickPopupEntry("Add custom command"));
}

testing::AssertionResult DialogScriptFixture::Run(ModalScript& script, const std::function<AssertionResult()>& open)
{
    // The script is started before open runs, so its steps are already in place when the first
    // dialog appears.
    script.Start();
    if (AssertionResult opened = open(); !opened)
        return opened;
    // Both conditions must hold together: the last step has run and no modal widget is left, for
    // up to 40000 ms.
    if (!PumpUntil([&] { return script.Ended() && !QApplication::activeModalWidget(); }, 40000))
        return AssertionFailure() << "the dialogs did not close";
    if (!script.Failure().empty()) {
        const QStringList log = Active()->GetLineInput().Model().GetLog();
        const QWidget* focus = QApplication::focusWidget();
        return AssertionFailure() << script.Failure() << "; the keyboard focus on "
                                  << (focus ? focus->metaObject()->className() : "nothing") << " "
                                  << (focus ? focus->objectName().toStdString() : "")
                                  << "; the command line's log ends with "
                                  << log.mid(std::max(0, int(log.size()) - 4)).join(" | ").toStdString();
    }
    // The main window is the one the keys go to again.
    if (!PumpUntil([&] { return window->isActiveWindow(); }, 5000))
        return AssertionFailure() << "the main window did not become active again";
    // The check waits on the active drawing, which after a successful run is the main window's
    // current one.
    if (!WaitIdle(*Active()))
        return AssertionFailure() << "the drawing's worker did not come back";
    return AssertionSuccess();
}
