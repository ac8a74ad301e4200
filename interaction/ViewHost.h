#pragma once
// What a 3D view needs from the drawing it shows. The drawing implements this;
// tests use a double. Every call comes from the GUI thread.
#include <AIS_InteractiveContext.hxx>
#include <Standard_Handle.hxx>
#include <gp_Ax3.hxx>

#include <QCursor>
#include <QPoint>
#include <QString>

class QKeyEvent;
class VexlorView;

// The input-state flags a view reads before it routes a mouse event or picks a cursor.
struct ViewInputFlags {
    bool commandRunning = false; // a command is running
    bool pointInput = false;     // a point, distance or angle request waits
    bool selectionMode = false;  // a selection request waits
    bool rectangleOpen = false;  // the first corner of a selection rectangle is placed
};

// The drawing's four cursor images.
enum class ViewCursor { Crosshair, Pickbox, CrosshairPickbox, CrosshairAperture };

class ViewHost {
public:
    virtual ~ViewHost() = default;

    // The interactive context (and through it the viewer) that all views of the drawing share.
    virtual Handle(AIS_InteractiveContext) Context() const = 0;

    // A view registers in its constructor and unregisters in its destructor.
    virtual void RegisterView(VexlorView* view) = 0;
    virtual void UnregisterView(VexlorView* view) = 0;

    // Tab titles: the full file name ("" when untitled), the drawing number and the
    // count of views ever registered (never decremented).
    virtual QString FileName() const = 0;
    virtual int Number() const = 0;
    virtual int ViewsEverAdded() const = 0;

    // Places the drawing's single UCS icon on a view's UCS, with the size in model
    // units, and shows or hides it as that view's UCSICON setting says.
    virtual void PlaceUcsIcon(const gp_Ax3& ucs, double size, bool shown) = 0;

    // Command line: type a macro ("<ESC>" is Escape and drops waiting lines, "<CR>" submits),
    // append one line without dropping anything, or hand it a key the view does not use
    // (the command line takes the focus).
    virtual void SendMacro(const QString& macro) = 0;
    virtual void PostLine(const QString& line) = 0;
    virtual void ForwardKey(QKeyEvent* event) = 0;

    // The context has selected objects.
    virtual bool HasSelection() const = 0;
    // Pops up the main window's "Context" menu at a global position.
    virtual void ShowContextMenu(const QPoint& globalPos) = 0;

    // Input state, read under the drawing's input lock and released before returning.
    virtual ViewInputFlags ReadInputFlags() const = 0;
    // Point and selection input (pixels are physical, top-left origin).
    virtual void PointInputMove(VexlorView& view, const QPoint& pixel, Qt::KeyboardModifiers mods) = 0;
    virtual void PointInputClick(VexlorView& view, const QPoint& pixel, Qt::KeyboardModifiers mods) = 0;
    virtual void SelectionMove(VexlorView& view, const QPoint& pixel, Qt::KeyboardModifiers mods) = 0;
    virtual void SelectionClick(VexlorView& view, const QPoint& pixel, Qt::KeyboardModifiers mods) = 0;
    // The pointer left the view, or what lay under it moved: no entity is hovered
    // (drawn at once, or with the next frame).
    virtual void EndHover(VexlorView& view, bool redraw) = 0;
    // The view is about to draw its whole scene: what the drawing draws is
    // brought up to date for the view's camera first, where that is cheap.
    virtual void PrepareFrame(VexlorView& view) {}
    // The pointer left the view: the snap marker and its label go, drawn at once.
    virtual void EndSnapMarker(VexlorView& view) = 0;
    // The view's camera or size may have changed, or it drew a frame: the drawing
    // samples its curves for what it shows once that settles.
    virtual void ViewChanged(VexlorView& view) {}
    // Removes the waiting request's preview / overlay (takes the input write lock itself).
    virtual void DropDragger() = 0;
    virtual void DropOverlay() = 0;

    // Cursor images and the drafting setting that chooses between them.
    virtual QCursor CursorImage(ViewCursor kind) const = 0;
    virtual int SnapMode() const = 0;

    // The status-bar progress indicator.
    virtual void BeginProgress(const QString& text) = 0;
    virtual void EndProgress() = 0;
};
