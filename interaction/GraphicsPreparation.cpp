#include "interaction/GraphicsPreparation.h"

#include <Font_FontMgr.hxx>

#include <QByteArray>
#include <Standard_Failure.hxx>

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// A program that ends before it drew anything still waits for the thread.
struct Worker {
    std::thread thread;
    ~Worker()
    {
        if (thread.joinable())
            thread.join();
    }
};

std::mutex g_lock;
Worker g_worker;
bool g_started = false;
Display* g_connection = nullptr;  // the thread's own, kept until a driver exists
std::atomic<bool> g_running{false};

void PrepareGraphics(const QByteArray& displayName)
{
    try {
        Font_FontMgr::GetInstance();  // reads every font file of the system once
    } catch (const Standard_Failure&) {
        // Text then finds no font later; nothing to prepare.
    }
    Display* connection = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!connection)
        return;
    // The first GLX request on a connection loads the server's OpenGL driver library
    // into the process; it stays loaded while this connection or any later one uses it.
    int count = 0;
    const int attributes[] = {GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DOUBLEBUFFER, True, None};
    if (GLXFBConfig* configs = glXChooseFBConfig(connection, DefaultScreen(connection), attributes, &count))
        XFree(configs);
    g_connection = connection;
}

void Prepare(QByteArray displayName)
{
    PrepareGraphics(displayName);
    g_running = false;
}

}  // namespace

namespace GraphicsPreparation {

void Start(_XDisplay* qtDisplay)
{
    if (!qtDisplay)
        return;
    std::lock_guard<std::mutex> g(g_lock);
    if (g_started)
        return;
    g_started = true;
    g_running = true;
    g_worker.thread = std::thread(Prepare, QByteArray(DisplayString(qtDisplay)));
}

bool Finished()
{
    return !g_running;
}

void Wait()
{
    std::lock_guard<std::mutex> g(g_lock);
    if (g_worker.thread.joinable())
        g_worker.thread.join();
}

void Release()
{
    std::lock_guard<std::mutex> g(g_lock);
    if (g_worker.thread.joinable())
        g_worker.thread.join();
    if (g_connection) {
        XCloseDisplay(g_connection);
        g_connection = nullptr;
    }
}

}  // namespace GraphicsPreparation
