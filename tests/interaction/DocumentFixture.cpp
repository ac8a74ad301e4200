/*
 * Builds and drives a drawing-level test bench. One window stacks the layer drop-down, the views
 * control and the command line. Only on the xcb platform does it also get a view, shown at a fixed
 * size. Tests act on the document through keystrokes in the line input and through synthetic mouse
 * and wheel events at physical view pixels. They read results back from the line model, the real
 * screen and the database. Test commands reach the registry, which takes plain function pointers,
 * through a fixed pool of 32 template slots. Each slot forwards to a std::function body stored
 * beside it. OpenDocument must run before any other member. CloseDocument tears the parts down in
 * a set order.
 */
#include "DocumentFixture.h"

#include "display/DrawingDisplay.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <V3d_View.hxx>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <QTest>
#include <QVBoxLayout>

#include <array>
#include <atomic>
#include <map>

#include "common/PaintWait.h"
#include "common/PostedEvents.h"
#include "common/TestUtil.h"
#include "common/WorkerWait.h"
#include "database/VexlorLayer.h"
#include "database/VexlorTransaction.h"
#include "interaction/CommandRegistry.h"
#include "interaction/VexlorView.h"
#include "interaction/VexlorViewsCtrl.h"

// ---------------------------------------------------------------- test entity

TestBox::TestBox(const gp_Pnt& corner, double size)
    : DbCloneable(BRepPrimAPI_MakeBox(corner, size, size, size).Shape())
{
}

// ---------------------------------------------------------------- test commands

namespace {

// The registry takes plain functions: each slot is one, calling the body stored for it.
constexpr int kSlots = 32;
// These are the bodies, indexed by slot number. A slot whose body is empty makes its command
// return false.
std::array<TestCommand, kSlots> g_bodies;
// Maps an upper-cased command name to its slot. The map's size is also the next free slot number.
std::map<QString, int> g_slotOf;

// Each N instantiates a distinct function with its own address. This is how a plain function
// pointer can reach the std::function stored at index N.
template <int N>
bool Slot(VexlorDocument* doc)
{
    return g_bodies[N] ? g_bodies[N](doc) : false;
}

// Expands the index pack 0..N-1 into an array of the Slot<N> addresses at compile time.
template <int... N>
constexpr std::array<CommandFn, sizeof...(N)> MakeSlots(std::integer_sequence<int, N...>)
{
    return {&Slot<N>...};
}

const std::array<CommandFn, kSlots> g_slots = MakeSlots(std::make_integer_sequence<int, kSlots>());

}  // namespace

// Names are matched case-insensitively by upper-casing them. The first registration of a name
// takes the next slot and registers that slot's function with the registry. Later registrations
// under the same name only swap the stored body. For example, "testcount" followed by "TESTCOUNT"
// both use slot 0. A failed ASSERT returns from this void function before anything is recorded.
void RegisterTestCommand(const QString& name, TestCommand body)
{
    const QString key = name.toUpper();
    auto it = g_slotOf.find(key);
    if (it == g_slotOf.end()) {
        const int slot = int(g_slotOf.size());
        ASSERT_LT(slot, kSlots) << "too many test commands";
        ASSERT_TRUE(RegisterCommand(name, g_slots[size_t(slot)])) << qPrintable(name) << " is taken";
        it = g_slotOf.emplace(key, slot).first;
    }
    g_bodies[size_t(it->second)] = std::move(body);
}

// ---------------------------------------------------------------- document and window

void DocumentFixture::OpenDocument()
{
    // The window is 200 pixels taller than the view to leave room for the drop-down and the line
    // input.
    window = std::make_unique<QWidget>();
    window->resize(kViewWidth, kViewHeight + 200);
    views = new VexlorViewsCtrl(window.get());
    // The owner already answers GetViewsCtrl with the control by the time the document is
    // constructed.
    owner.views = views;
    doc = std::make_unique<VexlorDocument>(owner);

    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&doc->GetLayersDrop());
    layout->addWidget(views, 1);
    layout->addWidget(&doc->GetLineInput());

    // Only xcb gets a view. On any other platform, view stays null and the document runs headless.
    const bool display = QGuiApplication::platformName() == QLatin1String("xcb");
    view = display ? views->AddView(doc.get()) : nullptr;
    if (view)
        view->setFixedSize(kViewWidth, kViewHeight);
    window->show();
    if (view) {
        // The checks wait in order: first for the OCCT view handle and visibility, then for window
        // exposure, then for a first paint. After that, MustBeResized makes the 3D view take up
        // the fixed widget size.
        ASSERT_TRUE(PumpUntil([&] { return !view->View().IsNull() && view->isVisible(); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), WindowWaitMs()));
        ASSERT_TRUE(WaitForPaint(*view));
        view->View()->MustBeResized();
    }
    // Every test starts with the worker idle.
    ASSERT_TRUE(WaitIdle());
}

void DocumentFixture::CloseDocument()
{
    // The document goes first, so it detaches from the view before the view's tab is removed.
    // Deleting the window also deletes the views control, which is its child, so the raw pointer
    // is cleared afterwards. A second call, as from TearDown after a test has closed the document
    // itself, finds everything null.
    doc.reset();
    if (view)
        views->RemoveView(view);
    view = nullptr;
    owner.views = nullptr;
    window.reset();
    views = nullptr;
}

void DocumentFixture::TearDown()
{
    CloseDocument();
}

// ---------------------------------------------------------------- command line

void DocumentFixture::Type(const QString& text)
{
    // Key clicks go to the real input field, so they pass through its own key handling. Return is
    // always pressed, so empty text still submits a blank line.
    QWidget* field = doc->GetLineInput().InputLine();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

void DocumentFixture::PressKey(int qtKey, Qt::KeyboardModifiers mods)
{
    QTest::keyClick(doc->GetLineInput().InputLine(), Qt::Key(qtKey), mods);
}

void DocumentFixture::SendMacro(const QString& macro)
{
    doc->SendMacro(macro);
}

void DocumentFixture::Post(const QString& line)
{
    doc->PostLine(line);
}

bool DocumentFixture::WaitIdle(int stalledMs)
{
    return WaitWorkerIdle(*doc, stalledMs);
}

bool DocumentFixture::WaitForPrompt(const QString& prompt, int stalledMs)
{
    // Pumps events until the prompt matches. It gives up only once the worker has stalled for
    // stalledMs.
    return PumpWhileWorking([&] { return Prompt() == prompt; }, stalledMs);
}

QStringList DocumentFixture::Log() const
{
    return doc->GetLineInput().Model().GetLog();
}

QString DocumentFixture::LastLog() const
{
    const QStringList log = Log();
    // An empty log yields an empty string rather than an error.
    return log.isEmpty() ? QString() : log.last();
}

QString DocumentFixture::Prompt() const
{
    return doc->GetLineInput().Model().GetPrompt();
}

QStringList DocumentFixture::CommandHistory() const
{
    return doc->GetLineInput().Model().GetCommandHistory();
}

// ---------------------------------------------------------------- view

QPoint DocumentFixture::PixelOf(const gp_Pnt& p) const
{
    // Without a view, or without its OCCT handle, the pixel stays at (0, 0).
    Standard_Integer x = 0, y = 0;
    if (view && !view->View().IsNull())
        view->View()->Convert(p.X(), p.Y(), p.Z(), x, y);
    return QPoint(x, y);
}

namespace {

// The pixel is physical, but Qt events take logical widget coordinates, so it is divided by the
// device pixel ratio. For example, at ratio 2, pixel (100, 60) becomes (50, 30). sendEvent
// delivers the event synchronously.
void SendMouse(VexlorView* view, QEvent::Type type, const QPoint& pixel, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    const qreal ratio = view->devicePixelRatioF();
    const QPointF local(pixel.x() / ratio, pixel.y() / ratio);
    QMouseEvent e(type, local, view->mapToGlobal(local), button, buttons, mods);
    QApplication::sendEvent(view, &e);
}

}  // namespace

void DocumentFixture::Click(const QPoint& pixel, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    ASSERT_TRUE(view);
    // Moving there first lets the view update its pointer position before the press. The release
    // carries no held buttons.
    SendMouse(view, QEvent::MouseMove, pixel, Qt::NoButton, Qt::NoButton, mods);
    SendMouse(view, QEvent::MouseButtonPress, pixel, button, button, mods);
    SendMouse(view, QEvent::MouseButtonRelease, pixel, button, Qt::NoButton, mods);
}

void DocumentFixture::MoveMouse(const QPoint& pixel, Qt::KeyboardModifiers mods)
{
    ASSERT_TRUE(view);
    SendMouse(view, QEvent::MouseMove, pixel, Qt::NoButton, Qt::NoButton, mods);
}

void DocumentFixture::TurnWheel(const QPoint& pixel, int notches)
{
    ASSERT_TRUE(view);
    const qreal ratio = view->devicePixelRatioF();
    const QPointF local(pixel.x() / ratio, pixel.y() / ratio);
    // One wheel event is sent per notch, with an angle delta of ±120, which is one standard notch.
    // Zero notches sends nothing.
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent e(local, view->mapToGlobal(local), QPoint(), QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &e);
    }
}

bool DocumentFixture::ScreenShowsNear(const QPoint& pixel, int radius,
                                      const std::function<bool(const QColor&)>& accepts) const
{
    // Grabs a square of side 2 * radius + 1, centred on the pixel, from the real screen. It stops
    // at the first colour that is accepted. A radius of 3 gives a 7×7 patch.
    const QPoint corner = view->mapToGlobal(pixel - QPoint(radius, radius));
    const QImage patch = QGuiApplication::primaryScreen()
                             ->grabWindow(0, corner.x(), corner.y(), 2 * radius + 1, 2 * radius + 1)
                             .toImage();
    for (int y = 0; y < patch.height(); ++y)
        for (int x = 0; x < patch.width(); ++x)
            if (accepts(patch.pixelColor(x, y)))
                return true;
    return false;
}

namespace {

bool HoverCyan(const QColor& c)
{
    // Loose thresholds: low red, with green and blue both high, so shaded or blended cyan still
    // matches.
    return c.red() < 80 && c.green() > 100 && c.blue() > 100;
}

}  // namespace

bool DocumentFixture::HoverOnScreen(const QPoint& pixel)
{
    return PumpUntil([&] { return ScreenShowsNear(pixel, 3, HoverCyan); });
}

bool DocumentFixture::NoHoverOnScreen(const QPoint& pixel)
{
    // What is queued is handled first: a hover it would draw has its chance to show.
    return HandlePostedEvents() && PumpUntil([&] { return !ScreenShowsNear(pixel, 3, HoverCyan); });
}

// False without a live view. FitAll changes the view's camera as part of taking the picture.
bool DocumentFixture::Screenshot(Image_PixMap& image)
{
    if (!view || view->View().IsNull())
        return false;
    view->FitAll();
    view->View()->Redraw();
    return view->View()->ToPixMap(image, kViewWidth, kViewHeight);
}

// ---------------------------------------------------------------- drawing

int DocumentFixture::AddEntity(std::unique_ptr<VexlorEntity> entity, int layer)
{
    // Returns -1 when no transaction can start. A layer of -1 leaves the entity's own layer
    // untouched.
    VexlorTransaction* t = Db().StartTransaction();
    EXPECT_TRUE(t);
    if (!t)
        return -1;
    if (layer >= 0)
        entity->SetLayer(layer);
    const int id = t->Add(std::move(entity));
    t->Commit();
    return id;
}

int DocumentFixture::AddLayer(const QString& name)
{
    VexlorTransaction* t = Db().StartTransaction();
    EXPECT_TRUE(t);
    if (!t)
        return -1;
    const int id = t->Add(std::make_unique<VexlorLayer>(name));
    t->Commit();
    return id;
}

void DocumentFixture::Select(const std::vector<int>& ids)
{
    // Each owner is toggled without a redraw, and the viewer is updated once at the end. Because
    // AddOrRemoveSelected toggles, an id that is already selected gets deselected.
    const Handle(AIS_InteractiveContext) context = doc->Context();
    for (int id : ids) {
        const Handle(SelectMgr_EntityOwner) owner = doc->GetDisplay().OwnerOf(id);
        ASSERT_FALSE(owner.IsNull()) << id;
        context->AddOrRemoveSelected(owner, false);
    }
    context->UpdateCurrentViewer();
}

int DocumentFixture::LayerOf(int id)
{
    // An unknown id gives -1.
    const VexlorDbObject* object = Db().GetObjectPtr(id);
    return object ? object->GetLayer() : -1;
}

QString DocumentFixture::CurrentLayerName()
{
    // The transaction is opened only to peek and is then aborted, so reading the name changes
    // nothing. With no transaction or no layer object, the result is an empty string.
    VexlorTransaction* t = Db().StartTransaction();
    if (!t)
        return QString();
    const VexlorDbObject* layer = t->Peek(t->GetCurrentLayer());
    const QString name = layer ? layer->GetName() : QString();
    t->Abort();
    return name;
}
