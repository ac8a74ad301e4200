// The updater fuzz targets' corpora as regression tests: every file in
// tests/fixtures/version-list-corpus and tests/fixtures/uniq-message-corpus goes
// through the same checks as under the fuzzer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "fuzz/UniqPacketReplay.h"
#include "fuzz/VersionListCheck.h"

namespace {

// Reads every file of the folder under the DRAVON_FIXTURES directory, sorted by name. An
// unopenable file fails the test, and fewer than five inputs fails it too, so a wrong path cannot
// pass by testing nothing.
std::vector<QByteArray> Corpus(const char* folder)
{
    std::vector<QByteArray> inputs;
    const QDir dir(qEnvironmentVariable("DRAVON_FIXTURES") + "/" + folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        inputs.push_back(f.readAll());
    }
    EXPECT_GE(inputs.size(), 5u) << folder;
    return inputs;
}

// Presents the QByteArray's data as unsigned bytes, the form the fuzz entry points take.
const uint8_t* Bytes(const QByteArray& b) { return reinterpret_cast<const uint8_t*>(b.constData()); }

TEST(FuzzCorpus, VersionListsReadBackAndChooseWithinTheBound)
{
    for (const QByteArray& input : Corpus("version-list-corpus"))
        EXPECT_TRUE(VersionListHolds(Bytes(input), size_t(input.size()))) << input.toStdString();
}

TEST(FuzzCorpus, SingleInstanceMessagesReadWithinTheCap)
{
    for (const QByteArray& input : Corpus("uniq-message-corpus"))
        EXPECT_LE(ReplayUniqPackets(Bytes(input), size_t(input.size())).size(), kMaxUniqArguments);
    // The explicit length 24 keeps the embedded zero bytes; this input must give the path followed
    // by one empty string.
    const QByteArray seed("M2\0M/tmp/a drawing.vxd\0M", 24);
    EXPECT_EQ(ReplayUniqPackets(Bytes(seed), size_t(seed.size())), QStringList({"/tmp/a drawing.vxd", ""}));
}

}  // namespace
