/*
 * Gives each test an environment whose XDG folders and HOME lie inside one temporary folder, and
 * drives a real main window through that environment. ScopedConfigHome saves each variable it
 * overrides and restores it when the scope ends. MainWindowFixture::SetUp makes that scope before
 * it creates the window, so the window reads its configuration from the temporary folder. TearDown
 * destroys the window before the scope, so the original environment comes back last. The free
 * helpers find menu entries through submenus, answer the next file selector with a modal hook,
 * type lines at a drawing's command line and wait until its worker is idle.
 */
#include "MainWindowFixture.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <atomic>

#include "AppTestUtil.h"
#include "app/Application.h"
#include "common/RealInput.h"
#include "common/PostedEvents.h"
#include "common/TestUtil.h"
#include "common/WorkerWait.h"
#include "interaction/GraphicDriver.h"
#include "interaction/LineInput.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorViewsCtrl.h"
#include "support/ConfigSections.h"
#include "xmlmenu/XMLMenuHost.h"

namespace {

// Each environment variable is paired with the subfolder of the temporary folder that it is
// pointed at.
const std::pair<const char*, const char*> kHomeFolders[] = {
    {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"}, {"XDG_RUNTIME_DIR", "runtime"}, {"HOME", "home"}};

}  // namespace

ScopedConfigHome::ScopedConfigHome()
{
    // Records each variable's earlier value, or nullopt when it was unset, so the destructor can
    // unset it rather than set it to an empty value.
    for (const auto& [variable, folder] : kHomeFolders) {
        saved_.emplace_back(variable, qEnvironmentVariableIsSet(variable)
                                          ? std::optional<QByteArray>(qgetenv(variable))
                                          : std::nullopt);
        const QString path = QDir(dir_.path()).filePath(QLatin1String(folder));
        QDir().mkpath(path);
        // Owner-only permissions, which the XDG base directory rules require of XDG_RUNTIME_DIR.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(variable, QFile::encodeName(path));
    }
    // Runs after the variables change, so Qt's settings paths follow the new configuration folder.
    PointQtSettingsAtConfigHome();
    RegisterApplication();
    ConfigSections::Global().Clear();
}

ScopedConfigHome::~ScopedConfigHome()
{
    // A launch with a file reads the font list on a thread of its own, which reads
    // the environment: it may outlive a quickly closed window.
    GraphicDriver::AwaitFontList();
    // Restores the saved values in the order they were saved, and unsets the variables that were
    // unset before.
    for (const auto& [variable, value] : saved_) {
        if (value)
            qputenv(variable.constData(), *value);
        else
            qunsetenv(variable.constData());
    }
    // Points Qt's settings back at the restored configuration folder.
    PointQtSettingsAtConfigHome();
    ConfigSections::Global().Clear();
}

void ScopedConfigHome::PointQtSettingsAtConfigHome()
{
    // Qt's own settings (the file selector's state) take the user's configuration
    // folder once per process: without this they went on to the first scope's
    // folder, made again after it was removed, and shared by every later test.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Both formats are set because the two formats keep separate paths.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, folder);
}

QProcessEnvironment ScopedConfigHome::ProcessEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Builds the paths from the temporary folder again rather than from the live environment, so
    // the copy is right whatever the variables hold now.
    for (const auto& [variable, folder] : kHomeFolders)
        env.insert(QLatin1String(variable), QDir(dir_.path()).filePath(QLatin1String(folder)));
    return env;
}

namespace {

// Depth-first search that returns the first action whose text, without accelerator marks, equals
// `text`; submenus are searched where they are met.
QAction* FindIn(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* action : actions) {
        if (realinput::Plain(action) == text)
            return action;
        if (QMenu* sub = action->menu())
            if (QAction* found = FindIn(sub->actions(), text))
                return found;
    }
    return nullptr;
}

}  // namespace

QAction* FindMenuEntry(const Vexlor& window, const QString& menuBar, const QString& text)
{
    XMLMenuBarCtrl* bar = window.GetMenuHost().GetMenuBarCtrl(menuBar);
    return bar ? FindIn(bar->actions(), text) : nullptr;
}

std::unique_ptr<QTimer> AnswerFileSelector(const QString& path, std::function<void()> afterChoosing)
{
    return OnNextModal<QFileDialog>([path, afterChoosing](QFileDialog& d) {
        // An empty path cancels the selector.
        if (path.isEmpty()) {
            d.reject();
            return;
        }
        const QFileInfo info(path);
        d.setDirectory(info.absolutePath());
        // The file name field is found by its object name; without it the selector cannot be
        // answered, so the test fails and the selector is rejected rather than left waiting.
        QLineEdit* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            ADD_FAILURE() << "no file name field";
            d.reject();
            return;
        }
        name->setText(info.fileName());
        static_cast<QDialog&>(d).accept();
        // A selector that is still visible after accept did not take the name.
        if (d.isVisible()) {  // fail rather than wait forever
            ADD_FAILURE() << "the selector refused " << path.toStdString();
            d.reject();
        } else if (afterChoosing) {
            afterChoosing();
        }
    });
}

bool WaitIdle(VexlorDocument& doc, int stalledMs)
{
    return WaitWorkerIdle(doc, stalledMs);
}

void TypeLine(VexlorDocument& doc, const QString& text)
{
    QWidget* field = doc.GetLineInput().InputLine();
    // Enter submits the typed text as one line.
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

bool RunWithFile(VexlorDocument& doc, const QString& command, const QString& path)
{
    // The handler is armed before the command is typed, so it is waiting when the command opens
    // the selector; `answer` lives until the worker is idle.
    auto answer = AnswerFileSelector(path);
    TypeLine(doc, command);
    return WaitIdle(doc);
}

void MainWindowFixture::SetUp()
{
    // The scope is made before the window, so the window reads its settings from the temporary
    // folder.
    home = std::make_unique<ScopedConfigHome>();
    ASSERT_TRUE(home->IsValid());
    ASSERT_TRUE(files.isValid());
    window = std::make_unique<Vexlor>();
    // A fixed size keeps the geometry the tests see the same from run to run.
    window->resize(1200, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), WindowWaitMs()));
}

void MainWindowFixture::TearDown()
{
    // The window goes first, so its shutdown still runs with the temporary environment; the scope
    // then restores the original one.
    window.reset();
    home.reset();
}

int MainWindowFixture::TabCount() const
{
    return window->GetViewsCtrl()->count();
}

QString MainWindowFixture::TabTitle(int index) const
{
    return window->GetViewsCtrl()->tabText(index);
}

void MainWindowFixture::Choose(const QString& entry)
{
    XMLMenuBarCtrl* main = window->GetMenuHost().GetMenuBarCtrl(QStringLiteral("Main"));
    ASSERT_TRUE(main);
    ASSERT_TRUE(ClickMenuEntry(*main, entry)) << entry.toStdString();
}

VexlorDocument* MainWindowFixture::NewThroughMenu()
{
    // Returns null unless exactly one drawing was added and its worker became idle.
    const size_t before = window->GetDrawings().size();
    Choose(QStringLiteral("New drawing"));
    if (window->GetDrawings().size() != before + 1)
        return nullptr;
    VexlorDocument* doc = window->GetDrawings().back().get();
    return WaitIdle(*doc) ? doc : nullptr;
}
