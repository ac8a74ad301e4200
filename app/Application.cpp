#include "app/Application.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>
#include <memory>
#include <mutex>

#include "app/DefaultMaterials.h"
#include "app/DialogCommands.h"
#include "app/FileCommands.h"
#include "app/FileDialogs.h"
#include "app/Vexlor.h"
#include "commands/RegisterCommands.h"
#include "database/DbClassRegistry.h"
#include "support/ConfigSections.h"
#include "support/XmlIO.h"

namespace {

const char* const kConfigFile = "Vexlor.cfg";
const char* const kSettingsFile = "Vexlor.xml";
const char* const kMenuFile = "Menu.xml";

}  // namespace

QString ConfigFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Vexlor"));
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
        // Read by the kernel's memory manager (which on this kernel chooses before main runs).
        setenv("MMGT_OPT", "0", 1);
        setenv("MMGT_CLEAR", "0", 1);
    });
}

int RunApplication(const std::function<void(Vexlor&)>& whenShown)
{
    RegisterApplication();
    // Floating toolbars are windows of their own: only closing the main window ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    const QDir folder(ConfigFolder());
    QDir().mkpath(folder.path());  // a folder that cannot be made makes the writes fail silently
    const QString configFile = folder.filePath(QLatin1String(kConfigFile));
    const QString settingsFile = folder.filePath(QLatin1String(kSettingsFile));
    if (QFileInfo::exists(configFile))
        ConfigSections::Global().LoadFile(configFile);  // a damaged file leaves every section empty

    auto window = std::make_unique<Vexlor>();
    LoadFromConfig(QLatin1String(Vexlor::ConfigSection), [&](QDataStream& in) { window->LoadPlacement(in); });
    if (QFileInfo::exists(settingsFile))
        LoadFromXmlFile(settingsFile, "Vexlor", [&](XmlIO& io) { window->Xmlize(io); });

    QEventLoop loop;
    window->WhenClosed = [&loop] { loop.quit(); };
    window->show();
    if (whenShown)
        whenShown(*window);
    if (window->isVisible())
        loop.exec();
    window->WhenClosed = nullptr;

    StoreAsXmlFile(settingsFile, "Vexlor", [&](XmlIO& io) { window->Xmlize(io); });
    window->StoreMenus(folder.filePath(QLatin1String(kMenuFile)));
    StoreToConfig(QLatin1String(Vexlor::ConfigSection), [&](QDataStream& out) { window->StorePlacement(out); });
    ConfigSections::Global().StoreFile(configFile);

    window.reset();  // waits for the drawings' workers first
    return 0;
}
