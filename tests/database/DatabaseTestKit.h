#pragma once
// Shared pieces of the database tests: a display sink that records what the
// store asks of it, and a minimal drawable entity.
#include <set>
#include <string>
#include <vector>

#include "database/DisplaySink.h"
#include "database/VexlorEntity.h"

class RecordingDisplay : public DisplaySink {
public:
    struct Call {
        std::string op;  // "display" (a first Show), "redisplay", "remove", "update"
        int id = -1;
    };

    void Batch(const std::function<void()>& work) override
    {
        ++batches;
        work();
    }
    // Fails, as a kernel routine building a display object may, for a point told to.
    void Show(int id, VexlorDbObject& entity) override;
    void Hide(int id) override;
    bool IsShown(int id) const override { return shown.count(id) > 0; }
    void HideAll() override;
    void Update() override { calls.push_back({"update", -1}); }

    bool Shows(int id) const { return IsShown(id); }
    int Count(const std::string& op) const;
    void Clear() { calls.clear(); }

    std::vector<Call> calls;
    std::set<int> shown;
    int batches = 0;
};

// A minimal entity at a point; it can be told to make the display fail while
// showing it, as a kernel routine may.
class TestPoint : public DbCloneable<TestPoint, VexlorEntity> {
public:
    TestPoint() = default;
    explicit TestPoint(const gp_Pnt& p) : P(p) {}

    void Transform(const gp_Trsf& t) override { P.Transform(t); }

    gp_Pnt P;
    bool FailToBuild = false;
};
