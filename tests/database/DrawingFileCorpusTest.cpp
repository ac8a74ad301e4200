// The fuzzer's corpus as a regression test: every file in
// tests/fixtures/drawing-corpus, and variants of it broken the way the fuzzer
// breaks files, through the reader. Seeds ("*.vxd") are whole drawings; the
// other files are inputs that once hurt the reader, and those named
// "refused-*" must be refused as they stand.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <random>

#include "DrawingFileTestKit.h"
#include "database/VexlorLayer.h"
#include "database/VexlorTransaction.h"

namespace {

QDir corpusDir() { return QDir(qEnvironmentVariable("DRAVON_FIXTURES") + "/drawing-corpus"); }

std::vector<QString> corpusFiles()
{
    std::vector<QString> names;
    for (const QString& name : corpusDir().entryList(QDir::Files, QDir::Name))
        names.push_back(name);
    return names;
}

QByteArray contentOf(const QString& name)
{
    QFile f(corpusDir().filePath(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

struct Variant {
    std::string how;
    QByteArray text;
};

// Truncations at several points and single-byte changes: flipped bits, and
// the markup characters whose loss or doubling upsets a reader most.
std::vector<Variant> variantsOf(const QByteArray& text)
{
    std::vector<Variant> out{{"whole", text}};
    const qsizetype n = text.size();
    if (n == 0)
        return out;
    for (qsizetype cut : {qsizetype(1), n / 8, n / 4, n / 3, n / 2, 2 * n / 3, 3 * n / 4, n - 2, n - 1})
        if (cut > 0 && cut < n)
            out.push_back({"cut at " + std::to_string(cut), text.left(cut)});
    std::mt19937 random{uint32_t(n)};
    for (int i = 0; i < 24; ++i) {
        const qsizetype at = qsizetype(random() % uint32_t(n));
        QByteArray changed = text;
        const char replacement = "\xFF\x01<>\"&/\0"[i % 8];
        changed[at] = i < 8 ? char(changed[at] ^ char(1 << (i % 8))) : replacement;
        out.push_back({"byte " + std::to_string(at) + " changed", changed});
    }
    return out;
}

class DrawingCorpus : public testing::TestWithParam<QString> {};

TEST(DrawingCorpusFolder, HoldsTheSeeds)
{
    const std::vector<QString> files = corpusFiles();
    EXPECT_GE(std::count_if(files.begin(), files.end(), [](const QString& f) { return f.endsWith(".vxd"); }), 3);
}

TEST_P(DrawingCorpus, SeedReadsBackAndWritesItselfUnchanged)
{
    if (!GetParam().endsWith(".vxd"))
        GTEST_SKIP() << "not a seed";
    VexlorDatabase db;
    QString error;
    ASSERT_TRUE(LoadDrawingXml(db, contentOf(GetParam()), {}, &error)) << error.toStdString();
    expectSoundHandles(db);
    const QByteArray written = fileOf(db);
    EXPECT_EQ(fileOf(*reloaded(db)), written);
}

// Both readers, the pair-by-pair one and the whole tree, refuse it and say the same why.
TEST_P(DrawingCorpus, RefusedFileIsRefusedByBothReaders)
{
    if (!GetParam().startsWith("refused-"))
        GTEST_SKIP() << "not to be refused";
    const QByteArray text = contentOf(GetParam());
    QString reasons[2];
    for (const bool asTree : {false, true}) {
        SCOPED_TRACE(asTree ? "as a tree" : "pair by pair");
        VexlorDatabase db;
        const DatabaseState before(db);
        QString& error = reasons[asTree];
        EXPECT_FALSE(asTree ? LoadDrawingXmlAsTree(db, text, {}, &error) : LoadDrawingXml(db, text, {}, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(DatabaseState(db) == before);
    }
    // The same kind of reason: where each reader noticed (an offset, a child's
    // number) may differ, not what it found.
    const auto kind = [](QString reason) { return reason.replace(QRegularExpression("[0-9]+"), "#"); };
    EXPECT_EQ(kind(reasons[0]), kind(reasons[1])) << reasons[0].toStdString() << " / " << reasons[1].toStdString();
}

// Each variant reads whole or fails, leaving the database as it was; what
// reads can be written and read again.
TEST_P(DrawingCorpus, EveryVariantGetsACleanAnswer)
{
    for (const Variant& v : variantsOf(contentOf(GetParam()))) {
        SCOPED_TRACE(v.how);
        VexlorDatabase db;
        VexlorTransaction* t = db.StartTransaction();
        t->Add(std::make_unique<VexlorLayer>("Mine"));
        ASSERT_TRUE(t->Commit());
        const DatabaseState before(db);
        QString error;
        if (!LoadDrawingXml(db, v.text, {}, &error)) {
            EXPECT_FALSE(error.isEmpty());
            EXPECT_TRUE(DatabaseState(db) == before);
            continue;
        }
        expectSoundHandles(db);
        VexlorDatabase again;
        EXPECT_TRUE(LoadDrawingXml(again, fileOf(db), {}, &error)) << error.toStdString();
    }
}

std::string testName(const testing::TestParamInfo<QString>& info)
{
    std::string name;
    for (QChar c : info.param)
        name += c.isLetterOrNumber() && c.unicode() < 128 ? char(c.unicode()) : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, DrawingCorpus, testing::ValuesIn(corpusFiles()), testName);

}  // namespace
