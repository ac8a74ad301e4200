/*
 * Checks that PrepareUnitFiles writes the units lexicon and definition texts into a folder only
 * the user can enter and points CSF_UnitsLexicon and CSF_UnitsDefinition at those files. A second
 * call leaves matching files and the environment entries as they are, but writes removed or
 * changed files again. Afterwards the units kernel converts inches to millimetres.
 */
#include <gtest/gtest.h>

#include <UnitsAPI.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <sys/stat.h>

#include "app/UnitFiles.h"
#include "resources/UnitTexts.h"

namespace {

// Returns an empty array when the file can't be opened, so a missing file never equals the
// non-empty texts.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives 0 when stat fails. An unchanged inode shows the file was kept rather than written anew.
ino_t InodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

TEST(UnitFiles, GoToAFolderOfTheirOwnThatOnlyTheUserCanEnter)
{
    PrepareUnitFiles();
    const QString folder = UnitFilesFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_NE(QDir(folder).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    // No group or other permission bits may be set on the folder.
    EXPECT_EQ(QFileInfo(folder).permissions() & others, QFile::Permissions());

    const QString lexicon = QString::fromLocal8Bit(std::getenv("CSF_UnitsLexicon"));
    const QString units = QString::fromLocal8Bit(std::getenv("CSF_UnitsDefinition"));
    EXPECT_EQ(lexicon, QDir(folder).filePath("lex.dat"));
    EXPECT_EQ(units, QDir(folder).filePath("units.dat"));
    EXPECT_EQ(ReadAll(lexicon), UnitLexiconText());
    EXPECT_EQ(ReadAll(units), UnitDefinitionText());
    EXPECT_TRUE(UnitLexiconText().startsWith("("));
    EXPECT_TRUE(UnitDefinitionText().contains("LENGTH"));

    // The next window: same place, same text. Files that hold it already stay as
    // they are, and so does the environment, which other threads may be reading
    // by then.
    const char* const lexiconEntry = std::getenv("CSF_UnitsLexicon");
    const char* const unitsEntry = std::getenv("CSF_UnitsDefinition");
    const ino_t lexiconFile = InodeOf(lexicon);
    PrepareUnitFiles();
    EXPECT_EQ(UnitFilesFolder(), folder);
    EXPECT_EQ(ReadAll(lexicon), UnitLexiconText());
    EXPECT_EQ(InodeOf(lexicon), lexiconFile);
    EXPECT_EQ(std::getenv("CSF_UnitsLexicon"), lexiconEntry);
    EXPECT_EQ(std::getenv("CSF_UnitsDefinition"), unitsEntry);

    // A file removed or changed meanwhile is written again.
    ASSERT_TRUE(QFile::remove(lexicon));
    QFile changed(units);
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write("(changed)");
    changed.close();
    PrepareUnitFiles();
    EXPECT_EQ(ReadAll(lexicon), UnitLexiconText());
    EXPECT_EQ(ReadAll(units), UnitDefinitionText());
}

TEST(UnitFiles, TheKernelWorksInMillimetres)
{
    PrepareUnitFiles();
    // One inch gives 25.4 when converted to the kernel's length unit.
    EXPECT_NEAR(UnitsAPI::AnyToLS(1., "in"), 25.4, 1e-9);
}
