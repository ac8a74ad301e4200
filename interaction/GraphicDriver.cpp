#include "interaction/GraphicDriver.h"

#include "display/ViewLights.h"
#include "support/FreedMemory.h"

#include <Aspect_DisplayConnection.hxx>
#include <Font_FontMgr.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Quantity_Color.hxx>
#include <Standard_Failure.hxx>
#include <Standard_ProgramError.hxx>

#include <QGuiApplication>

#include <future>
#include <mutex>

#include <X11/Xlib.h>  // last: its macros (None, Status, Bool) would clash with the headers above

namespace {

std::mutex g_lock;
GraphicDriver::Factory g_factory;
Handle(Graphic3d_GraphicDriver) g_driver;
int g_users = 0;
std::shared_future<void> g_fontList;

// Qt's X display when Qt runs on xcb. (The offscreen platform may offer the X11
// interface too, without a usable display.)
Display* QtX11Display()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

}  // namespace

GraphicDriver::Lease::Lease()
{
    std::lock_guard<std::mutex> g(g_lock);
    if (g_driver.IsNull())
        g_driver = g_factory ? g_factory() : CreateDefault();
    ++g_users;
    driver_ = g_driver;
}

GraphicDriver::Lease::~Lease()
{
    driver_.Nullify();
    std::lock_guard<std::mutex> g(g_lock);
    if (--g_users == 0)
        g_driver.Nullify();
}

void GraphicDriver::SetFactory(Factory factory)
{
    std::lock_guard<std::mutex> g(g_lock);
    g_factory = std::move(factory);
}

Handle(Graphic3d_GraphicDriver) GraphicDriver::CreateDefault()
{
    return QtX11Display() ? CreateOnQtDisplay() : CreateHeadless();
}

Handle(Graphic3d_GraphicDriver) GraphicDriver::CreateOnQtDisplay()
{
    Display* display = QtX11Display();
    if (!display)
        throw Standard_ProgramError("GraphicDriver: Qt does not run on an X display (set QT_QPA_PLATFORM=xcb)");
    // The connection wraps Qt's display and does not close it. Mesa's software
    // renderer allocates the scratch of a frame (tens of megabytes for a big
    // drawing) and frees it when the frame is done; returned to the system every
    // frame, the next frame faulted it in again page by page, which took longer
    // than the drawing itself.
    KeepFreedMemory();
    Handle(Aspect_DisplayConnection) connection = new Aspect_DisplayConnection(reinterpret_cast<Aspect_XDisplay*>(display));
    Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(connection);
    return driver;
}

Handle(Graphic3d_GraphicDriver) GraphicDriver::CreateHeadless()
{
    return new OpenGl_GraphicDriver(Handle(Aspect_DisplayConnection)(), false);
}

std::string GraphicDriver::DisplayWithoutOpenGl()
{
    Display* display = QtX11Display();
    if (!display)
        return {};
    int opcode = 0, firstEvent = 0, firstError = 0;
    if (!XQueryExtension(display, "GLX", &opcode, &firstEvent, &firstError))
        return "the X display has no GLX extension";
    return {};
}

int GraphicDriver::LiveUsers()
{
    std::lock_guard<std::mutex> g(g_lock);
    return g_users;
}

Handle(Graphic3d_GraphicDriver) GraphicDriver::Current()
{
    std::lock_guard<std::mutex> g(g_lock);
    return g_driver;
}

void GraphicDriver::ReadFontListAhead()
{
    std::lock_guard<std::mutex> g(g_lock);
    if (g_fontList.valid())
        return;
    g_fontList = std::async(std::launch::async, [] {
                     try {
                         Font_FontMgr::GetInstance();
                     } catch (const Standard_Failure&) {
                         // A view that draws text then reads the list itself.
                     }
                 }).share();
}

void GraphicDriver::AwaitFontList()
{
    std::shared_future<void> list;
    {
        std::lock_guard<std::mutex> g(g_lock);
        list = g_fontList;
    }
    if (list.valid())
        list.wait();
}

Handle(V3d_Viewer) GraphicDriver::CreateViewer(const Handle(Graphic3d_GraphicDriver)& driver)
{
    Handle(V3d_Viewer) viewer = new V3d_Viewer(driver);
    viewer->SetDefaultViewSize(1000.);
    viewer->SetDefaultViewProj(V3d_XposYnegZpos);
    viewer->SetDefaultBackgroundColor(Quantity_Color(Quantity_NOC_GRAY30));
    viewer->SetDefaultComputedMode(true);
    SetUpViewLights(viewer);
    return viewer;
}
