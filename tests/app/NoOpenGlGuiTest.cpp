// A machine without a usable OpenGL driver (this program runs with its driver
// path pointing nowhere, as a broken installation does): the window works, a
// drawing that cannot be shown is reported with the driver's reason, its tab is
// closed, and the program goes on.
#include "MainWindowFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

#include "AppTestUtil.h"
#include "app/Application.h"
#include "common/ModalScript.h"
#include "common/TestUtil.h"
#include "common/XTestInput.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorViewsCtrl.h"
#include "support/GuiThread.h"

namespace {

// Answers the next message box with OK and keeps its text.
struct MessageSeen {
    QString text;
    std::unique_ptr<QTimer> watch = OnNextModal<QMessageBox>([this](QMessageBox& box) {
        text = box.text();
        QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    });
};

QByteArray Digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class NoOpenGl : public MainWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_EQ(qgetenv("LIBGL_DRIVERS_PATH"), "/nonexistent") << "run through ctest, which breaks the driver";
        MainWindowFixture::SetUp();
    }
};

TEST_F(NoOpenGl, FileNewSaysWhyTheDrawingCannotBeShownClosesItsTabAndTheProgramGoesOn)
{
    for (int round = 1; round <= 2; ++round) {
        MessageSeen message;
        Choose(QStringLiteral("New drawing"));
        ASSERT_TRUE(PumpUntil([&] { return !message.text.isEmpty(); })) << "round " << round;
        EXPECT_TRUE(message.text.startsWith(QStringLiteral("Drawing %1 cannot be shown: OpenGL is not available (").arg(round)))
            << message.text.toStdString();
        // The driver's reason, not only that something failed.
        EXPECT_TRUE(message.text.contains(QStringLiteral("OpenGl_Window"))) << message.text.toStdString();
        EXPECT_TRUE(message.text.endsWith(QStringLiteral("Its tab is closed."))) << message.text.toStdString();
        ASSERT_EQ(window->GetDrawings().size(), size_t(round));
        EXPECT_TRUE(window->GetDrawings().back()->IsStopRequested());
        EXPECT_EQ(TabCount(), 0);
        EXPECT_TRUE(window->isVisible());
    }
}

// Enter and Esc, pressed by the X server itself, answer the message as its Ok
// button does, and the keys go to the main window again after it.
TEST_F(NoOpenGl, EnterOrEscAnswersTheMessage)
{
    XTestInput input;
    ASSERT_TRUE(input.IsValid()) << input.LastError();
    for (const char* key : {"Escape", "Return"}) {
        SCOPED_TRACE(key);
        std::optional<int> result;
        ModalScript s;
        s.Then("the message", Running<QMessageBox>(), [&]() -> testing::AssertionResult {
            QObject::connect(ActiveModal<QMessageBox>(), &QDialog::finished, [&](int r) { result = r; });
            if (!input.KeyClick(key))
                return testing::AssertionFailure() << input.LastError();
            return testing::AssertionSuccess();
        });
        s.Start();
        Choose(QStringLiteral("New drawing"));
        ASSERT_TRUE(PumpUntil([&] { return s.Ended(); }, 40000));
        EXPECT_EQ(s.Failure(), "");
        EXPECT_EQ(result, std::optional<int>(QMessageBox::Ok));
        EXPECT_TRUE(PumpUntil([&] { return window->isActiveWindow(); }, 5000));
    }
}

// The program started with a drawing: the read drawing cannot be shown, and the
// message names the file and says that the file is as it was.
TEST(NoOpenGlLaunch, ADrawingNamedAtLaunchIsReportedWithItsFileLeftAsItWas)
{
    ScopedConfigHome home;
    ASSERT_TRUE(home.IsValid());
    ASSERT_EQ(qgetenv("LIBGL_DRIVERS_PATH"), "/nonexistent");
    QTemporaryDir files;
    const QString file = files.filePath("curves.vxd");
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("DRAVON_FIXTURES") + "/drawing-corpus/curves.vxd", file));
    const QByteArray before = Digest(file);

    MessageSeen message;
    bool alive = false;
    RunApplication({file}, [&](Vexlor& window) {
        QTimer::singleShot(0, &window, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, WindowWaitMs()));
            EXPECT_TRUE(PumpUntil([&] { return !message.text.isEmpty(); }));
            EXPECT_TRUE(message.text.startsWith(file + QStringLiteral(" cannot be shown: OpenGL is not available (")))
                << message.text.toStdString();
            EXPECT_TRUE(message.text.endsWith(QStringLiteral("Its tab is closed; the file is left as it was.")))
                << message.text.toStdString();
            EXPECT_EQ(window.GetViewsCtrl()->count(), 0);
            EXPECT_EQ(window.GetDrawings().size(), 1u);
            alive = window.isVisible();
            window.close();
        });
    });
    ResetGuiShutdown();
    EXPECT_TRUE(alive);
    EXPECT_EQ(Digest(file), before);
}

}  // namespace
