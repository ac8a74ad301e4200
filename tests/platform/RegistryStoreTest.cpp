/*
 * Exercises RegistryStore, which keeps keys and typed values for each root in files under one
 * folder. Each test writes through the fixture's store and reads back, sometimes through a second
 * store on the same folder, to show that the data lives in the files. Key paths match without
 * regard to case, types and bytes survive a reopen, and emptied roots leave no folder. A damaged
 * file is refused rather than replaced, and two stores writing at once lose nothing.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <thread>

#include "common/TestUtil.h"
#include "platform/RegistryStore.h"

namespace {

class Registry : public testing::Test {
protected:
    QString Folder() const { return QDir(dir.path()).filePath("registry"); }
    QTemporaryDir dir;
    // Built after dir, in declaration order, so Folder() already names a path inside the temporary
    // directory.
    RegistryStore store{Folder()};
};

TEST_F(Registry, KeysAreCaseInsensitiveAndKeepTheirFirstSpelling)
{
    const QString uninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vexlor";
    ASSERT_TRUE(store.SetString(RegistryRoot::LocalMachine, uninstall, "DisplayName", "Vexlor"));
    ASSERT_TRUE(store.SetString(RegistryRoot::LocalMachine, "Software\\microsoft\\Windows\\CurrentVersion\\uninstall\\VEXLOR",
                                "UninstallString", "\"/x/Vexlor\" --UNINSTALL"));
    // Three spellings of one path reach one key, and the values come back in the order they were
    // set.
    const auto values = store.GetValues(RegistryRoot::LocalMachine, "software\\MICROSOFT\\windows\\currentversion\\UNINSTALL\\vexlor");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].first, "DisplayName");
    EXPECT_EQ(values[1].second.ToString(), "\"/x/Vexlor\" --UNINSTALL");
    EXPECT_TRUE(store.KeyExists(RegistryRoot::LocalMachine, "Software\\Microsoft"));
    EXPECT_FALSE(store.KeyExists(RegistryRoot::CurrentUser, "Software\\Microsoft"));
    // A prefix that ends inside a key name is no key, and the same path under another root was
    // never written.
    EXPECT_FALSE(store.KeyExists(RegistryRoot::LocalMachine, "Software\\Micro"));
}

TEST_F(Registry, ValueTypesAndBytesSurviveARoundTrip)
{
    const RegistryValue values[] = {
        RegistryValue::String("plain"),
        RegistryValue::String("%HOME%/bin", RegExpandSz),
        {RegBinary, QByteArray("\0\1\2\xff", 4)},
        {RegDword, QByteArray("\x2a\0\0\0", 4)},
        RegistryValue::String(QString()),
    };
    int i = 0;
    for (const RegistryValue& v : values)
        ASSERT_TRUE(store.SetValue(RegistryRoot::CurrentUser, "Environment", QString("v%1").arg(i++), v));
    // A second store on the same folder sees only what the first wrote to disk.
    RegistryStore reopened(Folder());
    const auto read = reopened.GetValues(RegistryRoot::CurrentUser, "environment");
    ASSERT_EQ(read.size(), std::size(values));
    for (size_t k = 0; k < read.size(); ++k)
        EXPECT_EQ(read[k].second, values[k]) << k;
    EXPECT_EQ(read[1].second.type, RegExpandSz);
    // Value names match without regard to case, so V1 finds v1.
    EXPECT_EQ(*reopened.GetString(RegistryRoot::CurrentUser, "Environment", "V1"), "%HOME%/bin");
    EXPECT_FALSE(reopened.GetString(RegistryRoot::CurrentUser, "Environment", "v2"));  // binary, not text
}

TEST_F(Registry, DeletingTheLastKeysLeavesNoFileAndNoFolder)
{
    ASSERT_TRUE(store.SetString(RegistryRoot::ClassesRoot, ".vxd", "", "vxdFiles"));
    ASSERT_TRUE(store.SetString(RegistryRoot::ClassesRoot, "vxdFiles\\shell\\open\\command", "", "\"/x\" \"%1\""));
    ASSERT_TRUE(store.SetString(RegistryRoot::ClassesRoot, "vxdFilesOther", "", "kept"));
    // Removes vxdFiles and everything under it, but not vxdFilesOther, whose name only starts the
    // same.
    EXPECT_TRUE(store.DeleteKey(RegistryRoot::ClassesRoot, "VXDFILES"));
    EXPECT_FALSE(store.KeyExists(RegistryRoot::ClassesRoot, "vxdFiles\\shell"));
    EXPECT_TRUE(store.KeyExists(RegistryRoot::ClassesRoot, "vxdFilesOther"));
    EXPECT_TRUE(store.DeleteKey(RegistryRoot::ClassesRoot, ".vxd"));
    EXPECT_TRUE(store.DeleteKey(RegistryRoot::ClassesRoot, "vxdFilesOther"));
    // Deleting a key that never existed still reports success.
    EXPECT_TRUE(store.DeleteKey(RegistryRoot::ClassesRoot, "never\\there"));
    EXPECT_FALSE(QDir(Folder()).exists());
}

TEST_F(Registry, AnUnreadableFileIsNeverOverwritten)
{
    ASSERT_TRUE(store.SetString(RegistryRoot::LocalMachine, "A", "x", "1"));
    QFile f(store.FileOf(RegistryRoot::LocalMachine));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("<Registry><Key path=");
    f.close();
    // The store cannot parse the file, so it refuses to write instead of starting over and losing
    // key A.
    EXPECT_FALSE(store.SetString(RegistryRoot::LocalMachine, "B", "y", "2"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "<Registry><Key path=");
}

// Two writers that start together: the lock keeps both changes.
TEST_F(Registry, ConcurrentWritersKeepEveryValue)
{
    StartBarrier start(2);
    auto writer = [&](const QString& prefix) {
        // Each thread opens its own store, so only the shared files order the two writers; 2
        // prefixes times 20 names gives the 40 values checked below.
        RegistryStore own(Folder());
        start.ArriveAndWait();
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(own.SetString(RegistryRoot::CurrentUser, "Shared", prefix + QString::number(i), "v"));
    };
    std::thread a(writer, QString("a")), b(writer, QString("b"));
    a.join();
    b.join();
    EXPECT_EQ(store.GetValues(RegistryRoot::CurrentUser, "Shared").size(), 40u);
}

}  // namespace
