// Where typed keys go after the mouse used a control of the main window: to the
// active drawing's command line, as a person typing a command expects. Clicks and
// keys are made by the X server itself, so focus moves exactly as it would.
#include "MainWindowFixture.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <string>

#include "common/RealInput.h"
#include "common/TestUtil.h"
#include "common/XTestInput.h"
#include "database/VexlorLayer.h"
#include "database/VexlorTransaction.h"
#include "interaction/LayersDrop.h"
#include "interaction/LineInput.h"
#include "interaction/VexlorDocument.h"
#include "xmlmenu/XMLMenuHost.h"
#include "xmlmenu/XMLToolBarCtrl.h"

namespace {

class KeyboardFocus : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(input.IsValid()) << input.LastError();
        doc = NewThroughMenu();
        ASSERT_TRUE(doc);
    }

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

    QString CurrentLayer()
    {
        TransactionGuard t(doc->GetDatabase().StartTransaction());
        const VexlorDbObject* layer = t ? t->Peek(t->GetCurrentLayer()) : nullptr;
        return layer ? layer->GetName() : QString();
    }

    XTestInput input;
    VexlorDocument* doc = nullptr;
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

// A dialog closed with Esc leaves the keys to the command line again: the file
// selector (which has no parent window), a dialog of the program's own, and the
// menu editor ("Customize" in the toolbar menu of a right click on a toolbar).
TEST_F(KeyboardFocus, AfterADialogClosesByEscTypedKeysGoToTheCommandLine)
{
    for (const char* buttonText : {"SaveAs", "Add or modify layers", "Customize"}) {
        SCOPED_TRACE(buttonText);
        const bool customize = buttonText == std::string("Customize");
        QWidget* button = customize ? static_cast<QWidget*>(window->GetMenuHost().GetToolBarCtrl("Draw"))
                                    : ShownButton(*window, buttonText);
        ASSERT_TRUE(button && button->isVisible());
        // The dialog runs its own event loop: Esc is pressed from inside it. Each
        // timeout acts on its own single-shot timer, so that this one goes on
        // firing inside the loops that its acts open.
        bool escaped = false, chosen = false;
        QTimer escape;
        QObject::connect(&escape, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAction* entry = menu ? realinput::ActionWithText(menu->actions(), "Customize") : nullptr;
            if (entry && !chosen) {
                chosen = true;
                QTimer::singleShot(0, [&, menu, entry] { input.Click(*menu, menu->actionGeometry(entry).center()); });
            }
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->isActiveWindow() || escaped)
                return;
            escaped = true;
            QTimer::singleShot(0, [&] { input.KeyClick("Escape"); });
        });
        escape.start(20);
        if (customize)
            ASSERT_TRUE(input.MoveTo(*button, button->contentsRect().bottomRight() - QPoint(4, 4)) &&
                        input.Press(3) && input.Release(3))
                << input.LastError();
        else
            ASSERT_TRUE(input.Click(*button, button->rect().center())) << input.LastError();
        ASSERT_TRUE(PumpUntil([&] { return escaped && !QApplication::activeModalWidget(); }));
        escape.stop();
        EXPECT_TRUE(WaitIdle(*doc));
        EXPECT_TRUE(TypedCommandRuns("ucsicon"));
    }
}
