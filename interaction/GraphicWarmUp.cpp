#include "interaction/GraphicWarmUp.h"

#include <AIS_InteractiveContext.hxx>
#include <Graphic3d_GraphicDriver.hxx>
#include <Quantity_Color.hxx>
#include <Standard_Failure.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <Xw_Window.hxx>

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "display/CurveBatch.h"
#include "interaction/GraphicDriver.h"
#include "interaction/UcsIcon.h"
#include "interaction/VexlorView.h"

namespace {

// How long the window may take to appear on the X server before the warm-up gives up
// (drawing into a window the server does not show yet is unsafe with Mesa).
constexpr int kMapTries = 200;
constexpr int kMapPollMs = 10;

// A native window the kernel draws into, outside the screen and never activated.
class WarmUpWindow : public QWidget {
public:
    WarmUpWindow()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                               Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setGeometry(-200, -200, 64, 64);
    }

protected:
    QPaintEngine* paintEngine() const override { return nullptr; }
    void paintEvent(QPaintEvent*) override {}
};

}  // namespace

struct GraphicWarmUp::Parts {
    std::unique_ptr<GraphicDriver::Lease> lease;
    Handle(V3d_Viewer) viewer;
    Handle(AIS_InteractiveContext) context;
    std::unique_ptr<WarmUpWindow> window;
    Handle(Xw_Window) kernelWindow;
    Handle(V3d_View) view;
    std::unique_ptr<UcsIcon> icon;
    Handle(CurveBatch) lines;
    int mapTries = 0;

    ~Parts()
    {
        icon.reset();
        if (!context.IsNull())
            context->RemoveAll(false);
        if (!view.IsNull())
            view->Remove();
        view.Nullify();
        context.Nullify();
        viewer.Nullify();
        window.reset();
        lease.reset();
    }
};

GraphicWarmUp::GraphicWarmUp()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    parts_ = std::make_unique<Parts>();
    Next();
}

GraphicWarmUp::~GraphicWarmUp() = default;

bool GraphicWarmUp::Done() const
{
    return !parts_ || step_ < 0;
}

void GraphicWarmUp::Next(int delayMs)
{
    QTimer::singleShot(delayMs, this, [this] {
        if (step_ < 0)
            return;
        bool more = false;
        try {
            more = Step();
        } catch (const Standard_Failure&) {
            more = false;  // the drawings' views then make what is missing themselves
        }
        if (!more && step_ >= 0)
            Finish();
    });
}

void GraphicWarmUp::Finish()
{
    if (!parts_->view.IsNull() && parts_->view->View()->IsActive())
        parts_->view->View()->Deactivate();
    if (parts_->window)
        parts_->window->hide();
    step_ = -1;
}

void GraphicWarmUp::Stop()
{
    if (Done())
        return;
    if (!parts_->lease)
        parts_->lease = std::make_unique<GraphicDriver::Lease>();
    Finish();
}

// One step per turn of the event loop; each stays well below a tenth of a second.
bool GraphicWarmUp::Step()
{
    Parts& p = *parts_;
    switch (step_) {
    case 0:  // the driver: loads the OpenGL driver library and reads the font list
        p.lease = std::make_unique<GraphicDriver::Lease>();
        if (p.lease->Driver()->GetDisplayConnection().IsNull())
            return false;
        p.viewer = GraphicDriver::CreateViewer(p.lease->Driver());
        p.context = new AIS_InteractiveContext(p.viewer);
        break;
    case 1:  // the window and an OpenGL context for it
        p.window = std::make_unique<WarmUpWindow>();
        p.window->show();
        p.view = p.viewer->CreateView();
        p.view->SetImmediateUpdate(false);
        p.kernelWindow = new Xw_Window(p.lease->Driver()->GetDisplayConnection(), (Aspect_Drawable)p.window->winId());
        p.view->SetWindow(p.kernelWindow);
        break;
    case 2: {  // lines, as a drawing's curves are drawn
        if (!p.kernelWindow->IsMapped()) {
            if (++p.mapTries > kMapTries)
                return false;
            Next(kMapPollMs);
            return true;
        }
        CurveLook look;
        look.colour = Quantity_Color(Quantity_NOC_WHITE);
        p.lines = new CurveBatch(look);
        p.lines->Add(0, Polylines{Polyline{gp_Pnt(0, 0, 0), gp_Pnt(1, 1, 0)}});
        p.context->Display(p.lines, 0, -1, false);
        p.view->MustBeResized();
        p.view->FitAll(0.01, false);
        p.view->Redraw();
        break;
    }
    case 3:  // the UCS icon and its labels
        GraphicDriver::AwaitFontList();
        p.icon = std::make_unique<UcsIcon>(p.context);
        p.view->Redraw();
        break;
    case 4:  // the view's own trihedron and its labels
        VexlorView::SetUpKernelView(p.view);
        VexlorView::ShowTrihedron(p.view);
        p.view->Redraw();
        break;
    default:
        return false;
    }
    ++step_;
    Next();
    return true;
}
