#pragma once
// Whether an opened drawing of one line reaches the screen fitted into its view,
// as a person sees it: read back from the X server, not from the camera alone (a
// fit that no frame follows leaves the screen as it was).
#include <gp_Pnt.hxx>

#include <QString>

#include <gtest/gtest.h>

class VexlorDocument;
class VexlorView;

// A drawing file holding one line.
bool SaveLineDrawing(const QString& name, const gp_Pnt& from, const gp_Pnt& to);

// Waits, while the drawing's display works, until the view's camera holds both
// ends of the line with the line across more than a third of the view's width,
// and the screen shows the line there (a lit pixel near each of five points along
// it). With DRAVON_SCREENSHOT_DIR set, the last screen read is kept there as
// <shotName>.png.
::testing::AssertionResult ComesFittedOnScreen(VexlorDocument& drawing, VexlorView& view, const gp_Pnt& from,
                                               const gp_Pnt& to, const QString& shotName);
