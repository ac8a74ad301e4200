// The customisation editor and the menus of the window: the window shows only the
// menu bar named "Main", so renaming it in the editor takes every menu, File's
// New and Open with them. Keys go to the editor's focused widget as a person's
// do; the editor is opened with the mouse from a toolbar's menu, and the menus
// are looked at, and chosen from, on the window's own menu bar.
// DRAVON_SCREENSHOT names a PNG that keeps what the person saw.
#include "DialogScriptFixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

#include "AppTestUtil.h"
#include "common/ModalScript.h"
#include "common/RealInput.h"
#include "common/TestUtil.h"
#include "interaction/VexlorViewsCtrl.h"
#include "xmlmenu/XMLBarEditor.h"
#include "xmlmenu/XMLBarTree.h"
#include "xmlmenu/XMLBarsEditor.h"
#include "xmlmenu/XMLMenuEditor.h"
#include "xmlmenu/XMLMenuHost.h"
#include "xmlmenu/XMLToolBarCtrl.h"

namespace {

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

const QStringList kMenus{"File", "Edit", "Draw", "Modify", "View", "Settings", "UCS", "Query"};

XMLMenuEditor* Editor() { return ActiveModal<XMLMenuEditor>(); }

QLineEdit* NameField()
{
    return Editor() ? Editor()->MenusEditor().Editor().ItemPane().findChild<QLineEdit*>("label") : nullptr;
}

QString FocusName()
{
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

// What the screen shows of the widget's window.
void KeepScreenshot(const QWidget& widget, const char* suffix)
{
    const QString keep = qEnvironmentVariable("DRAVON_SCREENSHOT");
    if (keep.isEmpty())
        return;
    const QRect r = widget.window()->frameGeometry();
    QGuiApplication::primaryScreen()
        ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
        .save(QString(keep).replace(".png", QString("-%1.png").arg(suffix)));
}

class CustomizeMenus : public DialogScriptFixture {
protected:
    // The menu bar on the window, null when it shows none.
    QMenuBar* ShownMenuBar() const
    {
        for (QMenuBar* bar : window->findChildren<QMenuBar*>())
            if (bar->isVisible())
                return bar;
        return nullptr;
    }

    QStringList ShownMenus() const
    {
        QStringList titles;
        if (QMenuBar* bar = ShownMenuBar())
            for (QAction* a : bar->actions())
                titles << realinput::Plain(a);
        return titles;
    }

    AssertionResult ClickLine(QAbstractItemView& view, QRect line)
    {
        if (!input.Click(*view.viewport(), line.center()))
            return AssertionFailure() << input.LastError();
        return AssertionSuccess();
    }

    // Each key to the widget that has the keyboard focus, which must be `focus`.
    static ModalScript::Act Keys(const char* focus, std::vector<Qt::Key> keys)
    {
        return [focus, keys]() -> AssertionResult {
            for (Qt::Key key : keys) {
                if (FocusName() != QLatin1String(focus))
                    return AssertionFailure() << "the keys go to '" << FocusName().toStdString() << "', not " << focus;
                QTest::keyClick(QApplication::focusWidget(), key);
            }
            return AssertionSuccess();
        };
    }

    // The Bar name field of the menu bar "Main", with the keyboard focus: a click
    // on the tree's root, then one in the field.
    void FocusMainBarName(ModalScript& s)
    {
        s.Then("the editor", Running<XMLMenuEditor>(), [this] {
            QTreeWidget& tree = Editor()->MenusEditor().Editor().Tree();
            return ClickLine(tree, tree.visualItemRect(tree.topLevelItem(0)));
        });
        s.Then("the bar's name in its field", [] { return NameField() && NameField()->isEnabled() && NameField()->text() == "Main"; },
               [this]() -> AssertionResult {
                   if (!input.Click(*NameField(), NameField()->rect().center()))
                       return AssertionFailure() << input.LastError();
                   return AssertionSuccess();
               });
    }
};

}  // namespace

// The soak run's keys: Right, Insert and Home in the bar list and F2, Delete and
// Left in the command list change nothing; the same keys in the Bar name field of
// "Main" rename it to "ain" (Home, then Delete). OK then asks before it stores menu
// bars of which none is shown, Enter answers No, and after Cancel the window has
// its eight menus, through which a drawing is made once the File toolbar is hidden
// and the last drawing closed.
TEST_F(CustomizeMenus, OneKeyInTheMainBarsNameNoLongerTakesEveryMenuUnasked)
{
    ASSERT_EQ(ShownMenus(), kMenus);
    QString question, listed;
    int commands = 0;
    ModalScript s;
    Customize(s);
    s.Then("the editor", Running<XMLMenuEditor>(), [this, &commands] {
        commands = Editor()->GetCommands().GetCount();
        QListWidget& bars = Editor()->MenusEditor().BarList();
        return ClickLine(bars, bars.visualItemRect(bars.item(0)));
    });
    s.Then("the bar list", [] { return FocusName() == "barList"; }, Keys("barList", {Qt::Key_Right, Qt::Key_Insert, Qt::Key_Home}));
    s.Then("the editor", Running<XMLMenuEditor>(), [this] {
        QListWidget& commands = Editor()->CommandList();
        return ClickLine(commands, commands.visualItemRect(commands.item(3)));
    });
    s.Then("the command list", [] { return FocusName() == "commandList"; },
           Keys("commandList", {Qt::Key_F2, Qt::Key_Delete, Qt::Key_Left}));
    s.Then("the lists' keys done", Running<XMLMenuEditor>(), [&commands]() -> AssertionResult {
        XMLBarsEditor& menus = Editor()->MenusEditor();
        if (menus.BarList().count() != 2 || menus.BarList().item(0)->text() != "Main" ||
            menus.Editor().Tree().topLevelItem(0)->childCount() != kMenus.size() ||
            Editor()->GetCommands().GetCount() != commands)
            return AssertionFailure() << "a key in the lists changed the bars or the commands";
        return AssertionSuccess();
    });
    FocusMainBarName(s);
    s.Then("the name field", [] { return FocusName() == "label"; },
           Keys("label", {Qt::Key_Right, Qt::Key_Insert, Qt::Key_Home, Qt::Key_F2, Qt::Key_Delete, Qt::Key_Left}));
    // What the dialog shows of the name OK will store: the field, the tree's root and the list.
    s.Then("the renamed bar", [] { return NameField() && NameField()->text() == "ain"; }, [this, &listed] {
        listed = Editor()->MenusEditor().BarList().item(0)->text();
        KeepScreenshot(*Editor(), "dialog");
        return ClickControl("okButton")();
    });
    s.Then("the question", Running<QMessageBox>(), [&question]() -> AssertionResult {
        auto* box = ActiveModal<QMessageBox>();
        question = box->text();
        KeepScreenshot(*box->parentWidget(), "question");
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
        return AssertionSuccess();
    });
    s.Then("the editor again", Running<XMLMenuEditor>(), [this]() -> AssertionResult {
        if (!window->GetMenuHost().GetMenuBars().Has("Main"))
            return AssertionFailure() << "No stored the renamed bar";
        return ClickControl("cancelButton")();
    });
    ASSERT_TRUE(Run(s, [&] { return RightClickDrawToolbar(); }));
    EXPECT_EQ(listed.toStdString(), "ain");
    EXPECT_TRUE(question.contains("'Main'")) << question.toStdString();
    EXPECT_EQ(ShownMenus(), kMenus);

    // The File toolbar hidden from its grip's menu, and the last drawing closed.
    XMLToolBarCtrl* file = window->GetMenuHost().GetToolBarCtrl("File");
    ASSERT_TRUE(file && file->isVisible());
    const QPoint grip = file->GetGripSide() == 2 ? QPoint(4, file->height() / 2) : QPoint(file->width() / 2, 4);
    ASSERT_TRUE(RightClick(*file, grip));
    QMenu* menu = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && realinput::ActionWithText(menu->actions(), "File");
    }));
    ASSERT_TRUE(input.Click(*menu, menu->actionGeometry(realinput::ActionWithText(menu->actions(), "File")).center()))
        << input.LastError();
    ASSERT_TRUE(PumpUntil([&] { return !file->isVisible() && !QApplication::activePopupWidget(); }));
    QTabBar* tabs = window->GetViewsCtrl()->tabBar();
    QWidget* close = tabs->tabButton(0, QTabBar::RightSide);
    ASSERT_TRUE(close && close->isVisible());
    ASSERT_TRUE(input.Click(*close, close->rect().center())) << input.LastError();
    ASSERT_TRUE(PumpUntil([&] { return TabCount() == 0; }));
    EXPECT_FALSE(ShownButton(*window, "New"));

    // File > New on the menu bar, with the mouse.
    QMenuBar* bar = ShownMenuBar();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(ClickMenuPath(*bar, {"File", "New drawing"}));
    ASSERT_TRUE(PumpUntil([&] { return TabCount() == 1 && Active(); }));
    EXPECT_TRUE(WaitIdle(*Active()));
    KeepScreenshot(*window, "window");
}

// Customize, then OK with no edit: no question, and the same eight menus.
TEST_F(CustomizeMenus, OkWithNoEditKeepsEveryMenu)
{
    ModalScript s;
    Customize(s);
    s.Then("the editor", Running<XMLMenuEditor>(), ClickControl("okButton"));
    ASSERT_TRUE(Run(s, [&] { return RightClickDrawToolbar(); }));
    EXPECT_EQ(ShownMenus(), kMenus);
    const XMLToolBars& bars = window->GetMenuHost().GetMenuBars();
    ASSERT_TRUE(bars.Has("Main"));
    EXPECT_EQ(bars.Get("Main")->items.size(), size_t(kMenus.size()));
}

// A person who answers Yes gets what the editor says of a renamed bar: it is
// stored under its new name, and the window shows no menu bar.
TEST_F(CustomizeMenus, YesToTheQuestionStoresTheRenamedBar)
{
    ModalScript s;
    Customize(s);
    FocusMainBarName(s);
    s.Then("the name field", [] { return FocusName() == "label"; }, Keys("label", {Qt::Key_End, Qt::Key_S}));
    s.Then("the renamed bar", [] { return NameField() && NameField()->text() == "Mains"; }, ClickControl("okButton"));
    s.Then("the question", Running<QMessageBox>(), [this]() -> AssertionResult {
        auto* box = ActiveModal<QMessageBox>();
        return ClickOn(box->button(QMessageBox::Yes));
    });
    ASSERT_TRUE(Run(s, [&] { return RightClickDrawToolbar(); }));
    const XMLToolBars& bars = window->GetMenuHost().GetMenuBars();
    EXPECT_FALSE(bars.Has("Main"));
    ASSERT_TRUE(bars.Has("Mains"));
    EXPECT_EQ(bars.Get("Mains")->items.size(), size_t(kMenus.size()));
    EXPECT_EQ(ShownMenuBar(), nullptr);
}

// The File menu removed and New and Open taken off the File toolbar: OK in
// Customize asks before it leaves nothing that makes or opens a drawing. With
// every toolbar then hidden from the menu bar's own right-click menu and the
// last drawing closed, a right click on the menu bar offers the toolbars again.
TEST_F(CustomizeMenus, ARightClickOnTheMenuBarBringsAToolbarBack)
{
    XMLMenuHost& host = window->GetMenuHost();
    {
        XMLToolBars menus = host.GetMenuBars();
        std::vector<XMLToolBarItem>& top = menus.Get("Main")->items;
        top.erase(std::remove_if(top.begin(), top.end(),
                                 [](const XMLToolBarItem& item) { return item.submenu && item.label == "File"; }),
                  top.end());
        host.SetMenuBars(menus);
        XMLToolBars toolbars = host.GetToolBars();
        std::vector<XMLToolBarItem>& buttons = toolbars.Get("File")->items;
        buttons.erase(std::remove_if(buttons.begin(), buttons.end(),
                                     [](const XMLToolBarItem& item) {
                                         return item.commandId == "New" || item.commandId == "Open";
                                     }),
                      buttons.end());
        host.SetToolBars(toolbars);
    }
    ASSERT_FALSE(ShownMenus().contains("File"));

    QString question;
    ModalScript s;
    Customize(s);
    s.Then("the editor", Running<XMLMenuEditor>(), ClickControl("okButton"));
    s.Then("the question", Running<QMessageBox>(), [&question]() -> AssertionResult {
        auto* box = ActiveModal<QMessageBox>();
        question = box->text();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
        return AssertionSuccess();
    });
    s.Then("the editor again", Running<XMLMenuEditor>(), ClickControl("cancelButton"));
    ASSERT_TRUE(Run(s, [&] { return RightClickDrawToolbar(); }));
    EXPECT_TRUE(question.contains("'New', 'Open'")) << question.toStdString();

    QMenuBar* bar = ShownMenuBar();
    ASSERT_TRUE(bar);
    const QPoint bare(bar->width() - 10, bar->height() / 2);  // right of the menus' titles
    // The pop-up menu a right click on the bare menu bar opens, once it lists the toolbar.
    const auto menuWith = [&](const QString& toolbar) -> QMenu* {
        if (!RightClick(*bar, bare))
            return nullptr;
        QMenu* menu = nullptr;
        PumpUntil([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && realinput::ActionWithText(menu->actions(), toolbar);
        });
        return menu;
    };
    for (int i = 0; i < host.GetToolBarCount(); ++i) {
        XMLToolBarCtrl* toolbar = host.GetToolBarCtrl(i);
        if (toolbar->GetState() == TOOLBAR_HIDDEN)
            continue;
        const QString name = host.GetToolBars().GetKey(i);
        QMenu* menu = menuWith(name);
        ASSERT_TRUE(menu) << name.toStdString();
        QAction* entry = realinput::ActionWithText(menu->actions(), name);
        EXPECT_TRUE(entry->isChecked());
        ASSERT_TRUE(input.Click(*menu, menu->actionGeometry(entry).center())) << input.LastError();
        ASSERT_TRUE(PumpUntil([&] { return !toolbar->isVisible() && !QApplication::activePopupWidget(); }));
    }
    QTabBar* tabs = window->GetViewsCtrl()->tabBar();
    QWidget* close = tabs->tabButton(0, QTabBar::RightSide);
    ASSERT_TRUE(close && close->isVisible());
    ASSERT_TRUE(input.Click(*close, close->rect().center())) << input.LastError();
    ASSERT_TRUE(PumpUntil([&] { return TabCount() == 0; }));

    QMenu* menu = menuWith("File");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(realinput::ActionWithText(menu->actions(), "Customize"));
    for (QAction* a : menu->actions())
        EXPECT_FALSE(a->isChecked()) << realinput::Plain(a).toStdString();
    QAction* file = realinput::ActionWithText(menu->actions(), "File");
    ASSERT_TRUE(input.Click(*menu, menu->actionGeometry(file).center())) << input.LastError();
    ASSERT_TRUE(PumpUntil([&] { return host.GetToolBarCtrl("File")->isVisible(); }));
    KeepScreenshot(*window, "way-back");
}
