/*
 * Stands in for a view's host in tests: it owns a real viewer, interactive context and UCS icon,
 * and it records each host call from a VexlorView as a short string in calls. Each recording
 * method first checks the thread and clears allOnGui on any call made off the GUI thread, so a
 * test can check that every call came from that thread. Views register and unregister themselves
 * in views.
 */
#include "TestViewHost.h"

#include "interaction/VexlorView.h"
#include "support/GuiThread.h"

#include <BRepPrimAPI_MakeBox.hxx>

#include <QKeyEvent>

TestViewHost::TestViewHost(int number, const QString& fileName) : number_(number), fileName_(fileName)
{
    // The viewer is built on the driver taken from the lease, and the context and icon are built
    // on it, in that order.
    viewer_ = GraphicDriver::CreateViewer(lease_.Driver());
    context_ = new AIS_InteractiveContext(viewer_);
    icon_ = std::make_unique<UcsIcon>(context_);
}

TestViewHost::~TestViewHost()
{
    // Walks a copy, so a view that unregisters during DetachHost does not disturb the loop.
    const std::vector<VexlorView*> attached = views;
    for (VexlorView* view : attached)
        view->DetachHost();
    // The icon is built on the context, so it goes first; the context is emptied before its handle
    // and the viewer's are let go.
    icon_.reset();
    context_->RemoveAll(false);
    context_.Nullify();
    viewer_.Nullify();
}

Handle(AIS_Shape) TestViewHost::DisplayBox()
{
    // A 100-unit cube centred on the origin, from -50 to 50 on each axis.
    Handle(AIS_Shape) box = new AIS_Shape(BRepPrimAPI_MakeBox(gp_Pnt(-50, -50, -50), 100, 100, 100).Shape());
    // Shaded, in selection mode 0, with no immediate redraw.
    context_->Display(box, AIS_Shaded, 0, false);
    return box;
}

void TestViewHost::CheckThread()
{
    // Only ever clears the flag, so a single call off the GUI thread stays recorded.
    if (!IsGuiThread())
        allOnGui = false;
}

void TestViewHost::Record(const QString& call)
{
    CheckThread();
    calls << call;
}

void TestViewHost::RegisterView(VexlorView* view)
{
    CheckThread();
    views.push_back(view);
    // Counts each registration and is never lowered, unlike views.
    ++viewsEverAdded_;
}

void TestViewHost::UnregisterView(VexlorView* view)
{
    CheckThread();
    // Erase-remove drops every entry equal to view.
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

void TestViewHost::PlaceUcsIcon(const gp_Ax3& ucs, double size, bool shown)
{
    CheckThread();
    icon_->Place(ucs, size, shown);
    iconUcs = ucs;
    iconSize = size;
    ++iconPlacements;
}

// The prefix tells the call kind apart while keeping its text, so tests can compare the order of
// calls.
void TestViewHost::SendMacro(const QString& macro) { Record("macro:" + macro); }
void TestViewHost::PostLine(const QString& line) { Record("post:" + line); }
void TestViewHost::ForwardKey(QKeyEvent* event) { Record("key:" + QString::number(event->key())); }

bool TestViewHost::HasSelection() const
{
    return selection;
}

void TestViewHost::ShowContextMenu(const QPoint&) { Record("menu"); }

ViewInputFlags TestViewHost::ReadInputFlags() const
{
    return flags;
}

void TestViewHost::PointInputMove(VexlorView&, const QPoint& pixel, Qt::KeyboardModifiers)
{
    lastPixel = pixel;
    Record("pointMove");
}

void TestViewHost::PointInputClick(VexlorView&, const QPoint& pixel, Qt::KeyboardModifiers)
{
    lastPixel = pixel;
    Record("pointClick");
}

void TestViewHost::SelectionMove(VexlorView&, const QPoint& pixel, Qt::KeyboardModifiers)
{
    lastPixel = pixel;
    Record("selMove");
}

void TestViewHost::SelectionClick(VexlorView&, const QPoint& pixel, Qt::KeyboardModifiers)
{
    lastPixel = pixel;
    Record("selClick");
}
// Counted but not added to calls.
void TestViewHost::EndHover(VexlorView&, bool) { ++hoverEnds; }
void TestViewHost::EndSnapMarker(VexlorView&) {}
void TestViewHost::DropDragger() { Record("dragger"); }
void TestViewHost::DropOverlay() { Record("overlay"); }

QCursor TestViewHost::CursorImage(ViewCursor kind) const
{
    // Distinct shapes stand in for the drawing's cursor images.
    switch (kind) {
    case ViewCursor::Crosshair: return QCursor(Qt::CrossCursor);
    case ViewCursor::Pickbox: return QCursor(Qt::PointingHandCursor);
    case ViewCursor::CrosshairPickbox: return QCursor(Qt::OpenHandCursor);
    case ViewCursor::CrosshairAperture: return QCursor(Qt::SizeAllCursor);
    }
    // Reached only by a value outside the four listed kinds.
    return QCursor();
}

void TestViewHost::BeginProgress(const QString& text) { Record("progress:" + text); }
void TestViewHost::EndProgress() { Record("progressEnd"); }
