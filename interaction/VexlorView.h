#pragma once
// One 3D view of a drawing: a native child window in which Open CASCADE draws the
// drawing's context through this view's camera, with the view's own UCS and its
// history. Mouse and keys become navigation, point/selection input or command-line text.
#include "interaction/ViewHost.h"

#include <AIS_InteractiveContext.hxx>
#include <AIS_ListOfInteractive.hxx>
#include <Bnd_Box.hxx>
#include <Graphic3d_TypeOfShadingModel.hxx>
#include <V3d_View.hxx>
#include <gp_Ax3.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <QPoint>
#include <QWidget>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class VexlorView : public QWidget {
    Q_OBJECT
public:
    // Registers with the drawing; the kernel view is made when the widget is first shown.
    explicit VexlorView(ViewHost* host, QWidget* parent = nullptr);
    ~VexlorView() override;

    ViewHost* Host() const { return host_; }
    // Told, in a later turn of the event loop, when the kernel view cannot be made (no
    // usable OpenGL: a display without GLX, a driver that does not load), with the
    // driver's reason. The view then stays empty.
    std::function<void(VexlorView*, const QString& reason)> WhenCannotShow;
    // Releases the kernel view, unregisters from the drawing and forgets it: for a view
    // that is being dropped, and for a drawing that goes away first (which calls this
    // with a copy of its view list, since the view unregisters).
    void DetachHost();

    // --- GUI thread ---
    // The kernel view; null until the widget is first shown.
    const Handle(V3d_View)& View() const { return view_; }
    Handle(AIS_InteractiveContext) GetContext() const;
    // A widget position (logical pixels) in the physical pixels the kernel expects.
    QPoint ToPixel(const QPointF& logical) const;
    // The point of the work plane under a physical pixel. The plane is the given
    // placement, or the UCS; a given origin replaces its location. Along the placement's
    // normal when one is given, along the view direction otherwise. With grid, each
    // coordinate is truncated to a multiple of 0.01. Leaves result alone and returns
    // false when there is no intersection (or no kernel view).
    bool PixelToPlane(const QPoint& pixel, gp_Pnt& result, const gp_Pnt* origin = nullptr,
                      const gp_Ax3* plane = nullptr, bool grid = false) const;
    // Fits the scene into the view and re-places the UCS icon; the paint event that
    // follows draws the frame. Given a box of the drawing, fitted to it rather than
    // to what the view shows now (an opened drawing whose curves are still being
    // computed). Asked before the kernel view is made, the fit is kept and done when it is.
    void FitAll(const Bnd_Box& drawing = Bnd_Box());
    // Places the drawing's UCS icon on this view's UCS at a constant size on screen.
    void UpdateUcsIcon();
    // The same for a view just made active: the frame is left to the paint event
    // that follows its showing.
    void RefreshUcsIcon();

    // --- any thread: the UCS and its history ---
    gp_Ax3 Ucs() const;
    gp_Dir GetUcsNormal() const;
    std::vector<gp_Ax3> UcsHistory() const;
    bool IsUcsIconShown() const;

    // --- run on the GUI thread and wait. A worker reaches a view only through its
    // drawing's WithActiveView, never through a pointer it kept: closing a tab
    // may delete the view. ---
    // Each pushes the current UCS onto the history first. A kernel failure (zero or
    // parallel directions) returns false, keeps the UCS and keeps the pushed entry.
    bool SetUcs(const gp_Ax3& ucs);
    bool SetUcsOriginNormal(const gp_Pnt& origin, const gp_Vec& normal);
    bool SetUcsOriginXY(const gp_Pnt& origin, const gp_Vec& xDir, const gp_Vec& inPlaneDir);
    bool SetUcsWorld();
    bool SetUcsView();
    // Back to the last history entry; false when the history is empty.
    bool SetUcsPrevious();
    void ShowUcsIcon(bool show);
    void DropDragger();
    void DropOverlay();

    // --- posted to the GUI thread (direct on it), return at once; a worker as above ---
    void ViewLeft();
    void ViewRight();
    void ViewFront();
    void ViewRear();
    void ViewTop();
    void ViewBottom();
    void ViewAxo();
    void ShadeWireframe();
    void ShadeFlat();
    void ShadeGouraud();
    void ShadeTextured();
    void ShadeHidden();
    // Adopts the window's size and redraws (in the paint event that follows).
    void UpdateView();
    // The drawing was drawn from new points under a still pointer (its curves
    // sampled again for the zoom, in a frame the display drew): what it hovers
    // is found again, without another frame of the whole drawing.
    void RefindHover();
    // The drawing's input state or cursor images changed: choose the cursor again.
    void RefreshCursor();

    // --- rules, exposed for tests ---
    struct WheelStep {
        double zoom;
        double dx;
        double dy;
    };
    // Zoom about the cursor: the factor (1.6 in, 0.625 out for a notch of 120) and the
    // pan in pixels, fractions kept, that keeps the point under the cursor in place.
    // Points are continuous pixel coordinates, y down: a pixel's middle is at +0.5.
    static WheelStep WheelZoom(int zdelta, const QPointF& centre, const QPointF& cursor);
    // Truncates toward zero to a multiple of 0.01.
    static double SnapToGrid(double v);
    static ViewCursor CursorFor(const ViewInputFlags& flags, int snapMode);
    // What every drawing's kernel view shows besides the drawing: black background,
    // lights, depth; and the grid echo of its viewer.
    static void SetUpKernelView(const Handle(V3d_View)& view);
    // The axis trihedron in the view's lower left corner.
    static void ShowTrihedron(const Handle(V3d_View)& view);

protected:
    QPaintEngine* paintEngine() const override { return nullptr; }
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Post(std::function<void()> fn);
    bool ChangeUcs(const std::function<gp_Ax3()>& makeUcs);
    // The drawing's UCS icon on this view's UCS at a constant size on screen; no frame.
    void PlaceUcsIcon();
    void CreateKernelView();
    // FitAll without asking for a frame.
    void FitCamera(const Bnd_Box& drawing);
    // Drops a kernel view that could not be made and reports why.
    void KernelViewFailed(const QString& reason);
    // Throws Standard_Failure when the window cannot take an OpenGL context.
    void AttachWindow();
    void SetupView();
    void ReleaseKernelView();
    // A new view's first frame draws the background only: making its frame buffers
    // and the renderer's first programs for its OpenGL context is most of a frame on
    // a software renderer. The scene follows in a later turn of the event loop, so
    // neither frame holds the GUI thread as long as both would.
    void DrawBareFirstFrame();
    void RevealScene();
    void ShowInThisView(const AIS_ListOfInteractive& objects, bool show);
    // Takes the native window's size; the next paint event draws.
    void AdoptWindowSize();
    // Takes it without a frame.
    void TakeWindowSize();
    void ApplyPreset(double x, double y, double z);
    void ApplyShading(std::optional<Graphic3d_TypeOfShadingModel> model, int displayMode, bool computed);
    // Runs a camera change without intermediate redraws, then re-places the icon and redraws.
    void Navigate(const std::function<void()>& change);
    void StartMiddleDrag(const QPoint& p, Qt::KeyboardModifiers mods);
    // Hands the pointer's pixel to the request waiting (hover, snap marker, rubber band).
    void FollowPointer(const QPoint& p, Qt::KeyboardModifiers mods, const ViewInputFlags& flags);
    // The camera moved under the pointer: what was hovered lies elsewhere now. The
    // hover ends with the next frame and is found again after it.
    void CameraMoved();
    // Once a frame drew the new camera: the hover under the still pointer, when one
    // is due and the drawing takes picks (otherwise at a later frame, such as the
    // one after the command that moved the camera).
    void FollowStillPointer();
    void ChooseCursor(const ViewInputFlags& flags, bool force);

    ViewHost* host_;
    Handle(V3d_View) view_;
    bool sizeDue_ = false;  // the native window's size is still to be taken
    bool cannotShow_ = false;  // the kernel view could not be made: not tried again
    std::optional<Bnd_Box> fitDue_;  // a fit asked for before the kernel view was made
    // Due: the next paint draws the bare first frame; Bare: the scene is still to follow.
    enum class FirstFrame { Due, Bare, Drawn } firstFrame_ = FirstFrame::Drawn;
    AIS_ListOfInteractive hiddenForFirstFrame_;

    mutable std::mutex ucsLock_;  // guards ucs_, history_, showUcsIcon_ for readers on workers
    gp_Ax3 ucs_;
    std::vector<gp_Ax3> history_;
    bool showUcsIcon_ = true;

    bool panning_ = false;
    bool rotating_ = false;
    std::optional<QPoint> anchor_;  // where the middle drag started
    QPoint last_;                   // previous pan position
    std::optional<QPoint> middlePress_;
    Qt::KeyboardModifiers middlePressMods_;
    std::optional<ViewCursor> cursor_;
    std::optional<QPoint> pointer_;  // where the pointer is over the view; none when outside
    bool hoverDue_ = false;          // the camera moved since the hover was found
};
