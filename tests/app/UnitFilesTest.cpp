#include <gtest/gtest.h>

#include <UnitsAPI.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

#include "app/UnitFiles.h"
#include "resources/UnitTexts.h"

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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
    EXPECT_EQ(QFileInfo(folder).permissions() & others, QFile::Permissions());

    const QString lexicon = QString::fromLocal8Bit(std::getenv("CSF_UnitsLexicon"));
    const QString units = QString::fromLocal8Bit(std::getenv("CSF_UnitsDefinition"));
    EXPECT_EQ(lexicon, QDir(folder).filePath("lex.dat"));
    EXPECT_EQ(units, QDir(folder).filePath("units.dat"));
    EXPECT_EQ(ReadAll(lexicon), UnitLexiconText());
    EXPECT_EQ(ReadAll(units), UnitDefinitionText());
    EXPECT_TRUE(UnitLexiconText().startsWith("("));
    EXPECT_TRUE(UnitDefinitionText().contains("LENGTH"));

    // Written again on the next window: same place, same text; the environment,
    // which other threads may be reading by then, is left as it is.
    const char* const lexiconEntry = std::getenv("CSF_UnitsLexicon");
    const char* const unitsEntry = std::getenv("CSF_UnitsDefinition");
    PrepareUnitFiles();
    EXPECT_EQ(UnitFilesFolder(), folder);
    EXPECT_EQ(ReadAll(lexicon), UnitLexiconText());
    EXPECT_EQ(std::getenv("CSF_UnitsLexicon"), lexiconEntry);
    EXPECT_EQ(std::getenv("CSF_UnitsDefinition"), unitsEntry);
}

TEST(UnitFiles, TheKernelWorksInMillimetres)
{
    PrepareUnitFiles();
    EXPECT_NEAR(UnitsAPI::AnyToLS(1., "in"), 25.4, 1e-9);
}
