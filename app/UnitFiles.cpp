#include "app/UnitFiles.h"

#include <OSD_Environment.hxx>
#include <TCollection_AsciiString.hxx>
#include <UnitsAPI.hxx>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "resources/UnitTexts.h"
#include "support/Files.h"

namespace {

// Made once per process and removed with it.
QTemporaryDir* privateFolder()
{
    static std::unique_ptr<QTemporaryDir> folder = [] {
        auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/Vexlor-units-XXXXXX"));
        if (dir->isValid())
            QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return dir;
    }();
    return folder->isValid() ? folder.get() : nullptr;
}

void setKernelVariable(const char* name, const QString& path)
{
    OSD_Environment variable(TCollection_AsciiString(name),
                             TCollection_AsciiString(QFile::encodeName(path).constData()));
    variable.Build();
}

}  // namespace

void PrepareUnitFiles()
{
    if (QTemporaryDir* folder = privateFolder()) {
        const QString lexicon = folder->filePath(QStringLiteral("lex.dat"));
        const QString units = folder->filePath(QStringLiteral("units.dat"));
        WriteFileAtomically(lexicon, UnitLexiconText());
        WriteFileAtomically(units, UnitDefinitionText());
        setKernelVariable("CSF_UnitsLexicon", lexicon);
        setKernelVariable("CSF_UnitsDefinition", units);
    }
    // The kernel reads the files (when it still does) at this point.
    UnitsAPI::SetLocalSystem(UnitsAPI_MDTV);
}

QString UnitFilesFolder()
{
    QTemporaryDir* folder = privateFolder();
    return folder ? folder->path() : QString();
}
