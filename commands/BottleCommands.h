#pragma once
// BOTTLE adds one sample bottle; MANYBOTTLES adds 200 placed copies of one bottle
// (a load test for the display and the database). Neither asks anything.
#include <TopoDS_Shape.hxx>

#include <vector>

class VexlorDocument;

// Always true.
bool BottleCommand(VexlorDocument* doc);
bool ManyBottlesCommand(VexlorDocument* doc);

// `count` copies of the shape moved by whole-number offsets drawn from 0..999 on
// each axis (x, then y, then z). The copies share the shape's geometry and differ
// only by their location.
std::vector<TopoDS_Shape> PlaceCopiesAtRandom(const TopoDS_Shape& shape, int count);

// BOTTLE, MANYBOTTLES, in that order.
void RegisterBottleCommands();
