/*
 * Turns toolbar places into dock geometry in two steps. RepositionDock renumbers the requested
 * rows, writes the new numbers back into places, packs each row along the dock and stacks the rows
 * across it. HitDockRow maps a drop point to a row using the average row thickness.
 */
#include "xmlmenu/DockLayout.h"

#include <algorithm>

DockLayout RepositionDock(std::vector<QPoint>& places, bool horz, bool farSide,
                          const std::function<QSize(int)>& sizeOf)
{
    DockLayout layout;
    // With no places, the result has 0 rows and keeps its default thickness of 3.
    if (places.empty())
        return layout;

    // Example: requested rows 5, 2 and 5 give the distinct values {2, 5}, so the places become
    // rows 1, 0 and 1.
    std::vector<int> numbers;
    for (const QPoint& p : places)
        numbers.push_back(p.y());
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    for (QPoint& p : places)
        p.setY(int(std::lower_bound(numbers.begin(), numbers.end(), p.y()) - numbers.begin()));

    int total = 0;
    std::vector<int> rowKey, rowThick;
    for (int r = 0; r < int(numbers.size()); ++r) {
        std::vector<int> inRow;
        for (int i = 0; i < int(places.size()); ++i)
            if (places[size_t(i)].y() == r)
                inRow.push_back(i);
        // The sort is stable, so bars with equal x keep their order in places.
        std::stable_sort(inRow.begin(), inRow.end(),
                         [&](int a, int b) { return places[size_t(a)].x() < places[size_t(b)].x(); });
        int next = 0, thick = 0;
        for (int i : inRow) {
            // Example: a bar at x 0 that is 50 wide sets next to 52. A bar requested at 40 then
            // moves to 52, while one requested at 80 stays at 80.
            const int pos = std::max(places[size_t(i)].x(), next);
            const QSize s = sizeOf(i);
            thick = std::max(thick, horz ? s.height() : s.width());
            next = pos + (horz ? s.width() : s.height()) + 2;
            layout.placed.push_back({total, pos, i, r});
        }
        rowKey.push_back(total);
        rowThick.push_back(thick);
        total += thick;
    }
    layout.rows = int(numbers.size());
    layout.thickness = total;
    // Mirror whole rows, each keeping its own thickness, so that rows of unequal
    // thickness still fill the band exactly.
    if (farSide)
        for (DockLayout::Placed& p : layout.placed)
            p.offset = total - rowKey[size_t(p.row)] - rowThick[size_t(p.row)];
    return layout;
}

DockHit HitDockRow(int along, int across, int thickness, int rows)
{
    DockHit hit;
    hit.pos = along;
    if (rows <= 0)
        return hit;
    // Example: a thickness of 60 over 2 rows gives f = 30, f / 4 = 7 and 3 * f / 4 = 22. A drop at
    // across 5 opens a new row before row 0, at 20 it joins row 0, and at 25 it opens a new row
    // before row 1.
    const int f = std::max(1, thickness / rows);  // the average row; never 0 for a thin dock
    hit.row = across / f;
    const int rem = across % f;
    if (rem <= f / 4) {
        hit.newrow = true;
    } else if (rem < 3 * f / 4) {
        hit.newrow = false;
    } else {
        ++hit.row;
        hit.newrow = true;
    }
    return hit;
}
