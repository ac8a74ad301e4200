/*
 * Tests ConfigSections, which holds named byte sections, encodes them into one image and stores or
 * loads that image as a file. A loaded file brings back every section, registered or not. A file
 * that is missing or damaged in any way makes LoadFile fail and empties all sections, while
 * registrations stay. The global store's helpers write and read a section through a QDataStream.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/AtomicFileWrite.h"
#include "support/ConfigSections.h"

namespace {

class ConfigFile : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("Vexlor.cfg");
        store.Register("MainWindow");
        store.Register("FileDialogs");
    }

    // Fills both registered sections, one holding a NUL byte and one 3000 bytes long, and returns
    // the encoded image.
    QByteArray GoodImage()
    {
        store.Set("MainWindow", QByteArray("placement\0bytes", 15));
        store.Set("FileDialogs", QByteArray(3000, 'x'));
        return store.Encode();
    }

    QTemporaryDir dir;
    QString path;
    ConfigSections store;
};

}  // namespace

TEST_F(ConfigFile, SectionsRoundTripThroughTheFileInRegistrationOrder)
{
    GoodImage();
    store.Set("Later", "unregistered sections are kept too");
    ASSERT_TRUE(store.StoreFile(path));

    ConfigSections loaded;
    loaded.Register("FileDialogs");  // another order of registration
    // The reader registered only FileDialogs, yet all three sections come back and re-encode to
    // the same size.
    ASSERT_TRUE(loaded.LoadFile(path));
    EXPECT_EQ(loaded.Get("MainWindow"), QByteArray("placement\0bytes", 15));
    EXPECT_EQ(loaded.Get("FileDialogs"), QByteArray(3000, 'x'));
    EXPECT_EQ(loaded.Get("Later"), "unregistered sections are kept too");
    EXPECT_EQ(loaded.Encode().size(), store.Encode().size());
}

TEST_F(ConfigFile, DamagedFilesGiveEmptySectionsAndKeepRegistrations)
{
    const QByteArray good = GoodImage();
    QByteArray flipped = good;
    // Flips one bit in the middle, so the length stays right and only the content is wrong.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x10);
    QByteArray hugeLength = good.left(12);
    hugeLength.append("\x7f\xff\xff\xf0", 4);  // a payload length far beyond the file
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"garbage", QByteArray("this is not a configuration file at all")},
        {"truncated", good.left(good.size() - 7)},
        {"one bit changed", flipped},
        {"huge length", hugeLength},
        {"trailing bytes", good + "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Refilled before every case, so empty sections afterwards show that the failed load
        // cleared them.
        GoodImage();
        ASSERT_TRUE(WriteFileAtomically(path, c.bytes));
        EXPECT_FALSE(store.LoadFile(path));
        EXPECT_TRUE(store.Get("MainWindow").isEmpty());
        EXPECT_TRUE(store.Get("FileDialogs").isEmpty());
        EXPECT_TRUE(store.IsRegistered("MainWindow"));
    }

    GoodImage();
    EXPECT_FALSE(store.LoadFile(dir.filePath("missing.cfg")));
    EXPECT_TRUE(store.Get("FileDialogs").isEmpty());
}

TEST(ConfigSection, StreamHelpersReadWhatWasWrittenAndRefuseShortData)
{
    ConfigSections::Global().Register("Test");
    StoreToConfig("Test", [](QDataStream& s) { s << qint32(42) << QString("folder"); });
    qint32 n = 0;
    QString text;
    EXPECT_TRUE(LoadFromConfig("Test", [&](QDataStream& s) { s >> n >> text; }));
    EXPECT_EQ(n, 42);
    EXPECT_EQ(text, "folder");

    // Reading more than the section holds fails; an empty section is not read at all.
    qint64 more = 0;
    // The third read asks for 8 more bytes after the int and the string, which is more than the
    // section holds.
    EXPECT_FALSE(LoadFromConfig("Test", [&](QDataStream& s) { s >> n >> text >> more; }));
    ConfigSections::Global().Set("Test", QByteArray());
    bool called = false;
    EXPECT_FALSE(LoadFromConfig("Test", [&](QDataStream&) { called = true; }));
    EXPECT_FALSE(called);
}
