#include "MainWindowFixture.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Writer.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <atomic>
#include <thread>

#include "AppTestUtil.h"
#include "common/TestUtil.h"
#include "database/DbClassRegistry.h"
#include "database/DrawingFile.h"
#include "database/VexlorDbObject.h"
#include "database/VexlorLine.h"
#include "database/VexlorTransaction.h"
#include "interaction/CommandRegistry.h"
#include "interaction/LineInput.h"
#include "support/XmlIO.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorViewsCtrl.h"

namespace {

// A box and a sphere, two roots.
bool WriteStepFile(const QString& path)
{
    STEPControl_Writer writer;
    writer.Transfer(BRepPrimAPI_MakeBox(10., 20., 30.).Shape(), STEPControl_AsIs);
    writer.Transfer(BRepPrimAPI_MakeSphere(gp_Pnt(50., 0., 0.), 8.).Shape(), STEPControl_AsIs);
    return writer.Write(QFile::encodeName(path).constData()) == IFSelect_RetDone;
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Entities not erased.
int LiveEntities(VexlorDatabase& db)
{
    int count = 0;
    for (int id = 0; id < db.GetCount(); ++id) {
        VexlorDbObject* object = db.GetObjectPtr(id);
        if (object && object->IsEntity() && !object->IsErased())
            ++count;
    }
    return count;
}

QStringList History(VexlorDocument& doc)
{
    return doc.GetLineInput().Model().GetCommandHistory();
}

class FileCommands : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        doc = NewThroughMenu();
        ASSERT_TRUE(doc);
    }

    QString Path(const QString& name) const { return QDir(files.path()).filePath(name); }

    // Types the command and answers its file selector.
    void RunWithFile(const QString& command, const QString& path)
    {
        auto answer = AnswerFileSelector(path);
        TypeLine(*doc, command);
        ASSERT_TRUE(WaitIdle(*doc));
    }

    void AddLines()
    {
        VexlorTransaction* t = doc->GetDatabase().StartTransaction();
        ASSERT_TRUE(t);
        t->Add(std::make_unique<VexlorLine>(gp_Pnt(0, 0, 0), gp_Pnt(100, 50, 0)));
        t->Add(std::make_unique<VexlorLine>(gp_Pnt(-3.25, 1e-9, 7), gp_Pnt(1e6, 2, 3)));
        ASSERT_TRUE(t->Commit());
    }

    VexlorDocument* doc = nullptr;
};

TEST_F(FileCommands, SaveAsThenOpenInANewTabGivesTheSameDrawing)
{
    AddLines();
    const QString file = Path("round.vxd");
    RunWithFile("SAVEAS", file);
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(doc->FileName(), file);
    EXPECT_EQ(History(*doc).value(0), "SAVEAS");

    RunWithFile("OPEN", file);
    ASSERT_EQ(window->GetDrawings().size(), 2u);
    VexlorDocument* opened = window->GetDrawings()[1].get();
    ASSERT_TRUE(WaitIdle(*opened));  // it reads the file on its own worker
    EXPECT_EQ(Active(), opened);
    EXPECT_EQ(TabCount(), 2);
    EXPECT_EQ(opened->FileName(), file);
    EXPECT_EQ(LiveEntities(opened->GetDatabase()), 2);
    auto saved = StoreDrawingXml(doc->GetDatabase());
    const auto reread = StoreDrawingXml(opened->GetDatabase());
    ASSERT_TRUE(saved && reread);
    // The one change reading makes: a layer's Null line weight reads back as 0.
    saved->replace("<LineWeight value=\"\" />", "<LineWeight value=\"0\" />");
    EXPECT_EQ(saved->toStdString(), reread->toStdString());
}

// Records the thread that reads it from a file.
std::atomic<std::thread::id> g_readingThread;
std::atomic<std::thread::id> g_commandThread;

class ReadingProbe : public DbCloneable<ReadingProbe, VexlorDbObject> {
public:
    void Xmlize(XmlIO& io) override
    {
        if (io.IsLoading())
            g_readingThread = std::this_thread::get_id();
    }
};

bool RecordThreadCommand(VexlorDocument*)
{
    g_commandThread = std::this_thread::get_id();
    return true;
}

// OPEN typed in one drawing reads the file on the new drawing's worker, which
// owns that drawing's store; never on the worker of the drawing it was typed in.
TEST_F(FileCommands, OpenReadsTheFileOnTheNewDrawingsOwnWorker)
{
    DbClassRegistry::Register<ReadingProbe>("TestReadingProbe");
    RegisterCommand("TESTTHREAD", &RecordThreadCommand);
    const QString file = Path("probe.vxd");
    RunWithFile("SAVEAS", file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    ASSERT_TRUE(text.contains("</Objects>"));
    text.replace("</Objects>", "<key value=\"900\"/><TestReadingProbe/></Objects>");
    ASSERT_TRUE(WriteBytes(file, text));

    RunWithFile("OPEN", file);
    ASSERT_EQ(window->GetDrawings().size(), 2u);
    VexlorDocument* opened = window->GetDrawings()[1].get();
    ASSERT_TRUE(WaitIdle(*opened));
    EXPECT_EQ(opened->FileName(), file);
    TypeLine(*opened, "TESTTHREAD");
    ASSERT_TRUE(WaitIdle(*opened));
    const std::thread::id openedWorker = g_commandThread;
    TypeLine(*doc, "TESTTHREAD");
    ASSERT_TRUE(WaitIdle(*doc));
    EXPECT_EQ(g_readingThread.load(), openedWorker);
    EXPECT_NE(g_readingThread.load(), g_commandThread.load());
}

TEST_F(FileCommands, OpenOfAFileThatIsNoDrawingGivesAnEmptyUnnamedDrawing)
{
    const QString file = Path("not-a-drawing.vxd");
    ASSERT_TRUE(WriteBytes(file, "<html>no</html>"));
    RunWithFile("OPEN", file);
    ASSERT_EQ(window->GetDrawings().size(), 2u);
    VexlorDocument* opened = window->GetDrawings()[1].get();
    ASSERT_TRUE(WaitIdle(*opened));
    EXPECT_TRUE(opened->FileName().isEmpty());
    EXPECT_EQ(LiveEntities(opened->GetDatabase()), 0);
    EXPECT_EQ(TabCount(), 2);
}

TEST_F(FileCommands, SaveOfAnUnnamedDrawingAsksForANameAndACancelKeepsItUnnamed)
{
    RunWithFile("SAVE", QString());
    EXPECT_TRUE(doc->FileName().isEmpty());
    EXPECT_TRUE(History(*doc).isEmpty());  // the command failed
}

TEST_F(FileCommands, SaveAsThatCannotWriteReportsTheFailure)
{
    // The chosen folder goes away before the drawing is written: the write fails for
    // every user, root included.
    const QString gone = Path("gone");
    ASSERT_TRUE(QDir().mkpath(gone));

    QString message;
    auto box = OnNextModal<QMessageBox>([&](QMessageBox& b) {
        message = b.text();
        b.accept();
    });
    auto answer = AnswerFileSelector(gone + "/d.vxd", [gone] { QDir(gone).removeRecursively(); });
    TypeLine(*doc, "SAVEAS");
    ASSERT_TRUE(WaitIdle(*doc));
    EXPECT_TRUE(PumpUntil([&] { return !message.isEmpty(); }));
    EXPECT_EQ(message, "<center><b>Error saving file</b></center>");
    EXPECT_TRUE(History(*doc).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST_F(FileCommands, QuitLeavesTheProgramRunning)
{
    TypeLine(*doc, "QUIT");
    ASSERT_TRUE(WaitIdle(*doc));
    EXPECT_EQ(History(*doc).value(0), "QUIT");
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(doc->IsFinished());
}

TEST_F(FileCommands, StepInAddsOneShapePerRootInOneUndoStep)
{
    const QString file = Path("parts.stp");
    ASSERT_TRUE(WriteStepFile(file));
    VexlorDatabase& db = doc->GetDatabase();
    const int undoBefore = db.GetUndoCount();

    RunWithFile("STEPIN", file);
    EXPECT_EQ(History(*doc).value(0), "STEPIN");
    EXPECT_EQ(LiveEntities(db), 2);
    EXPECT_EQ(db.GetUndoCount(), undoBefore + 1);

    ASSERT_TRUE(db.Undo());
    EXPECT_EQ(LiveEntities(db), 0);
}

struct GarbageCase {
    const char* name;
    QByteArray (*content)(const QByteArray& valid);
};

class StepInGarbage : public FileCommands, public testing::WithParamInterface<GarbageCase> {};

TEST_P(StepInGarbage, ChangesNothingAndTheWorkerGoesOn)
{
    const QString valid = Path("valid.stp");
    ASSERT_TRUE(WriteStepFile(valid));
    QFile f(valid);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    const QString file = Path(QString("garbage-%1.stp").arg(GetParam().name));
    ASSERT_TRUE(WriteBytes(file, GetParam().content(bytes)));
    VexlorDatabase& db = doc->GetDatabase();
    const int objects = db.GetCount();
    const int undo = db.GetUndoCount();

    RunWithFile("STEPIN", file);
    EXPECT_EQ(History(*doc).value(0), "STEPIN");  // true: a file that cannot be read is not an error
    EXPECT_EQ(db.GetCount(), objects);
    EXPECT_EQ(db.GetUndoCount(), undo);
    TypeLine(*doc, "QUIT");
    ASSERT_TRUE(WaitIdle(*doc));
    EXPECT_EQ(History(*doc).value(1), "QUIT");
}

INSTANTIATE_TEST_SUITE_P(
    Files, StepInGarbage,
    testing::Values(GarbageCase{"empty", [](const QByteArray&) { return QByteArray(); }},
                    GarbageCase{"truncated", [](const QByteArray& v) { return v.left(v.size() / 2); }},
                    GarbageCase{"header_only", [](const QByteArray& v) { return v.left(v.indexOf("DATA;")); }},
                    GarbageCase{"text", [](const QByteArray&) { return QByteArray("solid cube\nendsolid\n"); }},
                    GarbageCase{"binary", [](const QByteArray&) { return QByteArray(4096, '\xff'); }}),
    [](const testing::TestParamInfo<GarbageCase>& info) { return std::string(info.param.name); });

TEST_F(FileCommands, StepInCancelledChangesNothing)
{
    VexlorDatabase& db = doc->GetDatabase();
    const int objects = db.GetCount();
    RunWithFile("STEPIN", QString());
    EXPECT_EQ(History(*doc).value(0), "STEPIN");
    EXPECT_EQ(db.GetCount(), objects);
}

}  // namespace
