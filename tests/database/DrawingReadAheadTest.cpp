// A drawing file read ahead on a thread of its own, then taken by the drawing
// that opens it, ends as the same drawing a load into it would have read.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "DatabaseTestKit.h"
#include "DrawingFileTestKit.h"
#include "database/DrawingReadAhead.h"
#include "database/VexlorLayer.h"
#include "database/VexlorLine.h"
#include "database/VexlorTransaction.h"

namespace {

// Two lines on a layer whose handle is not its id once read back: the layer
// erased before it leaves a gap in the file, so a handle resolved twice would
// name the wrong layer.
QString saveLinesOnALayer(const QTemporaryDir& dir)
{
    VexlorDatabase db;
    VexlorTransaction* t = db.StartTransaction();
    const int gone = t->Add(std::make_unique<VexlorLayer>("Gone"));
    EXPECT_TRUE(t->Commit());
    t = db.StartTransaction();
    t->Erase(gone);
    const int walls = t->Add(std::make_unique<VexlorLayer>("Walls"));
    for (int i = 0; i < 2; ++i) {
        auto line = std::make_unique<VexlorLine>(gp_Pnt(i, 0, 0), gp_Pnt(i, 1, 0));
        line->SetLayer(walls);
        t->Add(std::move(line));
    }
    EXPECT_TRUE(t->Commit());
    const QString path = dir.filePath("lines.vxd");
    EXPECT_TRUE(SaveDrawingFile(db, path));
    return path;
}

// The drawing that takes the read: shown, listening to its layers, with a step to undo.
struct OpeningDrawing {
    OpeningDrawing()
    {
        db.SetDisplay(sink);
        VexlorTransaction* t = db.StartTransaction();
        t->Add(std::make_unique<VexlorLine>(gp_Pnt(0, 0, 0), gp_Pnt(5, 5, 0)));
        EXPECT_TRUE(t->Commit());
        db.WhenLayersChanged = [this] { ++layersChanged; };
        sink->Clear();
    }
    std::shared_ptr<RecordingDisplay> sink = std::make_shared<RecordingDisplay>();
    VexlorDatabase db;
    int layersChanged = 0;
};

TEST(DrawingReadAhead, TheDrawingTakenIsTheOneALoadReads)
{
    QTemporaryDir dir;
    const QString path = saveLinesOnALayer(dir);
    VexlorDatabase loaded;
    ASSERT_TRUE(LoadDrawingFile(loaded, path));

    OpeningDrawing opening;
    DrawingReadAhead ahead(path);
    QString error;
    ASSERT_TRUE(ahead.TakeInto(opening.db, &error)) << error.toStdString();

    EXPECT_EQ(fileOf(opening.db), fileOf(loaded));
    const int walls = opening.db.GetNameTable(TableKind::Layer).map.Get("WALLS", -1);
    ASSERT_GE(walls, 0);
    int lines = 0;
    for (int id = 0; id < opening.db.GetCount(); ++id) {
        VexlorDbObject* object = opening.db.GetObjectPtr(id);
        EXPECT_EQ(object->GetDatabase(), &opening.db) << id;
        if (auto* line = dynamic_cast<VexlorLine*>(object)) {
            ++lines;
            EXPECT_EQ(line->GetLayer(), walls);
            EXPECT_TRUE(opening.sink->Shows(id)) << id;
        }
    }
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(opening.sink->shown.size(), 2u);  // the line drawn before is gone
    EXPECT_EQ(opening.layersChanged, 1);
    EXPECT_EQ(opening.db.GetUndoCount(), 1);
    EXPECT_EQ(opening.db.GetNextHandle(), loaded.GetNextHandle());

    EXPECT_FALSE(ahead.TakeInto(opening.db, &error));  // once only
    EXPECT_FALSE(error.isEmpty());
}

TEST(DrawingReadAhead, AFileThatCannotBeReadFailsAsALoadDoesAndChangesNothing)
{
    QTemporaryDir dir;
    const QString text = dir.filePath("text.vxd");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text, no drawing\n");
    file.close();
    for (const QString& path : {dir.filePath("missing.vxd"), text}) {
        SCOPED_TRACE(path.toStdString());
        VexlorDatabase loaded;
        QString loadError;
        EXPECT_FALSE(LoadDrawingFile(loaded, path, {}, &loadError));

        OpeningDrawing opening;
        const DatabaseState before(opening.db);
        DrawingReadAhead ahead(path);
        QString error;
        EXPECT_FALSE(ahead.TakeInto(opening.db, &error));
        EXPECT_EQ(error, loadError);
        EXPECT_TRUE(DatabaseState(opening.db) == before);
        EXPECT_EQ(opening.sink->calls.size(), 0u);
    }
}

TEST(DrawingReadAhead, ADrawingBeingChangedRefusesTheReadAndTakesItAfterwards)
{
    QTemporaryDir dir;
    const QString path = saveLinesOnALayer(dir);
    OpeningDrawing opening;
    DrawingReadAhead ahead(path);

    VexlorTransaction* open = opening.db.StartTransaction();
    ASSERT_TRUE(open);
    const DatabaseState before(opening.db);
    QString error;
    EXPECT_FALSE(ahead.TakeInto(opening.db, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(open->Abort());
    EXPECT_TRUE(DatabaseState(opening.db) == before);

    EXPECT_TRUE(ahead.TakeInto(opening.db, &error)) << error.toStdString();
    EXPECT_EQ(opening.sink->shown.size(), 2u);
}

}  // namespace
