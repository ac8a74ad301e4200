#include "app/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "support/ConfigSections.h"
#include "support/GuiThread.h"
#include "support/ModalActivation.h"

namespace {

const QString kSection = QStringLiteral("FileDialogs");

void loadState(QFileDialog& dialog)
{
    QByteArray state;
    QString directory;
    if (!LoadFromConfig(kSection, [&](QDataStream& s) { s >> state >> directory; }))
        return;
    dialog.restoreState(state);
    // Set after the state: restoring prefers the folder last visited in this process.
    if (!directory.isEmpty() && QDir(directory).exists())
        dialog.setDirectory(directory);
}

// "vxd" of "*.vxd": what a name chosen for saving without an extension gets, so
// that the file shows under its type's filter when it is opened again.
QString DefaultSuffix(const QString& typeMask)
{
    const QString first = typeMask.split(';', Qt::SkipEmptyParts).value(0).trimmed();
    if (!first.startsWith(QLatin1String("*.")))
        return QString();
    const QString suffix = first.mid(2);
    return suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')) ? QString() : suffix;
}

// The next selector starts in the folder of the file chosen, which is not the
// folder shown when a full path was typed into the name field.
void storeState(const QFileDialog& dialog, const QString& chosen)
{
    const QByteArray state = dialog.saveState();
    const QString directory = QFileInfo(chosen).absolutePath();
    StoreToConfig(kSection, [&](QDataStream& s) { s << state << directory; });
}

bool runFileDialog(bool save, const QString& typeName, const QString& typeMask, QString& fileName)
{
    bool accepted = false;
    runOnGui([&] {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setNameFilter(FileDialogFilter(typeName, typeMask));
        if (save)
            dialog.setDefaultSuffix(DefaultSuffix(typeMask));
        dialog.setWindowModality(Qt::ApplicationModal);
        loadState(dialog);
        if (!fileName.isEmpty())
            dialog.selectFile(fileName);
        if (ModalActivation::Exec(dialog) != QDialog::Accepted)
            return;
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty())
            return;
        storeState(dialog, chosen.first());
        fileName = chosen.first();
        accepted = true;
    });
    return accepted;
}

}  // namespace

void RegisterFileDialogs()
{
    ConfigSections::Global().Register(kSection);
}

QString FileDialogFilter(const QString& typeName, const QString& typeMask)
{
    const QStringList patterns = typeMask.split(';', Qt::SkipEmptyParts);
    QStringList trimmed;
    for (const QString& p : patterns)
        if (!p.trimmed().isEmpty())
            trimmed << p.trimmed();
    return typeName + " (" + trimmed.join(' ') + ")";
}

bool OpenFileDialog(const QString& typeName, const QString& typeMask, QString& fileName)
{
    return runFileDialog(false, typeName, typeMask, fileName);
}

bool SaveFileDialog(const QString& typeName, const QString& typeMask, QString& fileName)
{
    return runFileDialog(true, typeName, typeMask, fileName);
}
