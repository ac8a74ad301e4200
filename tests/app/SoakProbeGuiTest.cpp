// The soak probe in the program's window: what it says of a drawing whose file is
// still being read, that its checks leave such a drawing to its read, and which
// windows' controls it lists.
#include "MainWindowFixture.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/SoakProbe.h"
#include "app/SoakSocket.h"
#include "common/TestUtil.h"
#include "interaction/CommandEndHook.h"

namespace {

// A named pipe holds the read until the test opens it for writing.
class SoakProbeWindow : public MainWindowFixture {
protected:
    void TearDown() override
    {
        qunsetenv("DRAVON_SOAK_SOCKET");
        SetCommandEndHook({});
        MainWindowFixture::TearDown();
    }

    static QJsonObject Ask(QLocalSocket& client, const char* request)
    {
        client.write(QByteArray(request) + "\n");
        PumpUntil([&] { return client.canReadLine(); });
        return QJsonDocument::fromJson(client.readLine()).object();
    }
};

TEST_F(SoakProbeWindow, ADrawingWhoseFileIsStillBeingReadIsSaidToBeAndLeftToItsRead)
{
    qputenv("DRAVON_SOAK_SOCKET", QFile::encodeName(Path("soak")));
    const std::unique_ptr<SoakSocket> probe = StartSoakProbe();
    ASSERT_TRUE(probe);
    ServeSoakProbe(*probe, *window);
    const QString pipe = Path("held.vxd");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    window->OpenDrawingFile(pipe);
    QLocalSocket client;
    client.connectToServer(Path("soak"));
    ASSERT_TRUE(client.waitForConnected(5000));

    const QJsonObject during = Ask(client, "check");
    EXPECT_TRUE(during["drawing"].toObject()["reading"].toBool());
    EXPECT_TRUE(during["faults"].toArray().isEmpty());

    // The read ends (a pipe is no drawing); the message that says so is closed.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    closer.start(10);
    const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ::close(writer);
    ASSERT_TRUE(PumpUntil([&] { return !Ask(client, "state")["drawing"].toObject()["reading"].toBool(); }));
    EXPECT_TRUE(Ask(client, "check")["faults"].toArray().isEmpty());
}

// Input reaches the main window and its floating toolbars only: another window
// shown beside them, whatever it holds, is not listed as something to click.
TEST_F(SoakProbeWindow, ListsTheControlsOfTheMainWindowAndItsFloatingToolbarsOnly)
{
    qputenv("DRAVON_SOAK_SOCKET", QFile::encodeName(Path("soak")));
    const std::unique_ptr<SoakSocket> probe = StartSoakProbe();
    ASSERT_TRUE(probe);
    ServeSoakProbe(*probe, *window);
    QWidget stray;
    auto* layout = new QVBoxLayout(&stray);
    layout->addWidget(new QStatusBar);
    layout->addWidget(new QPushButton(QStringLiteral("Stray button")));
    stray.show();
    QLocalSocket client;
    client.connectToServer(Path("soak"));
    ASSERT_TRUE(client.waitForConnected(5000));

    const QJsonArray controls = Ask(client, "state")["controls"].toArray();
    EXPECT_FALSE(controls.isEmpty());
    for (const QJsonValue& c : controls)
        EXPECT_NE(c.toObject()["text"].toString().toStdString(), "Stray button");
}

}  // namespace
