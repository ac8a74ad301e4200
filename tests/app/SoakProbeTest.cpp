// The soak probe's socket: only asked for by a name, never taking a name that
// holds something else, only serving this user, and keeping bounded amounts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>

#include "app/SoakFaults.h"
#include "app/SoakProbe.h"
#include "app/SoakSocket.h"
#include "common/TestUtil.h"
#include "interaction/CommandEndHook.h"

namespace {

class SoakProbeTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    void TearDown() override
    {
        qunsetenv("DRAVON_SOAK_SOCKET");
        SetCommandEndHook({});
    }

    QString At(const char* name) const { return QDir(folder_.path()).filePath(name); }

    // A probe answering every request with its own text.
    static std::unique_ptr<SoakSocket> Echoing(const QString& path, uid_t peerUid = ::getuid())
    {
        std::unique_ptr<SoakSocket> probe = SoakSocket::Listen(path, peerUid);
        if (probe)
            probe->SetAnswer([](const QByteArray& request) { return QJsonObject{{"echo", QString::fromUtf8(request)}}; });
        return probe;
    }

    // The reply line to what was sent, or empty when the probe hung up instead.
    static QByteArray Reply(QLocalSocket& client)
    {
        PumpUntil([&] { return client.canReadLine() || client.state() == QLocalSocket::UnconnectedState; });
        return client.canReadLine() ? client.readLine().trimmed() : QByteArray();
    }

    static bool Connect(QLocalSocket& client, const QString& path)
    {
        client.connectToServer(path);
        return client.waitForConnected(5000);
    }

    QTemporaryDir folder_;
};

// Unset and empty alike ask for nothing: no socket and no checks after each
// command line (which would scan the whole drawing for no one to read).
TEST_F(SoakProbeTest, AnEmptyNameAsksForNoProbe)
{
    const struct {
        const char* name;
        std::optional<QByteArray> value;
        bool probe;
    } cases[] = {{"unset", std::nullopt, false}, {"empty", QByteArray(), false}, {"a name", QFile::encodeName(At("soak")), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.value)
            qputenv("DRAVON_SOAK_SOCKET", *c.value);
        else
            qunsetenv("DRAVON_SOAK_SOCKET");
        const std::unique_ptr<SoakSocket> probe = StartSoakProbe();
        EXPECT_EQ(probe != nullptr, c.probe);
        EXPECT_EQ(HasCommandEndHook(), c.probe);
        SetCommandEndHook({});
    }
}

// A name that holds anything but a socket of this user nobody listens on is
// left as it is, and without a socket there are no checks either.
TEST_F(SoakProbeTest, ANameHoldingSomethingElseIsLeftAlone)
{
    const QString file = At("drawing.vxd");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("<drawing/>");
    written.close();
    const QString link = At("link");
    ASSERT_TRUE(QFile::link(file, link));
    const QString folder = At("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString live = At("live");
    const std::unique_ptr<SoakSocket> listener = Echoing(live);
    ASSERT_TRUE(listener);

    const struct {
        const char* name;
        QString path;
        const char* why;
    } cases[] = {
        {"a file", file, "something other than a socket is there"},
        {"a link to a file", link, "something other than a socket is there"},
        {"a folder", folder, "something other than a socket is there"},
        {"a socket another probe listens on", live, "another program listens there"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("DRAVON_SOAK_SOCKET", QFile::encodeName(c.path));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(StartSoakProbe());
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  QString("dravon soak: not listening on %1: %2\n").arg(c.path, c.why).toStdString());
        EXPECT_FALSE(HasCommandEndHook());
    }
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), "<drawing/>");
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), file);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    QLocalSocket client;  // the first probe still answers
    ASSERT_TRUE(Connect(client, live));
    client.write("state\n");
    EXPECT_EQ(Reply(client), R"({"echo":"state"})");
}

// A socket of this user nobody listens on, as a killed run leaves it, is taken.
TEST_F(SoakProbeTest, ASocketLeftByAKilledRunIsTaken)
{
    const QString path = At("left");
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    ASSERT_TRUE(QFileInfo::exists(path));
    const std::unique_ptr<SoakSocket> probe = Echoing(path);
    ASSERT_TRUE(probe);
    QLocalSocket client;
    ASSERT_TRUE(Connect(client, path));
    client.write("state\n");
    EXPECT_EQ(Reply(client), R"({"echo":"state"})");
}

// Anyone who may write to the socket's file may connect: a process of another
// user is hung up on before it is read.
TEST_F(SoakProbeTest, APeerOfAnotherUserIsRefused)
{
    const struct {
        uid_t probeServes;
        QByteArray reply;
        const char* said;
    } cases[] = {{::getuid() + 1, {}, "dravon soak: refused a connection of another user\n"},
                 {::getuid(), R"({"echo":"commands"})", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.probeServes);
        const QString path = At("peers");
        const std::unique_ptr<SoakSocket> probe = Echoing(path, c.probeServes);
        ASSERT_TRUE(probe);
        QLocalSocket client;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(Connect(client, path));
        client.write("commands\n");
        EXPECT_EQ(Reply(client), c.reply);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    }
}

// What the probe keeps for a peer is bounded: a request line that never ends,
// and replies the peer never reads, end its connection (not another's).
TEST_F(SoakProbeTest, APeerThatSendsWithoutEndOrNeverReadsIsHungUpOn)
{
    const QString path = At("bounded");
    const QString big(1 << 20, QChar('x'));  // each reply about a megabyte
    std::unique_ptr<SoakSocket> probe = SoakSocket::Listen(path);
    ASSERT_TRUE(probe);
    probe->SetAnswer([&](const QByteArray& request) { return QJsonObject{{"echo", request == "big" ? big : QString()}}; });

    QLocalSocket endless, deaf, polite;
    for (QLocalSocket* client : {&endless, &deaf, &polite})
        ASSERT_TRUE(Connect(*client, path));
    deaf.setReadBufferSize(1024);  // takes little of what comes
    testing::internal::CaptureStderr();
    endless.write(QByteArray(SoakSocket::kRequestLimit + 100, 'a'));
    EXPECT_TRUE(PumpUntil([&] { return endless.state() == QLocalSocket::UnconnectedState; }));
    const qint64 replies = SoakSocket::kUnreadLimit / big.size() + 2;
    for (qint64 i = 0; i < replies; ++i)
        deaf.write("big\n");
    deaf.flush();
    EXPECT_TRUE(PumpUntil([&] { return deaf.state() == QLocalSocket::UnconnectedState; }, 30000));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "dravon soak: dropped a connection whose request line is too long\n"
              "dravon soak: dropped a connection that does not read its replies\n");
    polite.write("small\n");
    EXPECT_EQ(Reply(polite), R"({"echo":""})");
}

// A run whose checks fail after every command keeps the first faults and a count.
TEST(SoakFaults, TheFirstAreKeptAndTheRestCounted)
{
    SoakFaults faults;
    for (int i = 0; i < SoakFaults::kKept; ++i)
        faults.Add(QString("fault %1").arg(i));
    QStringList all = faults.All();
    ASSERT_EQ(all.size(), SoakFaults::kKept);
    EXPECT_EQ(all.front(), "fault 0");
    EXPECT_EQ(all.back(), QString("fault %1").arg(SoakFaults::kKept - 1));
    for (int i = 0; i < 5000; ++i)
        faults.Add("later");
    all = faults.All();
    ASSERT_EQ(all.size(), SoakFaults::kKept + 1);
    EXPECT_EQ(all[SoakFaults::kKept - 1], QString("fault %1").arg(SoakFaults::kKept - 1));
    EXPECT_EQ(all.back(), "5000 more faults, not kept");
}

}  // namespace
