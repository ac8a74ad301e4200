#pragma once
// The one graphic driver of the process: every drawing's viewer draws through it.
// It is created by its first user and released with its last one. GUI thread only.
#include <Graphic3d_GraphicDriver.hxx>
#include <Standard_Handle.hxx>
#include <V3d_Viewer.hxx>

#include <functional>
#include <string>

class GraphicDriver {
public:
    using Factory = std::function<Handle(Graphic3d_GraphicDriver)()>;

    // One counted use of the shared driver, held by each live drawing.
    class Lease {
    public:
        Lease();
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        const Handle(Graphic3d_GraphicDriver)& Driver() const { return driver_; }

    private:
        Handle(Graphic3d_GraphicDriver) driver_;
    };

    // Replaces the way the driver is made (null restores the default); applies from the
    // next creation on.
    static void SetFactory(Factory factory);
    // The default: Qt's X display when Qt runs on xcb, the headless form otherwise.
    static Handle(Graphic3d_GraphicDriver) CreateDefault();
    // A driver on the X display Qt already opened; views can draw into Qt's native windows.
    static Handle(Graphic3d_GraphicDriver) CreateOnQtDisplay();
    // A driver with no display connection: viewers, contexts and presentations work,
    // views cannot be made. Needs no X server.
    static Handle(Graphic3d_GraphicDriver) CreateHeadless();

    // Why Qt's X display offers no OpenGL, when the display itself is the cause (a
    // remote display without the GLX extension); empty otherwise.
    static std::string DisplayWithoutOpenGl();

    static int LiveUsers();
    // The shared driver, or null when nobody uses it.
    static Handle(Graphic3d_GraphicDriver) Current();

    // The kernel reads the list of the system's fonts when a view first draws text,
    // which takes a few tenths of a second: ReadFontListAhead starts that read on a
    // thread of its own, and every view waits for it before it is made (the kernel's
    // font list may not be made by two threads at once). Waiting does nothing when
    // the read was never started.
    static void ReadFontListAhead();
    static void AwaitFontList();

    // A drawing's viewer on the driver, with the defaults drawings expect: view size
    // 1000, axonometric default projection, grey background, computed (hidden-line)
    // mode allowed, default lights on.
    static Handle(V3d_Viewer) CreateViewer(const Handle(Graphic3d_GraphicDriver)& driver);
};
