#pragma once
// Locked layers protect their entities from the commands that change what they
// select: those neither take them nor hover them, and the command log says how
// many a locked layer kept. The entities still show, snap and can be picked by
// commands that only read.
//
// Threads: any thread. An entity's layer is read under the store's read lock,
// so never in the middle of a commit; the log line goes through the command
// line's model, which takes lines from any thread.
class LineInputModel;
class VexlorDatabase;

class LockedLayers {
public:
    LockedLayers(const VexlorDatabase& db, LineInputModel& line) : db_(db), line_(line) {}

    // The entity lies on a locked layer.
    bool Hold(int id) const;
    // "n were on a locked layer" in the log, when n is not 0.
    void Report(int count);

private:
    const VexlorDatabase& db_;
    LineInputModel& line_;
};
