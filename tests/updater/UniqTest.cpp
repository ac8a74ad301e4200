#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QFileInfo>

#include <csignal>
#include <sys/stat.h>
#include <thread>

#include "common/TestUtil.h"
#include "platform/UniqSocket.h"
#include "support/FileNames.h"
#include "support/GuiThread.h"
#include "updater/Uniq.h"
#include "updater/UniqProtocol.h"

namespace {

// Each test gets its own runtime folder, so no other run's socket is ever seen.
class UniqTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved); }

    // The first instance, recording what later launches send.
    std::unique_ptr<Uniq> First()
    {
        auto uniq = std::make_unique<Uniq>(QStringList{"ignored"}, name);
        EXPECT_TRUE(uniq->IsFirstInstance());
        EXPECT_TRUE(uniq->IsListening());
        uniq->WhenArguments = [this](const QStringList& list) {
            EXPECT_TRUE(IsGuiThread());
            received.push_back(list);
        };
        return uniq;
    }

    bool WaitReceived(size_t count) { return PumpUntil([&] { return received.size() >= count; }); }

    // A raw client that sends these packets, unframed, and hangs up.
    void SendRaw(const QList<QByteArray>& packets)
    {
        UniqEndpoint client = OpenUniqEndpoint(QDir(runtime.path()).filePath(name + ".uniq"));
        ASSERT_EQ(client.role, UniqRole::Client);
        for (const QByteArray& p : packets)
            SendUniqMessage(client.fd.Get(), p);
    }

    QTemporaryDir runtime;
    QByteArray saved;
    QString name = "VexlorTest";
    std::vector<QStringList> received;
};

TEST_F(UniqTest, LaterLaunchesHandTheirArgumentsOverWholeAndInTurn)
{
    auto first = First();
    const QString longArgument(600, QChar('x'));
    const QStringList sent[] = {
        {},
        {"/tmp/a drawing.vxd", longArgument, "", "\xc3\xa9t\xc3\xa9", FileNameFromBytes("/tmp/caf\xe9 \xff.vxd")},
        {"--UNINSTALL"},
    };
    for (const QStringList& arguments : sent) {
        Uniq later(arguments, name);
        EXPECT_FALSE(later.IsFirstInstance());
    }
    ASSERT_TRUE(WaitReceived(3));
    ASSERT_EQ(received.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(received[i], sent[i]) << i;
    EXPECT_EQ(received[1][1].size(), 600);
    EXPECT_EQ(FileNameToBytes(received[1][4]), "/tmp/caf\xe9 \xff.vxd");  // the file system's bytes
}

TEST_F(UniqTest, BadCountsGiveShortListsAndTheNextClientIsServed)
{
    auto first = First();
    SendRaw({"Mabc", "Mnever read"});
    SendRaw({"M2000000000", "Mone", "Mtwo"});  // then hangs up: no endless read
    SendRaw({"M 3", "Mok", "not framed", "Mlost"});
    SendRaw({});
    {
        Uniq later({"still served"}, name);
    }
    ASSERT_TRUE(WaitReceived(5));
    EXPECT_EQ(received[0], QStringList());
    EXPECT_EQ(received[1], QStringList({"one", "two"}));
    EXPECT_EQ(received[2], QStringList({"ok"}));
    EXPECT_EQ(received[3], QStringList());
    EXPECT_EQ(received[4], QStringList({"still served"}));
}

TEST_F(UniqTest, AHugeCountIsCapped)
{
    auto first = First();
    // The sender runs beside the reader: the socket's buffer holds only part of it.
    std::thread sender([&] {
        UniqEndpoint client = OpenUniqEndpoint(QDir(runtime.path()).filePath(name + ".uniq"));
        SendUniqMessage(client.fd.Get(), "M5000");
        for (int i = 0; i < 5000; ++i)
            if (!SendUniqMessage(client.fd.Get(), "M" + QByteArray::number(i)))
                break;  // the reader hung up after its cap
    });
    ASSERT_TRUE(WaitReceived(1));
    sender.join();
    ASSERT_EQ(received[0].size(), kMaxUniqArguments);
    EXPECT_EQ(received[0].last(), QString::number(kMaxUniqArguments - 1));
}

// What one launch sends is capped in total: a later launch leaves out what does
// not fit and says so, and the first instance stops reading at the cap whatever a
// peer sends, saying so too.
TEST_F(UniqTest, WhatALaterLaunchSendsIsCappedInTotal)
{
    auto first = First();
    const QString big(200 * 1024, QChar('x'));  // five fit in a mebibyte, six do not
    const QStringList arguments(8, big);
    testing::internal::CaptureStderr();
    {
        Uniq later(arguments, name);
    }
    ASSERT_TRUE(WaitReceived(1));
    EXPECT_EQ(received[0].size(), 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "3 of 8 arguments not passed on to the running program: more than 1048576 bytes\n");

    QList<QByteArray> packets{"M8"};
    for (int i = 0; i < 8; ++i)
        packets << "M" + QByteArray(200 * 1024, char('a' + i));
    testing::internal::CaptureStderr();
    std::thread sender([&] { SendRaw(packets); });  // the socket's buffer holds only part of it
    ASSERT_TRUE(WaitReceived(2));
    sender.join();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Arguments of a later launch refused after 5: more than 1048576 bytes\n");
    ASSERT_EQ(received[1].size(), 5);
    EXPECT_EQ(received[1][4], QString(200 * 1024, QChar('e')));
}

// A guard that stopped listening (its program is ending) takes no launch: the next
// one becomes the first instance, and the ending guard, destroyed, leaves that
// one's socket alone.
TEST_F(UniqTest, AfterTheGuardStopsListeningTheNextLaunchIsTheFirstInstance)
{
    auto ending = First();
    ending->StopListening();
    EXPECT_FALSE(ending->IsListening());
    auto next = First();
    ending.reset();
    {
        Uniq later({"after"}, name);
        EXPECT_FALSE(later.IsFirstInstance());
    }
    ASSERT_TRUE(WaitReceived(1));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], QStringList({"after"}));
}

// The first instance talks only to launches of its own user.
TEST_F(UniqTest, APeerOfAnotherUserIsRefused)
{
    const QString path = QDir(runtime.path()).filePath("peers.uniq");
    UniqEndpoint server = OpenUniqEndpoint(path);
    ASSERT_EQ(server.role, UniqRole::Server);
    const struct {
        uid_t guardUid;
        bool accepted;
    } cases[] = {{::getuid() + 1, false}, {::getuid(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guardUid);
        UniqEndpoint client = OpenUniqEndpoint(path, 1, 100);
        ASSERT_EQ(client.role, UniqRole::Client);
        // Connected already: the connection waits in the listening socket's queue.
        const UniqFd peer = AcceptUniqPeer(server.fd.Get(), 100, c.guardUid);
        EXPECT_EQ(peer.IsValid(), c.accepted);
    }
}

#ifdef UNIQ_PEER
TEST_F(UniqTest, ASocketLeftByAKilledProcessDoesNotStopTheNextLaunch)
{
    QProcess server;
    server.start(UNIQ_PEER, {"serve", name});
    ASSERT_TRUE(server.waitForReadyRead(10000));
    ASSERT_EQ(server.readAllStandardOutput().trimmed(), "listening");
    ::kill(pid_t(server.processId()), SIGKILL);
    ASSERT_TRUE(server.waitForFinished(10000));
    const QString socket = QDir(runtime.path()).filePath(name + ".uniq");
    ASSERT_TRUE(QFileInfo::exists(socket));  // left behind

    auto first = First();
    QProcess later;
    later.start(UNIQ_PEER, {"send", name, "a b.vxd"});
    while (later.state() != QProcess::NotRunning)
        PumpEvents(20);
    EXPECT_EQ(later.readAllStandardOutput().trimmed(), "later");
    ASSERT_TRUE(WaitReceived(1));
    EXPECT_EQ(received[0], QStringList({"a b.vxd"}));
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(socket));
}
#endif

TEST_F(UniqTest, ARuntimeFolderOthersCanWriteIsNotUsed)
{
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0777), 0);
    const QString folder = UniqSocketFolder(name);
    EXPECT_EQ(folder, QDir(QDir::tempPath()).filePath(name + "-" + QString::number(::getuid())));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    QDir().rmdir(folder);
}

}  // namespace
