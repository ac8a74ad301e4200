#include "app/Application.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cstdlib>
#include <memory>
#include <mutex>

#include "app/DefaultMaterials.h"
#include "app/DialogCommands.h"
#include "app/FileCommands.h"
#include "app/FileDialogs.h"
#include "app/UnitFiles.h"
#include "app/Vexlor.h"
#include "commands/RegisterCommands.h"
#include "database/DbClassRegistry.h"
#include "database/DrawingReadAhead.h"
#include "interaction/GraphicDriver.h"
#include "platform/EnvironmentMap.h"
#include "platform/UserFolders.h"
#include "resources/VexlorImg.h"
#include "support/ConfigSections.h"
#include "support/FileNames.h"
#include "support/GuiThread.h"
#include "support/Translate.h"
#include "support/XmlIO.h"
#include "updater/Uniq.h"
#include "updater/Updater.h"
#include "updater/UpdaterMessages.h"

namespace {

const char* const kConfigFile = "Vexlor.cfg";
const char* const kSettingsFile = "Vexlor.xml";
const char* const kMenuFile = "Menu.xml";
const QString kEndOfOptions = QStringLiteral("--");

// Calls `name` for each argument that names a file and `other` for the rest: an
// argument that starts with "-" is an option, unless "--" came before it.
template <class Name, class Other>
void ForEachArgument(const QStringList& arguments, Name name, Other other)
{
    bool options = true;
    for (const QString& argument : arguments) {
        if (options && argument == kEndOfOptions) {
            options = false;
            other(argument);
        } else if (argument.isEmpty() || (options && argument.startsWith(QLatin1Char('-')))) {
            other(argument);
        } else {
            name(argument);
        }
    }
}

}  // namespace

QString ConfigFolder()
{
    return UserConfigFolder(QStringLiteral("Vexlor"));
}

void RegisterApplication()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterDbClasses();
        ConfigSections::Global().Register(QLatin1String(Vexlor::ConfigSection));
        RegisterFileDialogs();
        RegisterFileCommands();
        RegisterAllCommands();
        RegisterDialogCommands();
        RegisterDefaultMaterialsCommands();
        RegisterUpdaterTranslations();
        // Only the updater's messages carry translations.
        SetTranslationLanguage(QLocale::system().name());
        // Read by the kernel's memory manager (which on this kernel chooses before main runs).
        setenv("MMGT_OPT", "0", 1);
        setenv("MMGT_CLEAR", "0", 1);
    });
}

QStringList AbsoluteArguments(const QStringList& arguments)
{
    QStringList result;
    ForEachArgument(
        arguments, [&](const QString& name) { result << AbsoluteFileName(name); },
        [&](const QString& other) { result << other; });
    return result;
}

namespace {

// The updater as the program sets it up.
void SetUpUpdater(Updater& updater)
{
    updater.ConfirmInstall = true;
    updater.ConfirmUninstall = true;
    updater.DesktopIcon = true;
    updater.SetAppName(QStringLiteral("Vexlor"))
        .SetCategory(QStringLiteral("Office"))
        .SetWebRoot(BuiltInUpdateRoot())
        .SetDescription(tr_(Vexlor::Caption))
        .SetExtensions({QStringLiteral("*.vxd")})
        .SetMaxVersion(AppVersion(QStringLiteral("9999.9999.9999")))
        .SetIcon(VexlorImg::AppIcon());
}

// Earlier builds kept the three files in the data folder, which is now the install
// folder: they move to the configuration folder unless it has its own already.
void MoveEarlierSettings(const QDir& folder)
{
    const QDir earlier(UserInstallFolder(QStringLiteral("Vexlor")));
    for (const char* name : {kConfigFile, kSettingsFile, kMenuFile}) {
        const QString from = earlier.filePath(QLatin1String(name));
        const QString to = folder.filePath(QLatin1String(name));
        if (QFileInfo(from).isFile() && !QFileInfo::exists(to))
            QFile::rename(from, to);
    }
}

// Opens every argument that names an existing file, each in a new tab; the one
// `ahead` reads takes what it read.
void OpenArguments(Vexlor& window, const QStringList& arguments, std::shared_ptr<DrawingReadAhead> ahead = nullptr)
{
    ForEachArgument(
        arguments,
        [&](const QString& name) {
            if (!IsRegularFile(name))
                return;
            if (ahead && ahead->Path() == name)
                window.OpenDrawingFile(name, std::move(ahead));
            else
                window.OpenDrawingFile(name);
        },
        [](const QString&) {});
}

// The first file to open, or an empty name.
QString FirstFileToOpen(const QStringList& arguments)
{
    QString first;
    ForEachArgument(
        arguments,
        [&](const QString& name) {
            if (first.isEmpty() && IsRegularFile(name))
                first = name;
        },
        [](const QString&) {});
    return first;
}

}  // namespace

int RunApplication(const std::function<void(Vexlor&)>& whenShown)
{
    return RunApplication(QCoreApplication::arguments().mid(1), whenShown);
}

int RunApplication(const QStringList& givenArguments, const std::function<void(Vexlor&)>& whenShown)
{
    RegisterApplication();
    // Floating toolbars are windows of their own: only closing the main window ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList arguments = AbsoluteArguments(givenArguments);
    Updater updater(EnvironmentMap::FromSystem(), arguments, QCoreApplication::applicationFilePath());
    SetUpUpdater(updater);

    const QDir folder(updater.GetUserFolder());
    if (updater.GetState() != Updater::InsideUpdater) {
        QDir().mkpath(folder.path());  // a folder that cannot be made makes the writes fail silently
        MoveEarlierSettings(folder);
    }
    const QString configFile = folder.filePath(QLatin1String(kConfigFile));
    const QString settingsFile = folder.filePath(QLatin1String(kSettingsFile));
    if (QFileInfo::exists(configFile))
        ConfigSections::Global().LoadFile(configFile);  // a damaged file leaves every section empty
    if (!updater.Run() || !updater.ReportResult())
        return 0;  // another process carries on, or the user chose to end

    Uniq uniq(arguments);
    if (!uniq.IsFirstInstance())
        return 0;  // the first instance opens what this launch was given

    // A drawing named here gets its view at once, and the view's first text would
    // read the kernel's font list on the GUI thread. (Without one, the start-up
    // preparation reads it in the program's idle time.) The first drawing named is
    // read meanwhile too: its file need not wait for the window and the view.
    // The environment is changed only before the threads start: they read it.
    PrepareUnitFiles();
    std::shared_ptr<DrawingReadAhead> ahead;
    if (const QString first = FirstFileToOpen(arguments); !first.isEmpty()) {
        ahead = std::make_shared<DrawingReadAhead>(first);
        GraphicDriver::ReadFontListAhead();
    }
    auto window = std::make_unique<Vexlor>();
    uniq.WhenArguments = [&window](const QStringList& later) {
        OpenArguments(*window, later);
        window->raise();
        window->activateWindow();
    };
    LoadFromConfig(QLatin1String(Vexlor::ConfigSection), [&](QDataStream& in) { window->LoadPlacement(in); });
    if (QFileInfo::exists(settingsFile))
        LoadFromXmlFile(settingsFile, "Vexlor", [&](XmlIO& io) { window->Xmlize(io); });

    QEventLoop loop;
    window->WhenClosed = [&loop] { loop.quit(); };
    window->show();
    OpenArguments(*window, arguments, std::move(ahead));
    if (whenShown)
        whenShown(*window);
    if (window->isVisible())
        loop.exec();
    window->WhenClosed = nullptr;
    // A later launch's hand-over would be dropped from here on, its launch ended as
    // if its file had been opened: it runs as the program itself instead.
    uniq.StopListening();
    uniq.WhenArguments = nullptr;
    // The window is closed: a worker's call into the GUI thread (a dialog, a
    // redraw) is cancelled from now on, so no command waits on a window that is
    // going, and nothing posted runs after the drawings are gone.
    BeginGuiShutdown();

    StoreAsXmlFile(settingsFile, "Vexlor", [&](XmlIO& io) { window->Xmlize(io); });
    window->StoreMenus(folder.filePath(QLatin1String(kMenuFile)));
    StoreToConfig(QLatin1String(Vexlor::ConfigSection), [&](QDataStream& out) { window->StorePlacement(out); });
    ConfigSections::Global().StoreFile(configFile);

    window.reset();  // waits for the drawings' workers first; the guard goes after it
    return 0;
}
