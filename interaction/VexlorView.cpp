#include "interaction/VexlorView.h"

#include "display/AIS_TexShape.h"
#include "interaction/GraphicDriver.h"
#include "interaction/ViewFrameBuffers.h"
#include "support/GuiThread.h"
#include "support/Translate.h"

#include <Aspect_DisplayConnection.hxx>
#include <Graphic3d_CView.hxx>
#include <Graphic3d_GraphicDriver.hxx>
#include <IntAna_IntConicQuad.hxx>
#include <Quantity_Color.hxx>
#include <Standard_Failure.hxx>
#include <Standard_ProgramError.hxx>
#include <V3d_Viewer.hxx>
#include <Xw_Window.hxx>
#include <gp_Ax2.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <QApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace {

bool ShiftAndCtrl(Qt::KeyboardModifiers mods)
{
    return (mods & Qt::ShiftModifier) && (mods & Qt::ControlModifier);
}

}  // namespace

VexlorView::VexlorView(ViewHost* host, QWidget* parent) : QWidget(parent), host_(host)
{
    // Open CASCADE paints into the native window; Qt must neither paint nor clear it.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    if (host_)
        host_->RegisterView(this);
}

VexlorView::~VexlorView()
{
    DetachHost();
}

void VexlorView::DetachHost()
{
    ReleaseKernelView();
    if (host_)
        host_->UnregisterView(this);
    host_ = nullptr;
    cursor_.reset();
}

Handle(AIS_InteractiveContext) VexlorView::GetContext() const
{
    return host_ ? host_->Context() : Handle(AIS_InteractiveContext)();
}

QPoint VexlorView::ToPixel(const QPointF& logical) const
{
    const qreal ratio = devicePixelRatioF();
    return QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio));
}

// ---------------------------------------------------------------- kernel view

void VexlorView::CreateKernelView()
{
    Handle(AIS_InteractiveContext) context = GetContext();
    if (context.IsNull() || context->CurrentViewer().IsNull())
        return;
    const Handle(V3d_Viewer)& viewer = context->CurrentViewer();
    if (viewer->Driver().IsNull() || viewer->Driver()->GetDisplayConnection().IsNull())
        return;  // a headless driver has no windows to draw into
    GraphicDriver::AwaitFontList();  // what it shows may have text
    try {
        view_ = viewer->CreateView();
        // No frame while the view is set up (attaching the window and most settings
        // each draw one otherwise): the paint event that follows the showing draws the
        // first, in a turn of the event loop of its own.
        view_->SetImmediateUpdate(false);
        AttachWindow();
        SetupView();
        view_->SetImmediateUpdate(true);
    } catch (const Standard_Failure& e) {
        KernelViewFailed(QString::fromUtf8(e.GetMessageString()));
        return;
    }
    firstFrame_ = FirstFrame::Due;
    if (fitDue_)
        FitCamera(*fitDue_);
    update();
}

void VexlorView::AttachWindow()
{
    const Handle(Aspect_DisplayConnection)& connection =
        view_->Viewer()->Driver()->GetDisplayConnection();
    Handle(Xw_Window) window = new Xw_Window(connection, (Aspect_Drawable)winId());
    // Where the OpenGL context is made: this throws when the display has no GLX or
    // the driver does not load.
    view_->SetWindow(window);
    if (!window->IsMapped())
        window->Map();
    // Qt may make the native window at a default size and give it the widget's only
    // later, without a resize event: the kernel takes the size it has when it draws.
    sizeDue_ = true;
}

void VexlorView::KernelViewFailed(const QString& reason)
{
    cannotShow_ = true;
    QString why = reason.trimmed();
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);  // it ends a sentence of the caller's
    // The kernel names only the call that failed ("glXCreateContext failed"); a remote
    // display without GLX is the commonest cause, and the display can say so.
    if (const std::string display = GraphicDriver::DisplayWithoutOpenGl(); !display.empty())
        why = QString::fromStdString(display) + (why.isEmpty() ? QString() : QLatin1String(": ") + why);
    if (!view_.IsNull()) {
        try {
            view_->Remove();
        } catch (const Standard_Failure&) {
            // a view without a window has nothing more to release
        }
        view_.Nullify();
    }
    // Reported from a later turn: the tab that shows this view is being shown now.
    postToGuiNextTurn([self = QPointer<VexlorView>(this), why] {
        if (self && self->WhenCannotShow)
            self->WhenCannotShow(self, why);
    });
}

void VexlorView::SetupView()
{
    SetUpKernelView(view_);
}

void VexlorView::SetUpKernelView(const Handle(V3d_View)& view)
{
    view->SetBackgroundColor(Quantity_Color(Quantity_NOC_BLACK));
    view->SetLightOn();
    // Transparency and depth buffering are always on in this kernel; the grid echoes
    // the cursor without being drawn.
    view->Viewer()->SetGridEcho(true);
    view->SetDepth(10000.);
    view->MustBeResized();
}

void VexlorView::ShowTrihedron(const Handle(V3d_View)& view)
{
    view->TriedronDisplay(Aspect_TOTP_LEFT_LOWER, Quantity_Color(Quantity_NOC_WHITE), 0.1, V3d_ZBUFFER);
}

void VexlorView::DrawBareFirstFrame()
{
    firstFrame_ = FirstFrame::Bare;
    if (Handle(AIS_InteractiveContext) context = GetContext(); !context.IsNull()) {
        context->DisplayedObjects(hiddenForFirstFrame_);
        ShowInThisView(hiddenForFirstFrame_, false);
    }
    view_->Redraw();
    postToGuiNextTurn([self = QPointer<VexlorView>(this)] {
        if (self)
            self->RevealScene();
    });
}

void VexlorView::ShowInThisView(const AIS_ListOfInteractive& objects, bool show)
{
    Handle(AIS_InteractiveContext) context = GetContext();
    if (context.IsNull())
        return;
    for (const Handle(AIS_InteractiveObject)& object : objects) {
        // An object removed meanwhile is skipped; removing it also ended its hiding.
        context->SetViewAffinity(object, view_, show);
        // The view keeps each layer's bounds (for fitting and depth range), which
        // the change of what it shows leaves stale.
        view_->View()->InvalidateZLayerBoundingBox(object->ZLayer());
    }
}

void VexlorView::RevealScene()
{
    if (view_.IsNull() || firstFrame_ != FirstFrame::Bare)
        return;
    firstFrame_ = FirstFrame::Drawn;
    ShowInThisView(hiddenForFirstFrame_, true);
    hiddenForFirstFrame_.Clear();
    const bool wasImmediate = view_->SetImmediateUpdate(false);
    ShowTrihedron(view_);
    view_->SetImmediateUpdate(wasImmediate);
    update();
}

void VexlorView::ReleaseKernelView()
{
    if (view_.IsNull())
        return;
    firstFrame_ = FirstFrame::Drawn;
    hiddenForFirstFrame_.Clear();
    view_->Remove();
    view_.Nullify();
}

bool VexlorView::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::WinIdChange:
        // Re-parenting may give the widget a new native window.
        if (!view_.IsNull()) {
            try {
                AttachWindow();
            } catch (const Standard_Failure& failure) {
                KernelViewFailed(QString::fromUtf8(failure.GetMessageString()));
            }
        }
        break;
    case QEvent::KeyPress: {
        // Tab and Backtab belong to the command line, not to focus navigation.
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(e);
}

void VexlorView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (view_.IsNull() && !cannotShow_)
        CreateKernelView();
    else if (!view_.IsNull() && !view_->View()->IsActive())
        view_->View()->Activate();
}

void VexlorView::hideEvent(QHideEvent* e)
{
    // A hidden view must not draw: its native window is unviewable (a closed main
    // window, a tab in the background), and Mesa's software renderer overruns its
    // buffers when it draws into one. Inactive views are skipped by every redraw,
    // including the viewer-wide ones of the context. Nor does it need the frame
    // buffers of its size meanwhile (two window-sized colour and depth pairs); the
    // frame that shows it again makes them anew.
    if (!view_.IsNull() && view_->View()->IsActive()) {
        view_->View()->Deactivate();
        ReleaseFrameBuffers(view_);
    }
    pointer_.reset();
    QWidget::hideEvent(e);
}

void VexlorView::paintEvent(QPaintEvent*)
{
    if (view_.IsNull())
        return;
    if (sizeDue_) {
        sizeDue_ = false;
        TakeWindowSize();
    }
    // Between the bare frame and the scene's (the next turn) the window's first
    // exposure would only draw the bare frame again, in the same turn as the first.
    if (firstFrame_ == FirstFrame::Due)
        DrawBareFirstFrame();
    else if (firstFrame_ == FirstFrame::Drawn) {
        if (host_)
            host_->PrepareFrame(*this);  // curves sampled for the camera the notches left, when few
        view_->Redraw();
        if (host_)
            host_->ViewChanged(*this);
        FollowStillPointer();
    }
}

void VexlorView::resizeEvent(QResizeEvent*)
{
    AdoptWindowSize();
}

void VexlorView::AdoptWindowSize()
{
    // The paint event that follows draws the frame, once for a burst of changes.
    if (view_.IsNull())
        return;
    TakeWindowSize();
    update();
}

void VexlorView::TakeWindowSize()
{
    const bool wasImmediate = view_->SetImmediateUpdate(false);
    view_->MustBeResized();
    view_->SetImmediateUpdate(wasImmediate);
}

// ---------------------------------------------------------------- threads

void VexlorView::Post(std::function<void()> fn)
{
    if (IsGuiThread()) {
        fn();
        return;
    }
    QPointer<VexlorView> self(this);
    postToGui([self, fn = std::move(fn)] {
        if (self)
            fn();
    });
}

// ---------------------------------------------------------------- presets and shading

void VexlorView::ApplyPreset(double x, double y, double z)
{
    if (view_.IsNull())
        return;
    view_->SetProj(x, y, z);
    view_->SetTwist(0.);
    FitAll();
}

void VexlorView::ViewLeft() { Post([this] { ApplyPreset(-1, 0, 0); }); }
void VexlorView::ViewRight() { Post([this] { ApplyPreset(1, 0, 0); }); }
void VexlorView::ViewFront() { Post([this] { ApplyPreset(0, -1, 0); }); }
void VexlorView::ViewRear() { Post([this] { ApplyPreset(0, 1, 0); }); }
void VexlorView::ViewTop() { Post([this] { ApplyPreset(0, 0, 1); }); }
void VexlorView::ViewBottom() { Post([this] { ApplyPreset(0, 0, -1); }); }
void VexlorView::ViewAxo() { Post([this] { ApplyPreset(1, -1, 1); }); }

void VexlorView::ApplyShading(std::optional<Graphic3d_TypeOfShadingModel> model, int displayMode, bool computed)
{
    Handle(AIS_InteractiveContext) context = GetContext();
    if (view_.IsNull() || context.IsNull())
        return;
    if (model)
        view_->SetShadingModel(*model);
    context->SetDisplayMode(displayMode, true);
    view_->SetComputedMode(computed);
    view_->Redraw();
    update();
}

void VexlorView::ShadeWireframe() { Post([this] { ApplyShading(std::nullopt, 0, false); }); }
void VexlorView::ShadeFlat() { Post([this] { ApplyShading(Graphic3d_TOSM_FACET, 1, false); }); }
void VexlorView::ShadeGouraud() { Post([this] { ApplyShading(Graphic3d_TOSM_VERTEX, 1, false); }); }
void VexlorView::ShadeHidden() { Post([this] { ApplyShading(std::nullopt, 2, true); }); }

void VexlorView::ShadeTextured()
{
    // The presentations compute their textured mode inside the context, so the change
    // runs here on the GUI thread; shapes are meshed on the drawing's worker beforehand.
    Post([this] {
        if (view_.IsNull() || !host_)
            return;
        host_->BeginProgress(tr_("Updating view...."));
        ApplyShading(Graphic3d_TOSM_VERTEX, AIS_TexShape::TexturedMode, false);
        if (host_)
            host_->EndProgress();
    });
}

void VexlorView::UpdateView()
{
    Post([this] { AdoptWindowSize(); });
}

void VexlorView::RefindHover()
{
    if (view_.IsNull() || !host_)
        return;
    // The display drew the new points in a frame of its own: a paint event would
    // draw the whole drawing once more. The hover is ended and found again over
    // that frame, redrawing only what follows the pointer.
    host_->EndHover(*this, true);
    hoverDue_ = true;
    FollowStillPointer();
}

// ---------------------------------------------------------------- fit and UCS icon

void VexlorView::FitAll(const Bnd_Box& drawing)
{
    FitCamera(drawing);
    update();  // one frame, in the paint event
}

void VexlorView::FitCamera(const Bnd_Box& drawing)
{
    if (view_.IsNull()) {
        if (!cannotShow_)
            fitDue_ = drawing;  // done once the view is first shown
        return;
    }
    fitDue_.reset();
    RevealScene();  // if still to come: the fit measures what the view shows
    if (sizeDue_) {  // fitted to the window's own size, not the one it was made at
        sizeDue_ = false;
        TakeWindowSize();
    }
    // The kernel would draw a frame for the fit.
    const bool wasImmediate = view_->SetImmediateUpdate(false);
    if (drawing.IsVoid())
        view_->FitAll(0.01, false);
    else
        view_->FitAll(drawing, 0.01, false);
    view_->ZFitAll(1.0);
    view_->SetImmediateUpdate(wasImmediate);
    CameraMoved();
    if (host_)
        host_->PlaceUcsIcon(Ucs(), 100. / view_->Scale(), IsUcsIconShown());
}

void VexlorView::UpdateUcsIcon()
{
    if (view_.IsNull())
        return;
    PlaceUcsIcon();
    // The frame drawn here is the one a paint event would draw: asking for one
    // too would draw the scene twice.
    view_->Redraw();
}

void VexlorView::RefreshUcsIcon()
{
    if (view_.IsNull())
        return;
    PlaceUcsIcon();
    update();
}

void VexlorView::PlaceUcsIcon()
{
    if (host_)
        host_->PlaceUcsIcon(Ucs(), 100. / view_->Scale(), IsUcsIconShown());
}

void VexlorView::ShowUcsIcon(bool show)
{
    runOnGui([&] {
        {
            std::lock_guard<std::mutex> g(ucsLock_);
            showUcsIcon_ = show;
        }
        UpdateUcsIcon();
    });
}

bool VexlorView::IsUcsIconShown() const
{
    std::lock_guard<std::mutex> g(ucsLock_);
    return showUcsIcon_;
}

// ---------------------------------------------------------------- UCS

gp_Ax3 VexlorView::Ucs() const
{
    std::lock_guard<std::mutex> g(ucsLock_);
    return ucs_;
}

gp_Dir VexlorView::GetUcsNormal() const
{
    return Ucs().Direction();
}

std::vector<gp_Ax3> VexlorView::UcsHistory() const
{
    std::lock_guard<std::mutex> g(ucsLock_);
    return history_;
}

bool VexlorView::ChangeUcs(const std::function<gp_Ax3()>& makeUcs)
{
    // On the GUI thread, so that the mouse handlers never see a UCS half-changed.
    bool changed = false;
    const GuiCall call = runOnGui([&] {
        {
            std::lock_guard<std::mutex> g(ucsLock_);
            history_.push_back(ucs_);
        }
        try {
            const gp_Ax3 next = makeUcs();
            std::lock_guard<std::mutex> g(ucsLock_);
            ucs_ = next;
            changed = true;
        } catch (const Standard_Failure&) {
            return;
        }
        UpdateUcsIcon();
    });
    return call == GuiCall::Done && changed;
}

bool VexlorView::SetUcs(const gp_Ax3& ucs)
{
    return ChangeUcs([&] { return ucs; });
}

bool VexlorView::SetUcsOriginNormal(const gp_Pnt& origin, const gp_Vec& normal)
{
    return ChangeUcs([&] { return gp_Ax3(gp_Ax2(origin, gp_Dir(normal))); });
}

bool VexlorView::SetUcsOriginXY(const gp_Pnt& origin, const gp_Vec& xDir, const gp_Vec& inPlaneDir)
{
    return ChangeUcs([&] {
        const gp_Dir normal(xDir.Crossed(inPlaneDir));
        return gp_Ax3(origin, normal, gp_Dir(xDir));
    });
}

bool VexlorView::SetUcsWorld()
{
    return ChangeUcs([] { return gp_Ax3(); });
}

bool VexlorView::SetUcsView()
{
    return ChangeUcs([this] {
        if (view_.IsNull())
            throw Standard_ProgramError("VexlorView::SetUcsView: no view");
        double x, y, z;
        view_->Proj(x, y, z);
        return gp_Ax3(gp_Ax2(gp::Origin(), gp_Dir(x, y, z)));
    });
}

bool VexlorView::SetUcsPrevious()
{
    bool restored = false;
    const GuiCall call = runOnGui([&] {
        {
            std::lock_guard<std::mutex> g(ucsLock_);
            if (history_.empty())
                return;
            ucs_ = history_.back();
            history_.pop_back();
            restored = true;
        }
        UpdateUcsIcon();
    });
    return call == GuiCall::Done && restored;
}

// ---------------------------------------------------------------- input support

void VexlorView::DropDragger()
{
    runOnGui([this] {
        if (host_)
            host_->DropDragger();
    });
}

void VexlorView::DropOverlay()
{
    runOnGui([this] {
        if (host_)
            host_->DropOverlay();
    });
}

bool VexlorView::PixelToPlane(const QPoint& pixel, gp_Pnt& result, const gp_Pnt* origin,
                              const gp_Ax3* plane, bool grid) const
{
    if (view_.IsNull())
        return false;
    gp_Ax3 placement = plane ? *plane : Ucs();
    if (origin)
        placement.SetLocation(*origin);

    double x, y, z;
    view_->Convert(pixel.x(), pixel.y(), x, y, z);
    gp_Dir along = placement.Direction();
    if (!plane) {
        double dx, dy, dz;
        view_->Proj(dx, dy, dz);
        along = gp_Dir(dx, dy, dz);
    }
    IntAna_IntConicQuad hit(gp_Lin(gp_Pnt(x, y, z), along), gp_Pln(placement), 1e-12);
    if (!hit.IsDone() || hit.IsParallel() || hit.NbPoints() < 1)
        return false;
    gp_Pnt p = hit.Point(1);
    if (grid)
        p.SetCoord(SnapToGrid(p.X()), SnapToGrid(p.Y()), SnapToGrid(p.Z()));
    result = p;
    return true;
}

double VexlorView::SnapToGrid(double v)
{
    // The small bias keeps exact grid values (0.29 is 28.999... steps) on their step.
    const double steps = std::floor(std::fabs(v) / 0.01 + 1e-9);
    const double snapped = std::copysign(steps * 0.01, v);
    return snapped + 0.0;  // no negative zero
}

VexlorView::WheelStep VexlorView::WheelZoom(int zdelta, const QPointF& centre, const QPointF& cursor)
{
    const double k = zdelta / 200.0;
    const double zoom = zdelta > 0 ? 1. + k : 1. / (1. - k);
    // Pan by the share of the cursor's offset that the zoom would add, so the point under
    // the cursor stays put for any delta (fine-resolution wheels send less than a notch).
    // Not rounded to whole pixels: the zoom would scale the rest up, notch after notch.
    const double share = 1. - 1. / zoom;
    return {zoom, (centre.x() - cursor.x()) * share, -(centre.y() - cursor.y()) * share};
}

ViewCursor VexlorView::CursorFor(const ViewInputFlags& flags, int snapMode)
{
    if (flags.selectionMode)
        return flags.rectangleOpen ? ViewCursor::Crosshair : ViewCursor::Pickbox;
    if (flags.pointInput)
        return snapMode != 0 ? ViewCursor::CrosshairAperture : ViewCursor::Crosshair;
    return flags.commandRunning ? ViewCursor::Crosshair : ViewCursor::CrosshairPickbox;
}

void VexlorView::ChooseCursor(const ViewInputFlags& flags, bool force)
{
    if (!host_)
        return;
    const ViewCursor kind = CursorFor(flags, host_->SnapMode());
    if (!force && cursor_ == kind)
        return;
    cursor_ = kind;
    setCursor(host_->CursorImage(kind));
}

void VexlorView::RefreshCursor()
{
    Post([this] {
        if (host_)
            ChooseCursor(host_->ReadInputFlags(), true);
    });
}

// ---------------------------------------------------------------- mouse

void VexlorView::Navigate(const std::function<void()>& change)
{
    const bool wasImmediate = view_->SetImmediateUpdate(false);
    change();
    view_->SetImmediateUpdate(wasImmediate);
    CameraMoved();
    // The frame, and the hover found again, come with the paint event: notches
    // or drag steps that come faster than frames are drawn together.
    RefreshUcsIcon();
}

void VexlorView::CameraMoved()
{
    if (!host_)
        return;
    host_->ViewChanged(*this);
    host_->EndHover(*this, false);
    hoverDue_ = true;
}

void VexlorView::FollowStillPointer()
{
    if (!hoverDue_ || !host_ || !pointer_ || panning_ || rotating_)
        return;
    const ViewInputFlags flags = host_->ReadInputFlags();
    if (!flags.pointInput && !flags.selectionMode && flags.commandRunning)
        return;  // a command that takes no pick runs: after it
    hoverDue_ = false;
    FollowPointer(*pointer_, QGuiApplication::keyboardModifiers(), flags);
}

void VexlorView::StartMiddleDrag(const QPoint& p, Qt::KeyboardModifiers mods)
{
    anchor_ = p;
    last_ = p;
    if (ShiftAndCtrl(mods)) {
        rotating_ = true;
        view_->StartRotation(p.x(), p.y(), 0.4);
    } else {
        panning_ = true;
    }
}

void VexlorView::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    const QPoint p = ToPixel(e->position());
    const Qt::KeyboardModifiers mods = e->modifiers();
    switch (e->button()) {
    case Qt::MiddleButton:
        middlePress_ = p;
        middlePressMods_ = mods;
        break;
    case Qt::LeftButton: {
        if (!host_)
            return;
        const ViewInputFlags flags = host_->ReadInputFlags();
        if (flags.pointInput)
            host_->PointInputClick(*this, p, mods);
        else if (flags.selectionMode || !flags.commandRunning)
            host_->SelectionClick(*this, p, mods);
        break;
    }
    case Qt::RightButton:
        if (!host_)
            return;
        if (mods & Qt::ControlModifier)
            host_->ShowContextMenu(e->globalPosition().toPoint());
        else
            host_->SendMacro(QStringLiteral("<CR>"));
        break;
    default:
        break;
    }
}

void VexlorView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        FitAll();
        return;
    }
    // Qt turns a second quick press into a double click; it is still a press.
    mousePressEvent(e);
}

void VexlorView::mouseMoveEvent(QMouseEvent* e)
{
    e->accept();
    const QPoint p = ToPixel(e->position());
    if (!view_.IsNull() && middlePress_ && !panning_ && !rotating_ && (e->buttons() & Qt::MiddleButton)) {
        const int threshold = qRound(QApplication::startDragDistance() * devicePixelRatioF());
        if ((p - *middlePress_).manhattanLength() >= threshold)
            StartMiddleDrag(*middlePress_, middlePressMods_);
    }

    pointer_ = p;
    hoverDue_ = false;  // found again here, or after the pan or rotation
    const ViewInputFlags flags = host_ ? host_->ReadInputFlags() : ViewInputFlags();
    ChooseCursor(flags, false);
    if (panning_) {
        const QPoint from = last_;
        Navigate([&] { view_->Pan(p.x() - from.x(), from.y() - p.y(), 1.0); });
        last_ = p;
    } else if (rotating_) {
        Navigate([&] { view_->Rotation(p.x(), p.y()); });
    } else {
        FollowPointer(p, e->modifiers(), flags);
    }
}

void VexlorView::FollowPointer(const QPoint& p, Qt::KeyboardModifiers mods, const ViewInputFlags& flags)
{
    if (!host_)
        return;
    if (flags.pointInput)
        host_->PointInputMove(*this, p, mods);
    else if (flags.selectionMode || !flags.commandRunning)
        host_->SelectionMove(*this, p, mods);
}

void VexlorView::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    if (e->button() == Qt::MiddleButton) {
        const bool navigated = panning_ || rotating_;
        panning_ = rotating_ = false;
        anchor_.reset();
        middlePress_.reset();
        if (navigated)
            hoverDue_ = true;
        FollowStillPointer();
    }
}

void VexlorView::enterEvent(QEnterEvent* e)
{
    if (host_)
        ChooseCursor(host_->ReadInputFlags(), false);
    // Entering with the middle button still held goes on with the drag.
    if (view_.IsNull() || !(QGuiApplication::mouseButtons() & Qt::MiddleButton))
        return;
    const QPoint p = ToPixel(e->position());
    if (!anchor_) {
        anchor_ = p;
        last_ = p;
    }
    if (ShiftAndCtrl(QGuiApplication::keyboardModifiers())) {
        rotating_ = true;
        view_->StartRotation(p.x(), p.y(), 0.4);
    } else {
        panning_ = true;
    }
}

void VexlorView::leaveEvent(QEvent*)
{
    panning_ = rotating_ = false;
    // Over the command line, a toolbar or the menu bar the pointer points at no
    // entity and snaps to no point.
    pointer_.reset();
    hoverDue_ = false;
    if (host_) {
        host_->EndSnapMarker(*this);
        host_->EndHover(*this, true);
    }
}

void VexlorView::wheelEvent(QWheelEvent* e)
{
    e->accept();
    const int zdelta = e->angleDelta().y();
    if (view_.IsNull() || zdelta == 0)
        return;
    int width = 0, height = 0;
    view_->Window()->Size(width, height);
    const QPoint pointer = ToPixel(e->position());
    pointer_ = pointer;
    // What stays put is what the pointer's pixel shows, the point at its middle; the
    // camera's centre lies on the window's middle, between pixels in an even size.
    const WheelStep step =
        WheelZoom(zdelta, QPointF(width / 2., height / 2.), QPointF(pointer) + QPointF(0.5, 0.5));
    const double unitsPerPixel = view_->Convert(1);
    // The zoom moves the drawing under a still pointer: what it hovers or snaps to
    // is found again, as a move there would.
    Navigate([&] { view_->Panning(step.dx * unitsPerPixel, step.dy * unitsPerPixel, step.zoom); });
}

// ---------------------------------------------------------------- keys

void VexlorView::keyPressEvent(QKeyEvent* e)
{
    e->accept();
    if (!host_)
        return;
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier && host_->HasSelection()) {
        host_->SendMacro(QStringLiteral("<ESC>ERASE<CR>"));
        // The closing Escape is appended, not typed: typing Esc would drop ERASE
        // when the worker has not taken it yet.
        QTimer::singleShot(10, this, [this] {
            if (host_)
                host_->PostLine(QStringLiteral("<ESC>"));
        });
        return;
    }
    host_->ForwardKey(e);
}
