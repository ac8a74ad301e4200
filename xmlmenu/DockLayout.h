#pragma once
// The arithmetic of a toolbar dock, apart from any widget: how requested places
// become rows of packed toolbars, and which row a drop at a point lands in.
// The dock widget feeds it the toolbars' sizes; tests feed it plain numbers.
#include <functional>
#include <vector>

#include <QPoint>
#include <QSize>

struct DockLayout {
    struct Placed {
        int offset;  // across the dock, from the window's edge
        int pos;     // along the row
        int bar;     // index into the places
        int row;
    };
    std::vector<Placed> placed;
    int rows = 0;
    int thickness = 3;  // an empty dock keeps a thin band that can still receive a drop
};

// Renumbers the places' rows to 0, 1, 2 … (same order, no gaps), then packs each
// row from its start, 2 pixels apart, never moving a toolbar before its requested
// position. A row is as thick as its thickest toolbar. sizeOf(i) is toolbar i's
// size in the dock's direction (a row for horizontal docks, a column otherwise).
// On the far docks (bottom, right) row 0 lies at the window's edge, so offsets
// are mirrored.
DockLayout RepositionDock(std::vector<QPoint>& places, bool horz, bool farSide,
                          const std::function<QSize(int)>& sizeOf);

struct DockHit {
    int row = 0;
    bool newrow = false;  // open a new row before `row`
    int pos = 0;
};

// Where a toolbar dropped at (along, across) would go, across being measured from
// the window's edge. A drop in the first quarter of a row opens a new row before
// it, in the middle half joins it, in the last quarter opens a new row after it.
DockHit HitDockRow(int along, int across, int thickness, int rows);
