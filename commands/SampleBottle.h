#pragma once
// The sample solid: a bottle with a filleted, hollowed body and a threaded neck,
// built with the modelling kernel alone.
#include <TopoDS_Shape.hxx>

// A compound of the body and its thread, standing on the world XY plane: the
// body is `width` across X and `thickness` across Y, `height` tall, and its
// neck rises height/10 above it. Throws Standard_Failure when the kernel fails.
TopoDS_Shape BuildSampleBottle(double width, double height, double thickness);
