#include "MainWindowFixture.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Writer.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>

#include <Graphic3d_CView.hxx>
#include <V3d_View.hxx>

#include <atomic>
#include <thread>
#include <tuple>

#include "AppTestUtil.h"
#include "common/DisplayWait.h"
#include "common/FileDialogWait.h"
#include "common/PostedEvents.h"
#include "common/TestUtil.h"
#include "database/DbClassRegistry.h"
#include "database/DrawingFile.h"
#include "database/VexlorDbObject.h"
#include "database/VexlorLine.h"
#include "database/VexlorTransaction.h"
#include "display/DrawingDisplay.h"
#include "display/RendererBuffers.h"
#include "interaction/CommandRegistry.h"
#include "interaction/LineInput.h"
#include "support/XmlIO.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorView.h"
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

// Answers the next file selector the way a person does: the path typed into its
// name field, then Enter.
std::unique_ptr<QTimer> TypeIntoFileSelector(const QString& path)
{
    return OnNextModal<QFileDialog>([path](QFileDialog& d) {
        WaitForFolderListed(d);
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->selectAll();
        QTest::keyClicks(name, path);
        QTest::keyClick(name, Qt::Key_Return);
        if (d.isVisible()) {  // fail rather than wait forever
            ADD_FAILURE() << "the selector refused " << path.toStdString();
            d.reject();
        }
    });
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

    // Types the command and answers its file selector.
    void RunWithFile(const QString& command, const QString& path)
    {
        ASSERT_TRUE(::RunWithFile(*doc, command, path));
    }

    // OPEN with the path typed into the file selector.
    void OpenTyped(const QString& path)
    {
        auto answer = TypeIntoFileSelector(path);
        TypeLine(*doc, "OPEN");
        ASSERT_TRUE(WaitIdle(*doc));
    }

    // The drawing an OPEN made beside the first, once its worker has read the
    // file; null when there is no such drawing or it does not finish.
    VexlorDocument* OpenedDrawing()
    {
        if (window->GetDrawings().size() != 2u)
            return nullptr;
        VexlorDocument* opened = window->GetDrawings()[1].get();
        return WaitIdle(*opened) ? opened : nullptr;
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

    // A copy: the file itself is open already.
    const QString copy = Path("round-copy.vxd");
    ASSERT_TRUE(QFile::copy(file, copy));
    RunWithFile("OPEN", copy);
    VexlorDocument* opened = OpenedDrawing();
    ASSERT_TRUE(opened);  // it reads the file on its own worker
    EXPECT_EQ(Active(), opened);
    EXPECT_EQ(TabCount(), 2);
    EXPECT_EQ(opened->FileName(), copy);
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
    const QString probe = Path("probe-read.vxd");  // another file: probe.vxd is open
    ASSERT_TRUE(WriteBytes(probe, text));

    RunWithFile("OPEN", probe);
    VexlorDocument* opened = OpenedDrawing();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->FileName(), probe);
    TypeLine(*opened, "TESTTHREAD");
    ASSERT_TRUE(WaitIdle(*opened));
    const std::thread::id openedWorker = g_commandThread;
    TypeLine(*doc, "TESTTHREAD");
    ASSERT_TRUE(WaitIdle(*doc));
    EXPECT_EQ(g_readingThread.load(), openedWorker);
    EXPECT_NE(g_readingThread.load(), g_commandThread.load());
}

struct NotADrawing {
    const char* name;
    QByteArray (*content)(const QByteArray& drawing);
    const char* reason;
};

class OpenOfAFileThatIsNoDrawing : public FileCommands, public testing::WithParamInterface<NotADrawing> {};

// The person is told which file and why, and the empty drawing made for it goes again.
TEST_P(OpenOfAFileThatIsNoDrawing, TellsWhyAndClosesTheDrawingMadeForIt)
{
    AddLines();
    const QString saved = Path("whole.vxd");
    RunWithFile("SAVEAS", saved);
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString file = Path(QString("x-%1.vxd").arg(GetParam().name));
    ASSERT_TRUE(WriteBytes(file, GetParam().content(f.readAll())));

    QString message;
    auto box = OnNextModal<QMessageBox>([&](QMessageBox& b) {
        message = b.text();
        QTest::mouseClick(b.button(QMessageBox::Ok), Qt::LeftButton);
    });
    OpenTyped(file);
    ASSERT_TRUE(PumpUntil([&] { return !message.isEmpty(); }));
    EXPECT_TRUE(message.contains(QFileInfo(file).fileName())) << message.toStdString();
    EXPECT_TRUE(message.contains(GetParam().reason)) << message.toStdString();
    EXPECT_EQ(TabCount(), 1);
    EXPECT_EQ(Active(), doc);
    ASSERT_EQ(window->GetDrawings().size(), 2u);
    EXPECT_TRUE(window->GetDrawings()[1]->IsStopRequested());
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenOfAFileThatIsNoDrawing,
    testing::Values(NotADrawing{"text", [](const QByteArray&) { return QByteArray("just some words\n"); }, "not XML"},
                    NotADrawing{"html", [](const QByteArray&) { return QByteArray("<html>no</html>"); }, "not a drawing"},
                    NotADrawing{"truncated", [](const QByteArray& d) { return d.left(d.size() / 2); }, "not XML"}),
    [](const testing::TestParamInfo<NotADrawing>& info) { return std::string(info.param.name); });

// A second OPEN of a file shows the drawing that has it, and says so there: two
// drawings of one file would overwrite each other's saves.
TEST_F(FileCommands, OpeningAFileAlreadyOpenShowsItsTab)
{
    AddLines();
    const QString file = Path("once.vxd");
    RunWithFile("SAVEAS", file);
    VexlorDocument* other = NewThroughMenu();
    ASSERT_TRUE(other);
    ASSERT_EQ(Active(), other);

    // Through another spelling of the same path.
    auto answer = TypeIntoFileSelector(QDir(files.path()).filePath("./once.vxd"));
    TypeLine(*other, "OPEN");
    ASSERT_TRUE(WaitIdle(*other));
    PumpUntil([&] { return Active() == doc; });
    EXPECT_EQ(window->GetDrawings().size(), 2u);
    EXPECT_EQ(TabCount(), 2);
    EXPECT_EQ(Active(), doc);
    EXPECT_TRUE(doc->GetLineInput().Model().GetLog().contains("once.vxd is already open"));
}

// What an opened drawing holds is in view, however far it lies from the origin.
TEST_F(FileCommands, AnOpenedDrawingIsFittedIntoItsView)
{
    {
        VexlorTransaction* t = doc->GetDatabase().StartTransaction();
        ASSERT_TRUE(t);
        t->Add(std::make_unique<VexlorLine>(gp_Pnt(5000, 4000, 0), gp_Pnt(5600, 4300, 0)));
        ASSERT_TRUE(t->Commit());
    }
    const QString file = Path("far.vxd");
    RunWithFile("SAVEAS", file);
    const QString copy = Path("far-copy.vxd");
    ASSERT_TRUE(QFile::copy(file, copy));

    OpenTyped(copy);
    VexlorDocument* opened = OpenedDrawing();
    ASSERT_TRUE(opened);
    VexlorView* view = window->GetViewsCtrl()->GetActiveView();
    ASSERT_TRUE(view && view->Host() == opened);
    ASSERT_TRUE(PumpUntil([&] {
        const Handle(V3d_View)& v = view->View();
        if (v.IsNull())
            return false;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        v->Convert(5000, 4000, 0, x1, y1);
        v->Convert(5600, 4300, 0, x2, y2);
        const QRect shown(0, 0, view->width(), view->height());
        // Both ends in view, the line across much of it.
        return shown.contains(x1, y1) && shown.contains(x2, y2) && std::abs(x2 - x1) > view->width() / 3;
    }, 5000));
}

// A drawing made elsewhere whose polylines have segments that do not join: the
// opened drawing's command log says once how many were left out, and of which file.
TEST_F(FileCommands, OpenSaysOnceHowManyPolylineSegmentsWereLeftOut)
{
    const QString file = Path("broken-polylines.vxd");
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("DRAVON_FIXTURES") + "/drawing-format/broken-polylines.vxd", file));
    OpenTyped(file);
    VexlorDocument* opened = OpenedDrawing();
    ASSERT_TRUE(opened);
    EXPECT_EQ(LiveEntities(opened->GetDatabase()), 2);
    const QStringList log = opened->GetLineInput().Model().GetLog();
    const QString said = "2 polyline segments in broken-polylines.vxd do not join the segment before them and "
                         "were left out";
    EXPECT_EQ(log.count(said), 1) << log.join('\n').toStdString();
    EXPECT_EQ(log.filter("polyline").size(), 1) << log.join('\n').toStdString();
    // The drawing that ran OPEN says nothing of it.
    EXPECT_TRUE(doc->GetLineInput().Model().GetLog().filter("polyline").isEmpty());
}

// A big drawing is computed and shown in parts while it opens, so that no turn of
// the event loop draws it all at once, and the renderer's buffers of each part
// are made before a frame shows it; it still ends fitted, wholly drawn and
// pickable: a click on its last line selects that line.
TEST_F(FileCommands, ABigOpenedDrawingIsShownInPartsAndEndsFittedDrawnAndPickable)
{
    // Rows of short lines far from the origin, in more batches than one update
    // computes, and the last line apart from the others (a click takes it alone).
    constexpr int kPerRow = 300, kLines = 60000;
    const gp_Pnt last(5000 + 2 * kPerRow + 100, 4000, 0);
    const QString file = Path("big.vxd");
    {
        VexlorDatabase drawing;
        VexlorTransaction* t = drawing.StartTransaction();
        for (int i = 0; i + 1 < kLines; ++i) {
            const gp_Pnt p(5000 + 2 * (i % kPerRow), 4000 + 2 * (i / kPerRow), 0);
            t->Add(std::make_unique<VexlorLine>(p, gp_Pnt(p.X() + 1, p.Y() + 1, 0)));
        }
        t->Add(std::make_unique<VexlorLine>(last, gp_Pnt(last.X() + 10, last.Y() + 10, 0)));
        ASSERT_TRUE(t->Commit());
        ASSERT_TRUE(SaveDrawingFile(drawing, file));
    }

    // What the new drawing's view shows, looked at between turns of the event loop.
    int shownInPart = 0, hiddenWithBuffers = 0, hiddenWithout = 0;
    QTimer look;
    look.setInterval(2);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (window->GetDrawings().size() < 2)
            return;
        VexlorDocument* opening = window->GetDrawings()[1].get();
        VexlorView* view = opening->GetViews().empty() ? nullptr : opening->GetViews().front();
        if (!view || view->View().IsNull())
            return;
        AIS_ListOfInteractive batches;
        opening->Context()->DisplayedObjects(batches);
        int visible = 0;
        for (const Handle(AIS_InteractiveObject)& batch : batches) {
            const bool hidden = view->View()->View()->HiddenObjects()->Contains(batch.get());
            visible += hidden ? 0 : 1;
            if (hidden && batch->IsKind(STANDARD_TYPE(CurveBatch)))
                ++(RendererBuffersMade(batch) ? hiddenWithBuffers : hiddenWithout);
        }
        shownInPart += visible > 0 && visible < batches.Size() ? 1 : 0;
    });
    look.start();
    OpenTyped(file);
    VexlorDocument* opened = OpenedDrawing();
    ASSERT_TRUE(opened);
    const DrawingDisplay& display = opened->GetDisplay();
    ASSERT_TRUE(WaitSettled(display));
    look.stop();
    EXPECT_GT(shownInPart, 0);
    EXPECT_GT(hiddenWithBuffers, 0);
    EXPECT_EQ(hiddenWithout, 0);

    VexlorView* view = window->GetViewsCtrl()->GetActiveView();
    ASSERT_TRUE(view && view->Host() == opened);
    const Handle(V3d_View)& v = view->View();
    const auto pixelOf = [&](double x, double y) {
        int px = 0, py = 0;
        v->Convert(x, y, 0, px, py);
        return QPoint(px, py);
    };
    const QRect shown(0, 0, view->width(), view->height());
    EXPECT_TRUE(shown.contains(pixelOf(5000, 4000)));
    EXPECT_TRUE(shown.contains(pixelOf(5000, 4000 + 2 * (kLines / kPerRow))));
    EXPECT_TRUE(shown.contains(pixelOf(last.X() + 10, last.Y() + 10)));
    AIS_ListOfInteractive batches;
    opened->Context()->DisplayedObjects(batches);
    EXPECT_GT(batches.Size(), int(DrawingDisplay::kComputedAtOnce));
    for (const Handle(AIS_InteractiveObject)& batch : batches) {
        EXPECT_FALSE(v->View()->HiddenObjects()->Contains(batch.get()));
        // The UCS icon is shown but never picked.
        if (batch->IsKind(STANDARD_TYPE(CurveBatch))) {
            EXPECT_TRUE(opened->Context()->SelectionManager()->IsActivated(batch, 0));
        }
    }

    int lastId = -1;
    for (int id = 0; id < opened->GetDatabase().GetCount(); ++id)
        if (const auto* line = dynamic_cast<const VexlorLine*>(opened->GetDatabase().GetObjectPtr(id)))
            if (line->p1.Distance(last) < 1e-9)
                lastId = id;
    ASSERT_GE(lastId, 0);
    const QPoint middle = pixelOf(last.X() + 5, last.Y() + 5);
    for (const auto& [type, button, buttons] :
         {std::tuple{QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons()},
          std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
          std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons()}}) {
        QMouseEvent e(type, QPointF(middle), view->mapToGlobal(QPointF(middle)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &e);
        ASSERT_TRUE(HandlePostedEvents());
    }
    ASSERT_TRUE(WaitIdle(*opened));
    EXPECT_EQ(opened->GetSelectedIds(), std::vector<int>{lastId});
}

// A name typed without an extension gets the drawing's, so OPEN's filter lists the file.
TEST_F(FileCommands, SaveAsAddsTheDrawingExtensionToANameWithoutOne)
{
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"bracket", "bracket.vxd"}, {"plate.vxd", "plate.vxd"}, {"shaft.v2", "shaft.v2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto answer = TypeIntoFileSelector(Path(c.typed));
        TypeLine(*doc, "SAVEAS");
        ASSERT_TRUE(WaitIdle(*doc));
        EXPECT_TRUE(QFileInfo::exists(Path(c.written)));
        EXPECT_EQ(doc->FileName(), Path(c.written));
    }
    EXPECT_FALSE(QFileInfo::exists(Path("bracket")));
}

TEST_F(FileCommands, SaveOfAnUnnamedDrawingAsksForANameAndACancelKeepsItUnnamed)
{
    RunWithFile("SAVE", QString());
    EXPECT_TRUE(doc->FileName().isEmpty());
    EXPECT_TRUE(History(*doc).isEmpty());  // the command failed
}

// A SAVEAS that cannot write warns with the file and the system's reason, and
// the drawing keeps its own name and its unsaved changes: the next SAVE writes
// them to its own file.
TEST_F(FileCommands, SaveAsThatCannotWriteSaysWhyAndKeepsTheDrawingsName)
{
    const QString own = Path("own.vxd");
    RunWithFile("SAVEAS", own);
    ASSERT_EQ(doc->FileName(), own);
    TypeLine(*doc, "LINE");
    ASSERT_TRUE(PumpUntil([&] { return doc->ReadInputFlags().pointInput; }));
    TypeLine(*doc, "0,0");
    TypeLine(*doc, "10,0");
    TypeLine(*doc, "");
    TypeLine(*doc, "");
    ASSERT_TRUE(WaitIdle(*doc));
    ASSERT_EQ(LiveEntities(doc->GetDatabase()), 1);
    ASSERT_TRUE(doc->IsModified());
    const QString title = TabTitle(0);

    // The chosen folder becomes a file before the drawing is written there: the
    // write fails for every user, root included.
    const QString folder = Path("folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    QString message;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    auto box = OnNextModal<QMessageBox>([&](QMessageBox& b) {
        message = b.text();
        icon = b.icon();
        b.accept();
    });
    auto answer = AnswerFileSelector(folder + "/d.vxd", [folder] {
        QDir(folder).removeRecursively();
        WriteBytes(folder, "not a folder");
    });
    TypeLine(*doc, "SAVEAS");
    ASSERT_TRUE(WaitIdle(*doc));
    ASSERT_TRUE(PumpUntil([&] { return !message.isEmpty(); }));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(message, "<center><b>Error saving file</b></center><p>" +
                           QDir::toNativeSeparators(folder + "/d.vxd").toHtmlEscaped() +
                           ": Not a directory. Nothing was written; the file on disk is as it was.</p>");
    EXPECT_EQ(History(*doc), (QStringList{"SAVEAS", "LINE"}));  // the second SAVEAS failed
    EXPECT_EQ(doc->FileName(), own);
    EXPECT_EQ(TabTitle(0), title);
    EXPECT_TRUE(doc->IsModified());

    TypeLine(*doc, "SAVE");
    ASSERT_TRUE(WaitIdle(*doc));
    EXPECT_FALSE(doc->IsModified());
    VexlorDatabase saved;
    ASSERT_TRUE(LoadDrawingFile(saved, own));
    EXPECT_EQ(LiveEntities(saved), 1);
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
