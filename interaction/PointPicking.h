#pragma once
// The mouse's answers to a waiting point request (PointRequests.h): a move
// searches the snap point under the cursor, draws its marker, tracks polar
// angles and drags the request's preview; a click picks the point and ends the
// request. Both read the request, search the snap without the lock and write
// back only to the request they read, in one lock sequence:
//   1. ReadRequest: under the read lock, the request's number, base, plane and snap modes;
//   2. SnapFor: the snap search, under the database's store lock, without the input lock;
//   3. under the write lock: nothing when the request ended or another began meanwhile.
//
// Threads: the GUI thread only; it wakes the worker once a move or click has
// given it something to do. Never waits for the worker while holding the lock.
#include <Standard_Handle.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt.hxx>

#include <QPoint>

#include <cstdint>
#include <optional>

#include "interaction/PointRequests.h"

class VexlorView;
struct SnapHit;

class PointPicking {
public:
    explicit PointPicking(const PointInputParts& parts) : parts_(parts) {}

    // Pixels are physical, top-left origin. The view becomes the one input uses.
    void Move(VexlorView& view, const QPoint& pixel);
    void Click(VexlorView& view, const QPoint& pixel);
    // The pointer left the view: a snap marker goes (a selection band stays).
    void EndSnapMarker(VexlorView& view);

private:
    // What a move or click reads of the waiting point request, under the read lock.
    struct RequestRead {
        std::optional<gp_Pnt> base;  // the dragger's base point
        std::optional<gp_Ax3> plane;
        int snapMode = 0;
        bool oneShotSnap = false;
        uint64_t request = 0;
    };
    // The view becomes the one input uses, and the request is read; none when
    // the view has no viewer or no point request waits.
    std::optional<RequestRead> ReadRequest(VexlorView& view) const;
    // Whether a snap search waits for a store being changed or skips the look.
    enum class StoreBusy { Wait, Skip };
    // The snap under the pixel for the request read; none when skipped.
    std::optional<SnapHit> SnapFor(const VexlorView& view, const QPoint& pixel, const RequestRead& read,
                                   StoreBusy busy) const;

    PointInputParts parts_;
};
