#pragma once
// A drawing with the solid commands registered, typed at its command line in a
// top view, with helpers that run a command and look at the shapes it leaves.
#include "CommandFixture.h"

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>

#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>

#include "commands/BooleanCommands.h"
#include "commands/ExtrudeCommand.h"
#include "commands/SliceCommands.h"
#include "commands/SolidCommands.h"
#include "common/TestUtil.h"
#include "database/VexlorShape.h"
#include "database/VexlorTransaction.h"
#include "interaction/VexlorView.h"

inline double VolumeOf(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

inline Bnd_Box BoundsOf(const TopoDS_Shape& shape)
{
    Bnd_Box box;
    BRepBndLib::AddOptimal(shape, box, false, false);
    return box;
}

class SolidCommandFixture : public CommandFixture {
protected:
    // Starts the command under a test name that records what it returns; waits for
    // its first prompt when one is given.
    void Start(bool (*command)(VexlorDocument*), const QString& firstPrompt = QString())
    {
        auto state = std::make_shared<std::atomic<int>>(-1);
        result = state;
        RegisterTestCommand("RUNSOLID", [command, state](VexlorDocument* d) {
            const bool r = command(d);
            *state = r ? 1 : 0;
            return r;
        });
        Type("runsolid");
        if (!firstPrompt.isEmpty()) {
            ASSERT_TRUE(WaitForPrompt(firstPrompt)) << Prompt().toStdString();
        }
    }
    // Types the line and waits for the next prompt. The mouse rests over the view
    // away from the points typed, as a person's would: a bare number along an axis
    // (the cone's height) needs a cursor away from the base.
    void Reply(const QString& line, const QString& nextPrompt)
    {
        if (HasView())
            MoveMouse(PixelOf(gp_Pnt(137, 71, 0)));
        Type(line);
        ASSERT_TRUE(WaitForPrompt(nextPrompt)) << "after '" << line.toStdString() << "': "
                                               << Prompt().toStdString();
    }
    // Types the line without touching the mouse, as a keyboard-only user does.
    void ReplyTyped(const QString& line, const QString& nextPrompt)
    {
        Type(line);
        ASSERT_TRUE(WaitForPrompt(nextPrompt)) << "after '" << line.toStdString() << "': "
                                               << Prompt().toStdString();
    }
    // What the command returned: 1 true, 0 false, -1 still running.
    int Finished()
    {
        EXPECT_TRUE(WaitIdle());
        return result ? result->load() : -1;
    }
    void Escape() { PressKey(Qt::Key_Escape); }

    // The shape entities that are not erased, by id.
    std::vector<int> ShapeIds()
    {
        std::vector<int> ids;
        for (int id = 0; id < Db().GetCount(); ++id) {
            VexlorDbObject* object = Db().GetObjectPtr(id);
            if (object && !object->IsErased() && dynamic_cast<VexlorSurfaced*>(object))
                ids.push_back(id);
        }
        return ids;
    }
    TopoDS_Shape ShapeOf(int id)
    {
        auto* surfaced = dynamic_cast<VexlorSurfaced*>(Db().GetObjectPtr(id));
        return surfaced ? surfaced->GetShape() : TopoDS_Shape();
    }
    bool IsErased(int id) { return Db().GetObjectPtr(id)->IsErased(); }
    double Volume(int id) { return VolumeOf(ShapeOf(id)); }
    int AddBox(const gp_Pnt& corner, double dx, double dy, double dz)
    {
        return AddEntity(std::make_unique<VexlorShape>(
            BRepPrimAPI_MakeBox(corner, dx, dy, dz).Solid()));
    }
    QVariant StoredValue(const QString& key)
    {
        VexlorTransaction* t = Db().StartTransaction();
        const QVariant v = t->GetStoredValue(key);
        t->Abort();
        return v;
    }
    bool LogHas(const QString& line) { return Log().contains(line); }

    std::shared_ptr<std::atomic<int>> result;
};
