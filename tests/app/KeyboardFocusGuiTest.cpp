// Where typed keys go after the mouse used a control of the main window: to the
// active drawing's command line, as a person typing a command expects. Clicks and
// keys are made by the X server itself, so focus moves exactly as it would.
#include "DialogScriptFixture.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QToolButton>

#include <functional>

#include "AppTestUtil.h"
#include "app/DraftingDlg.h"
#include "app/LayerDlg.h"
#include "app/TextureDlg.h"
#include "common/ModalScript.h"
#include "common/RealInput.h"
#include "common/TestUtil.h"
#include "common/XTestInput.h"
#include "database/VexlorLayer.h"
#include "database/VexlorLine.h"
#include "database/VexlorTransaction.h"
#include "interaction/LayersDrop.h"
#include "interaction/LineInput.h"
#include "interaction/VexlorDocument.h"
#include "xmlmenu/XMLEditorDialogs.h"
#include "xmlmenu/XMLMenuEditor.h"
#include "xmlmenu/XMLMenuHost.h"
#include "xmlmenu/XMLToolBarCtrl.h"

namespace {

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

class KeyboardFocus : public DialogScriptFixture {
protected:
    // Types the letters and Enter as key presses on the keyboard.
    ::testing::AssertionResult TypeKeys(const char* letters)
    {
        for (const char* c = letters; *c; ++c) {
            const char name[2] = {*c, 0};
            if (!input.KeyClick(name))
                return ::testing::AssertionFailure() << input.LastError();
        }
        if (!input.KeyClick("Return"))
            return ::testing::AssertionFailure() << input.LastError();
        return ::testing::AssertionSuccess();
    }

    QStringList History() const { return doc->GetLineInput().Model().GetCommandHistory(); }

    // Types the command on the keyboard: it ran, so the keys reached the command
    // line, when the command history has it as its newest entry.
    ::testing::AssertionResult TypedCommandRuns(const char* command)
    {
        const int before = int(History().size());
        if (::testing::AssertionResult typed = TypeKeys(command); !typed)
            return typed;
        if (!WaitIdle(*doc))
            return ::testing::AssertionFailure() << "the drawing's worker did not come back";
        if (History().size() != before + 1 || History().value(before) != command)
            return ::testing::AssertionFailure() << "the command history holds " << History().size() - before
                                                 << " new entries: " << History().mid(before).join(", ").toStdString();
        return ::testing::AssertionSuccess();
    }

    ModalScript::Act Key(const char* name)
    {
        return [this, name]() -> AssertionResult {
            if (!input.KeyClick(name))
                return AssertionFailure() << input.LastError();
            return AssertionSuccess();
        };
    }

    // Esc pressed with the pointer off the program's windows.
    ModalScript::Act Escape()
    {
        return [this]() -> AssertionResult {
            const QRect screen = window->screen()->geometry();
            if (!input.MoveTo(screen.bottomRight() - QPoint(2, 2)) || !input.KeyClick("Escape"))
                return AssertionFailure() << input.LastError();
            return AssertionSuccess();
        };
    }

    QString LogEnd() const
    {
        const QStringList log = doc->GetLineInput().Model().GetLog();
        return log.mid(std::max(0, int(log.size()) - 5)).join(" | ");
    }

    int Lines()
    {
        TransactionGuard t(doc->GetDatabase().StartTransaction());
        int count = 0;
        for (int id = 0; t && id < doc->GetDatabase().GetCount(); ++id)
            if (const VexlorDbObject* o = t->Peek(id); dynamic_cast<const VexlorLine*>(o) && !o->IsErased())
                ++count;
        return count;
    }

    // A line drawn with typed keys: LINE started, took its points and ended.
    ::testing::AssertionResult TypedLineIsDrawn()
    {
        const int before = Lines();
        if (::testing::AssertionResult typed = TypeKeys("line"); !typed)
            return typed;
        for (const char* key : {"0", "comma", "0", "Return", "1", "0", "comma", "0", "Return"})
            if (!input.KeyClick(key))
                return ::testing::AssertionFailure() << input.LastError();
        if (!PumpUntil([&] { return Lines() == before + 1; }, 10000))
            return ::testing::AssertionFailure() << "no line drawn; the log ends with " << LogEnd().toStdString();
        if (!input.KeyClick("Escape"))  // ends LINE
            return ::testing::AssertionFailure() << input.LastError();
        if (!WaitIdle(*doc))
            return ::testing::AssertionFailure() << "the drawing's worker did not come back; the log ends with "
                                                 << LogEnd().toStdString();
        if (Lines() != before + 1)
            return ::testing::AssertionFailure() << "the drawing holds " << Lines() - before
                                                 << " new lines; the log ends with " << LogEnd().toStdString();
        return ::testing::AssertionSuccess();
    }

    QString CurrentLayer()
    {
        TransactionGuard t(doc->GetDatabase().StartTransaction());
        const VexlorDbObject* layer = t ? t->Peek(t->GetCurrentLayer()) : nullptr;
        return layer ? layer->GetName() : QString();
    }

};

}  // namespace

// After a layer was chosen in the drop-down, a typed command runs at the command
// line; before, the keys went to the list, whose type-ahead changes the layer.
TEST_F(KeyboardFocus, AfterAChoiceInTheLayerDropDownTypedKeysGoToTheCommandLine)
{
    {
        TransactionGuard t(doc->GetDatabase().StartTransaction());
        ASSERT_TRUE(t);
        t->Add(std::make_unique<VexlorLayer>("Walls"));
        t->Add(std::make_unique<VexlorLayer>("Unused"));
        ASSERT_TRUE(t.Commit());
    }
    LayersDrop& drop = doc->GetLayersDrop();
    ASSERT_TRUE(PumpUntil([&] { return drop.isVisible() && drop.count() == 3; }));

    ASSERT_TRUE(input.Click(drop, drop.rect().center())) << input.LastError();
    QAbstractItemView* list = drop.view();
    ASSERT_TRUE(PumpUntil([&] { return list->isVisible(); }));
    const int row = drop.findText("Walls");
    ASSERT_GE(row, 0);
    // On the name, which chooses (the icons left of it toggle).
    const QPoint name(drop.mapToGlobal(QPoint(0, 0)).x() + 60,
                      list->viewport()->mapToGlobal(list->visualRect(list->model()->index(row, 0)).center()).y());
    ASSERT_TRUE(input.MoveTo(name) && input.Press() && input.Release()) << input.LastError();
    ASSERT_TRUE(PumpUntil([&] { return !list->isVisible() && CurrentLayer() == "Walls"; }));

    // "UCSICON" would choose "Unused" by the list's type-ahead.
    ASSERT_TRUE(TypeKeys("ucsicon"));
    EXPECT_TRUE(WaitIdle(*doc));
    EXPECT_EQ(History().value(0), "ucsicon");
    EXPECT_EQ(CurrentLayer(), "Walls");
}

// A menu opened with the mouse and closed with Esc leaves the keys to the command
// line, not to the menu bar (whose letters would open menus).
TEST_F(KeyboardFocus, AfterAMenuClosesByEscTypedKeysGoToTheCommandLine)
{
    XMLMenuBarCtrl* bar = window->GetMenuHost().GetMenuBarCtrl("Main");
    ASSERT_TRUE(bar && bar->isVisible());
    for (const char* title : {"File", "View"}) {
        SCOPED_TRACE(title);
        QAction* entry = realinput::ActionWithText(bar->actions(), title);
        ASSERT_TRUE(entry && entry->menu());
        ASSERT_TRUE(input.Click(*bar, bar->actionGeometry(entry).center())) << input.LastError();
        QMenu* menu = entry->menu();
        ASSERT_TRUE(PumpUntil([&] { return menu->isVisible(); }));
        ASSERT_TRUE(input.KeyClick("Escape")) << input.LastError();
        ASSERT_TRUE(PumpUntil([&] { return !menu->isVisible(); }));

        EXPECT_TRUE(TypedCommandRuns("ucsicon"));
        EXPECT_FALSE(QApplication::activePopupWidget());
    }
}

// A floating toolbar is a window of its own: a click on one of its buttons must
// not make it the window that keys go to, or the next typed command is lost.
TEST_F(KeyboardFocus, AfterAClickOnAFloatingToolbarTypedKeysGoToTheCommandLine)
{
    XMLToolBarCtrl* draw = window->GetMenuHost().GetToolBarCtrl("Draw");
    ASSERT_TRUE(draw);
    draw->Float(window->mapToGlobal(window->rect().center()));
    QToolButton* text = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (text = ShownButton(*draw, "Text")) != nullptr; }));
    ASSERT_NE(text->window(), window.get());

    // Its macro types a command name that is not registered, and that is all.
    ASSERT_TRUE(input.Click(*text, text->rect().center())) << input.LastError();
    ASSERT_TRUE(PumpUntil([&] { return doc->GetLineInput().Model().GetLog().join('\n').contains("'Text'"); }));
    EXPECT_TRUE(WaitIdle(*doc));
    EXPECT_TRUE(TypedCommandRuns("ucsicon"));
}


// Whatever dialog closes with Esc, nested or not, hands the keys back: the X
// server gives the keyboard focus to the window below it again, and a line typed
// at the command line draws. The pointer is off the program's windows when Esc
// is pressed, as often on a large screen: without a window manager, keys that no
// window has the focus for go to the window under the pointer, here none.
TEST_F(KeyboardFocus, AfterEveryKindOfDialogClosesByEscATypedLineIsDrawn)
{
    const struct {
        const char* name;
        std::function<AssertionResult(ModalScript&)> run;
    } cases[] = {
        {"the menu editor",
         [&](ModalScript& s) {
             Customize(s);
             s.Then("the editor", Running<XMLMenuEditor>(), Escape());
             return RightClickDrawToolbar();
         }},
        {"a message of the menu editor",
         [&](ModalScript& s) {
             AddCustomCommand(s);
             s.Then("the command dialog, with no id", Running<XMLCmdEdit>(), Key("Return"));
             s.Then("the message", Running<QMessageBox>(), Escape());
             s.Then("the command dialog again", Running<XMLCmdEdit>(), Escape());
             s.Then("the editor again", Running<XMLMenuEditor>(), Escape());
             return RightClickDrawToolbar();
         }},
        {"the colour chooser",
         [&](ModalScript& s) {
             s.Then("the drafting settings", Running<DraftingDlg>(), ClickControl("planeColor"));
             s.Then("the colour chooser", Running<QColorDialog>(), Escape());
             s.Then("the drafting settings again", Running<DraftingDlg>(), Escape());
             return TypeKeys("drafting");
         }},
        {"a table editor's message",
         [&](ModalScript& s) {
             s.Then("the textures", Running<TextureDlg>(), ClickControl("addBtn"));
             s.Then("an unnamed texture", Running<TextureDlg>(), ClickControl("okBtn"));
             s.Then("the message", Running<QMessageBox>(), Escape());
             s.Then("the textures again", Running<TextureDlg>(), Escape());
             return TypeKeys("textures");
         }},
        {"the file selector",
         [&](ModalScript& s) {
             s.Then("the file selector", Running<QFileDialog>(), Escape());
             return ClickOn(ShownButton(*window, "SaveAs"));
         }},
        {"the layers",
         [&](ModalScript& s) {
             s.Then("the layers", Running<LayerDlg>(), Escape());
             return ClickOn(ShownButton(*window, "Add or modify layers"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        if (AssertionResult ran = Run(script, [&] { return c.run(script); }); !ran) {
            ADD_FAILURE() << ran.message();
            continue;
        }
        EXPECT_TRUE(input.WaitKeyboardFocus(*window)) << input.LastError();
        EXPECT_TRUE(WaitIdle(*doc));
        EXPECT_TRUE(TypedLineIsDrawn());
    }
}
