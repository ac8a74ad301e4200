#include "app/UnitFiles.h"

#include <OSD_Environment.hxx>
#include <TCollection_AsciiString.hxx>
#include <UnitsAPI.hxx>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "resources/UnitTexts.h"
#include "support/AtomicFileWrite.h"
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

// Set once: a later window finds the same value and leaves the environment
// alone, which other threads (the font-list read) may be reading meanwhile.
void setKernelVariable(const char* name, const QString& path)
{
    const QByteArray value = QFile::encodeName(path);
    if (qgetenv(name) == value)
        return;
    OSD_Environment variable(TCollection_AsciiString(name), TCollection_AsciiString(value.constData()));
    variable.Build();
}

// A file that already holds the text (the program's first window wrote it) is
// left as it is: each write waits for the disk.
void writeUnlessSame(const QString& path, const QByteArray& text)
{
    if (ReadWholeFile(path, text.size()) != text)
        WriteFileAtomically(path, text);
}

}  // namespace

void PrepareUnitFiles()
{
    if (QTemporaryDir* folder = privateFolder()) {
        const QString lexicon = folder->filePath(QStringLiteral("lex.dat"));
        const QString units = folder->filePath(QStringLiteral("units.dat"));
        writeUnlessSame(lexicon, UnitLexiconText());
        writeUnlessSame(units, UnitDefinitionText());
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
