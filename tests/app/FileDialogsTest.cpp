#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "AppTestUtil.h"
#include "app/FileDialogs.h"
#include "common/TestUtil.h"
#include "support/AtomicFileWrite.h"
#include "support/ConfigSections.h"

namespace {

const QString kType = "Drawing files";
const QString kMask = "*.vxd";

// What a user does: go to the file's folder, type its name, press Open or Save.
void Choose(QFileDialog& d, const QString& path)
{
    const QFileInfo info(path);
    d.setDirectory(info.absolutePath());
    QLineEdit* name = d.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(name);
    name->setText(info.fileName());
    static_cast<QDialog&>(d).accept();  // QFileDialog hides it
    if (d.isVisible()) {  // fail rather than wait forever
        ADD_FAILURE() << "the selector refused " << path.toStdString();
        d.reject();
    }
}

class FileSelector : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        RegisterFileDialogs();
        ConfigSections::Global().Clear();
        for (const char* sub : {"first", "second"}) {
            ASSERT_TRUE(QDir(dir.path()).mkpath(sub));
            QFile f(Path(sub) + "/a.vxd");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        config = dir.filePath("Vexlor.cfg");
    }

    QString Path(const QString& relative) const { return QDir(dir.path()).absoluteFilePath(relative); }

    // Opens the selector; pick (when set) is chosen and accepted, otherwise it is cancelled.
    // Returns the folder the selector showed when it came up.
    QString Open(const QString& pick, QString& fileName, bool* accepted = nullptr)
    {
        QString shownFolder;
        auto answer = OnNextModal<QFileDialog>([&](QFileDialog& d) {
            shownFolder = d.directory().absolutePath();
            lastFilters = d.nameFilters();
            lastNative = !d.testOption(QFileDialog::DontUseNativeDialog);
            if (pick.isEmpty()) {
                d.reject();
                return;
            }
            Choose(d, pick);
        });
        const bool ok = OpenFileDialog(kType, kMask, fileName);
        if (accepted)
            *accepted = ok;
        return shownFolder;
    }

    QTemporaryDir dir;
    QString config;
    QStringList lastFilters;
    bool lastNative = true;
};

}  // namespace

TEST(FileDialogFilter, MaskBecomesOneFilter)
{
    EXPECT_EQ(FileDialogFilter("Image files", "*.jpg;*.png;*.bmp;*.gif;"), "Image files (*.jpg *.png *.bmp *.gif)");
    EXPECT_EQ(FileDialogFilter("Step files", "*.stp"), "Step files (*.stp)");
}

TEST_F(FileSelector, AcceptedRunGivesThePathAndStoresTheState)
{
    QString name;
    bool ok = false;
    Open(Path("first/a.vxd"), name, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(name, Path("first/a.vxd"));
    EXPECT_EQ(lastFilters, QStringList{"Drawing files (*.vxd)"});
    EXPECT_FALSE(lastNative);
    EXPECT_FALSE(ConfigSections::Global().Get("FileDialogs").isEmpty());
}

TEST_F(FileSelector, CancelLeavesNameAndStateAlone)
{
    QString name;
    Open(Path("first/a.vxd"), name);
    const QByteArray state = ConfigSections::Global().Get("FileDialogs");

    name = "keep.vxd";
    bool ok = true;
    Open(QString(), name, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(name, "keep.vxd");
    EXPECT_EQ(ConfigSections::Global().Get("FileDialogs"), state);
}

// The folder a selector opens in comes from the configuration file, not from
// what this process happened to visit last.
TEST_F(FileSelector, StateRoundTripsThroughTheConfigurationFile)
{
    QString name;
    Open(Path("first/a.vxd"), name);
    ASSERT_TRUE(ConfigSections::Global().StoreFile(config));
    Open(Path("second/a.vxd"), name);  // the process now remembers "second"

    ConfigSections::Global().Clear();
    ASSERT_TRUE(ConfigSections::Global().LoadFile(config));
    name.clear();
    EXPECT_EQ(Open(QString(), name), Path("first"));
}

TEST_F(FileSelector, CorruptConfigurationGivesAWorkingSelector)
{
    QString name;
    Open(Path("first/a.vxd"), name);
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {{"garbage file", "\x01\x02 not a configuration"}, {"empty file", ""}};
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFileAtomically(config, c.file));
        EXPECT_FALSE(ConfigSections::Global().LoadFile(config)) << c.name;
        EXPECT_TRUE(ConfigSections::Global().Get("FileDialogs").isEmpty()) << c.name;
        bool ok = false;
        name.clear();
        Open(Path("second/a.vxd"), name, &ok);
        EXPECT_TRUE(ok) << c.name;
        EXPECT_EQ(name, Path("second/a.vxd"));
    }

    // A section that holds garbage is ignored as a whole.
    ConfigSections::Global().Set("FileDialogs", "\xff\xff\xff\xff\x00garbage");
    bool ok = false;
    Open(Path("first/a.vxd"), name, &ok);
    EXPECT_TRUE(ok);
}

TEST_F(FileSelector, SaveSelectorPreselectsTheGivenName)
{
    QString name = Path("second/new.vxd");
    QStringList preselected;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    auto answer = OnNextModal<QFileDialog>([&](QFileDialog& d) {
        preselected = d.selectedFiles();
        mode = d.acceptMode();
        static_cast<QDialog&>(d).accept();  // QFileDialog hides it
    });
    EXPECT_TRUE(SaveFileDialog(kType, kMask, name));
    EXPECT_EQ(mode, QFileDialog::AcceptSave);
    EXPECT_EQ(preselected, QStringList{Path("second/new.vxd")});
    EXPECT_EQ(name, Path("second/new.vxd"));
}

TEST_F(FileSelector, WorkerThreadWaitsForTheSelectorOnTheGuiThread)
{
    std::atomic<bool> finished{false}, result{false};
    QString name;
    auto answer = OnNextModal<QFileDialog>([&](QFileDialog& d) {
        EXPECT_EQ(d.thread(), qApp->thread());
        EXPECT_FALSE(finished.load());
        Choose(d, Path("first/a.vxd"));
    });
    std::thread worker([&] {
        result = OpenFileDialog(kType, kMask, name);
        finished = true;
    });
    PumpUntil([&] { return finished.load(); });
    worker.join();
    EXPECT_TRUE(result.load());
    EXPECT_EQ(name, Path("first/a.vxd"));
}

// A full path typed into the save selector's name field saves into another
// folder than the one it shows: the next selector starts in that folder, also
// after the configuration file was written and read again.
TEST_F(FileSelector, TheNextSelectorStartsInTheFolderOfAFullPathTyped)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("some/folder"));
    QString name;
    Open(Path("first/a.vxd"), name);  // the selector now shows "first"
    const QString typed = Path("some/folder/bracket");
    QString shownBefore;
    auto answer = OnNextModal<QFileDialog>([&](QFileDialog& d) {
        shownBefore = d.directory().absolutePath();
        // The selector lists its folder first, which resets the name field.
        auto* files = d.findChild<QFileSystemModel*>();
        ASSERT_TRUE(files);
        ASSERT_TRUE(PumpUntil([&] { return files->rowCount(files->index(Path("first"))) == 1; }));
        auto* field = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = d.findChild<QDialogButtonBox*>();
        ASSERT_TRUE(field && buttons && buttons->button(QDialogButtonBox::Save));
        QPushButton* save = buttons->button(QDialogButtonBox::Save);
        field->selectAll();
        QTest::keyClicks(field, typed);
        // Enter again when the first one only closed the list of completions the
        // typing opened, or came before the selector had looked the name up.
        for (int enter = 0; enter < 5 && d.isVisible(); ++enter) {
            PumpUntil([&] { return save->isEnabled(); }, 2000);
            QWidget* completions = QApplication::activePopupWidget();
            QTest::keyClick(completions ? completions : field, Qt::Key_Return);
        }
        if (d.isVisible()) {  // fail rather than wait forever
            ADD_FAILURE() << "the selector refused " << typed.toStdString();
            d.reject();
        }
    });
    name.clear();
    ASSERT_TRUE(SaveFileDialog(kType, kMask, name));
    EXPECT_EQ(shownBefore, Path("first"));
    EXPECT_EQ(name, typed + ".vxd");

    name.clear();
    EXPECT_EQ(Open(QString(), name), Path("some/folder"));
    ASSERT_TRUE(ConfigSections::Global().StoreFile(config));
    ConfigSections::Global().Clear();
    ASSERT_TRUE(ConfigSections::Global().LoadFile(config));
    EXPECT_EQ(Open(QString(), name), Path("some/folder"));
}
