#pragma once
// Helpers shared by the drawing-file tests.
#include <gtest/gtest.h>

#include <memory>
#include <unordered_set>

#include "database/DbClassRegistry.h"
#include "database/DrawingFile.h"
#include "database/VexlorDatabase.h"

// The file of a drawing; fails the test when it cannot be written.
inline QByteArray fileOf(const VexlorDatabase& db)
{
    std::optional<QByteArray> text = StoreDrawingXml(db);
    EXPECT_TRUE(text.has_value());
    return text.value_or(QByteArray());
}

// The drawing read back from its own file into a new database.
inline std::unique_ptr<VexlorDatabase> reloaded(const VexlorDatabase& db)
{
    auto copy = std::make_unique<VexlorDatabase>();
    QString error;
    EXPECT_TRUE(LoadDrawingXml(*copy, fileOf(db), {}, &error)) << error.toStdString();
    return copy;
}

// A drawing file around the given `Objects` content.
inline QByteArray drawingText(const QByteArray& objects, const QByteArray& nextHandle = "6")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<!DOCTYPE Vexlor>\r\n<Vexlor><NextHandle value=\"" +
           nextHandle + "\"/><Objects>" + objects + "</Objects></Vexlor>";
}

inline QByteArray linetypePair(const QByteArray& key, const QByteArray& name)
{
    return "<key value=\"" + key + "\"/><VexlorLinetype><handle value=\"" + key + "\"/><Name>" + name +
           "</Name></VexlorLinetype>";
}

// Everything a load may change, to show that a failed one changed nothing.
struct DatabaseState {
    explicit DatabaseState(const VexlorDatabase& db)
        : text(fileOf(db)), count(db.GetCount()), nextHandle(db.GetNextHandle()), settingsId(db.GetSettingsId()),
          undo(db.GetUndoCount()), redo(db.GetRedoCount())
    {
    }
    bool operator==(const DatabaseState& o) const
    {
        return text == o.text && count == o.count && nextHandle == o.nextHandle && settingsId == o.settingsId &&
               undo == o.undo && redo == o.redo;
    }
    QByteArray text;
    int count, nextHandle, settingsId, undo, redo;
};

// Handles are distinct, never "none", and below the counter.
inline void expectSoundHandles(const VexlorDatabase& db)
{
    std::unordered_set<int> seen;
    for (int id = 0; id < db.GetCount(); ++id) {
        const int h = db.GetHandleAt(id);
        EXPECT_GE(h, 0) << "id " << id;
        EXPECT_LT(h, db.GetNextHandle()) << "id " << id;
        EXPECT_TRUE(seen.insert(h).second) << "handle " << h << " twice";
    }
}
