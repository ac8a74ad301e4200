#pragma once
// The solids of a drawing being read, decoded together on all cores once the
// objects are in: their kernel text takes most of the reading time of a
// drawing with solids, and each one reads on its own.
//
// A batch serves the thread that made it, while it lives; shape entities read
// without one decode at once.
#include <vector>

#include <QByteArray>
#include <TopoDS_Shape.hxx>

class ShapeReadBatch {
public:
    ShapeReadBatch();
    ~ShapeReadBatch();
    ShapeReadBatch(const ShapeReadBatch&) = delete;
    ShapeReadBatch& operator=(const ShapeReadBatch&) = delete;

    // The batch of this thread, or null.
    static ShapeReadBatch* Current();

    // `target` receives the shape of the text when the batch finishes; it must
    // outlive the batch.
    void Add(QByteArray text, TopoDS_Shape* target);
    // Decodes every shape added; false when one cannot be read.
    bool Finish();

private:
    struct Job {
        QByteArray text;
        TopoDS_Shape* target;
    };
    std::vector<Job> jobs_;
    ShapeReadBatch* outer_;
};
