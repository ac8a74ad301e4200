#pragma once
// What the textured-display tests share: a real OpenGL view on the X display Qt
// uses, drawn into a native child of a shown window, with pixel and presentation
// checks. A test adds what it shows (and the display mode it shows it in).
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <AIS_InteractiveContext.hxx>
#include <Image_AlienPixMap.hxx>
#include <PrsMgr_Presentation.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>

#include "display/AIS_TexShape.h"

// A fixture with a viewer, its context and one view in a shown window; the view
// is removed again after each test.
class TexturedView : public testing::Test {
protected:
    static constexpr int kViewSize = 320;

    void SetUp() override;
    void TearDown() override;

    // The whole scene fitted into the view and drawn, as pixels.
    Handle(Image_AlienPixMap) Screenshot();
    // The view drawn as it stands, as pixels.
    Handle(Image_AlienPixMap) Picture();

    QWidget window_;
    Handle(V3d_Viewer) viewer_;
    Handle(V3d_View) view_;
    Handle(AIS_InteractiveContext) context_;
};

// A texture of a red and a green half: both colours show on a textured face.
QImage RedGreenHalves();

// Pixels whose colour is clearly dominated by one channel (0 red, 1 green, 2 blue).
int CountDominant(const Handle(Image_AlienPixMap)& pixels, int channel);

// The presentation an object has computed for a display mode, or null.
Handle(PrsMgr_Presentation) PresentationOf(const Handle(AIS_TexShape)& shape, int mode);
