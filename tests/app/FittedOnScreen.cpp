/*
 * Builds a drawing file of one line and checks that an opened drawing shows that line fitted into
 * its view on the real screen. ComesFittedOnScreen polls through WaitForDisplay: CameraFits first
 * projects both ends through the view's camera, and only once that passes is the screen grabbed
 * and searched by ScreenShowsLine for lit pixels along the line. The last grab can be kept as a
 * file, and the failure message tells which of the two stages failed.
 */
#include "FittedOnScreen.h"

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QScreen>

#include <V3d_View.hxx>
#include <gp_Vec.hxx>

#include <cstdlib>
#include <memory>

#include "common/DisplayWait.h"
#include "database/DrawingFile.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorLine.h"
#include "database/VexlorTransaction.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorView.h"

namespace {

// The view as the X server holds it, read as a person's screenshot reads it.
QImage OnScreen(const QWidget& view)
{
    // Window id 0 grabs from the whole screen, so the view's corner must be given in global
    // coordinates.
    const QPoint corner = view.mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, corner.x(), corner.y(), view.width(), view.height())
        .toImage();
}

bool CameraFits(VexlorView& view, const gp_Pnt& from, const gp_Pnt& to)
{
    const Handle(V3d_View)& v = view.View();
    if (v.IsNull())
        return false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    v->Convert(from.X(), from.Y(), from.Z(), x1, y1);
    v->Convert(to.X(), to.Y(), to.Z(), x2, y2);
    const QRect shown(0, 0, view.width(), view.height());
    // Both projected ends must lie inside the widget and more than a third of its width apart: a
    // view 900 pixels wide needs ends over 300 pixels apart.
    return shown.contains(x1, y1) && shown.contains(x2, y2) && std::abs(x2 - x1) > view.width() / 3;
}

bool ScreenShowsLine(const QImage& screen, VexlorView& view, const gp_Pnt& from, const gp_Pnt& to)
{
    const Handle(V3d_View)& v = view.View();
    // Points from 10% to 90% along the line stay clear of the ends.
    for (const double t : {0.1, 0.3, 0.5, 0.7, 0.9}) {
        const gp_Pnt p = from.Translated(gp_Vec(from, to) * t);
        int x = 0, y = 0;
        v->Convert(p.X(), p.Y(), p.Z(), x, y);
        bool lit = false;
        // A 5×5 patch around each projected point allows for rounding; a point off the image
        // counts as unlit.
        for (int dy = -2; dy <= 2 && !lit; ++dy)
            for (int dx = -2; dx <= 2 && !lit; ++dx)
                lit = screen.valid(x + dx, y + dy) && qGray(screen.pixel(x + dx, y + dy)) > 128;
        if (!lit)
            return false;
    }
    return true;
}

}  // namespace

bool SaveLineDrawing(const QString& name, const gp_Pnt& from, const gp_Pnt& to)
{
    VexlorDatabase db;
    VexlorTransaction* t = db.StartTransaction();
    if (!t)
        return false;
    t->Add(std::make_unique<VexlorLine>(from, to));
    // The line is saved only if the transaction committed.
    return t->Commit() && SaveDrawingFile(db, name);
}

::testing::AssertionResult ComesFittedOnScreen(VexlorDocument& drawing, VexlorView& view, const gp_Pnt& from,
                                               const gp_Pnt& to, const QString& shotName)
{
    QImage screen;
    bool fitted = false;
    ::testing::AssertionResult shown = WaitForDisplay(drawing.GetDisplay(), [&] {
        // Kept outside the wait so the failure message can tell which stage failed.
        fitted = CameraFits(view, from, to);
        if (!fitted)
            return false;
        screen = OnScreen(view);
        return ScreenShowsLine(screen, view, from, to);
    });
    // The screen stays null when the camera never fitted, so nothing is saved then.
    if (const QByteArray keep = qgetenv("DRAVON_SCREENSHOT_DIR"); !keep.isEmpty() && !screen.isNull())
        screen.save(QDir(QString::fromLocal8Bit(keep)).filePath(shotName + ".png"));
    if (!shown)
        return shown << (fitted ? ": the camera is fitted, the screen does not show the line there"
                                : ": the camera is not fitted");
    return shown;
}
