#pragma once
// Shared pieces of the database tests: a display sink that records what the
// store asks of it, and a minimal drawable entity.
#include <string>
#include <vector>

#include <AIS_Shape.hxx>

#include "database/DisplaySink.h"
#include "database/VexlorEntity.h"

class RecordingDisplay : public DisplaySink {
public:
    struct Call {
        std::string op;  // "display", "redisplay", "remove", "update"
        Handle(AIS_InteractiveObject) object;
    };

    void Batch(const std::function<void()>& work) override
    {
        ++batches;
        work();
    }
    bool IsDisplayed(const Handle(AIS_InteractiveObject)& obj) const override;
    void Display(const Handle(AIS_InteractiveObject)& obj) override;
    void Redisplay(const Handle(AIS_InteractiveObject)& obj) override;
    void Remove(const Handle(AIS_InteractiveObject)& obj) override;
    void Update() override { calls.push_back({"update", nullptr}); }

    bool Shows(const Handle(AIS_InteractiveObject)& obj) const { return IsDisplayed(obj); }
    int Count(const std::string& op) const;
    void Clear() { calls.clear(); }

    std::vector<Call> calls;
    std::vector<Handle(AIS_InteractiveObject)> shown;
    int batches = 0;
};

// A point entity shown as a vertex; it can be told to fail while building its
// display object, as a kernel routine may.
class TestPoint : public DbCloneable<TestPoint, VexlorEntity> {
public:
    TestPoint() = default;
    explicit TestPoint(const gp_Pnt& p) : P(p) {}

    Handle(AIS_InteractiveObject) BuildPresentation() override;
    void Transform(const gp_Trsf& t) override { P.Transform(t); }

    gp_Pnt P;
    bool FailToBuild = false;
};
