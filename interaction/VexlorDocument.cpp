#include "interaction/VexlorDocument.h"

#include "database/KernelSignals.h"

#include <Standard_Failure.hxx>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>
#include <unordered_set>
#include <utility>

#include "database/VexlorTransaction.h"
#include "display/DrawingDisplay.h"
#include "display/EntityOwner.h"
#include "interaction/CommandEndHook.h"
#include "interaction/DraftingSettings.h"
#include "interaction/UcsIcon.h"
#include "interaction/VexlorDocumentOwner.h"
#include "interaction/VexlorView.h"
#include "interaction/VexlorViewsCtrl.h"
#include "support/GuiThread.h"
#include "support/Translate.h"

namespace {

const QString kEscape = QStringLiteral("<ESC>");

}  // namespace

VexlorDocument::VexlorDocument(VexlorDocumentOwner& owner)
    : owner_(owner),
      executor_(this),
      layers_(session_.Database(), panes_.LayersDropDown(),
              {[this] { return GetSelectedIds(); }, [this](int id) { return OnLockedLayer(id); },
               [this](int count) { ReportLocked(count); }})
{
    EnableKernelSignals();  // commands run kernel code on the worker
    session_.Display().SetWhenResampled([this] {
        for (VexlorView* view : views_)
            view->RefindHover();
    });
    ucsIcon_ = std::make_unique<UcsIcon>(session_.Context());

    ResetInput();
    panes_.Line().SetPrompt(tr_("Command>"), true);
    panes_.Line().SetWhenLine([this](const QString& line) { OnLine(line); });
    session_.Database().WhenProgress = [this](int current, int total) { StepProgress(current, total); };

    LayersDrop& layers = panes_.LayersDropDown();
    layers.WhenSelect = [this](const QString& name) { SetSelectionLayer(name); };
    layers.WhenToggle = [this](const QString& name, bool on, bool locked) { SetLayerFlags(name, on, locked); };
    // Typed commands belong to the command line, never to the list's type-ahead.
    layers.WhenClosed = [this] { FocusCommandLine(); };
    session_.Database().WhenLayersChanged = [this] { RefreshLayers(); };
    RefreshLayers();
    session_.Database().WhenSettingsChanged = [] {};

    MakeCursorImages();
    Start([this] { WorkerLoop(); });
}

VexlorDocument::~VexlorDocument()
{
    // 1. Nothing may run on the worker while the parts below go away.
    StopWorker();
    *alive_ = false;
    // 2. The input state's previews still live in the context, with those the worker
    //    could not drop once shut-down had begun.
    DisplayedInput displayed = LockInputWrite()->Reset();
    displayed.Drop(session_.Context());
    for (DisplayedInput& left : std::exchange(LockInputWrite()->leftAtShutdown, {}))
        left.Drop(session_.Context());
    // 3. Views unregister while they detach, hence the copy.
    const std::vector<VexlorView*> views = views_;
    for (VexlorView* view : views)
        view->DetachHost();
    // 4. The database's callbacks into this.
    VexlorDatabase& db = session_.Database();
    db.WhenLayersChanged = nullptr;
    db.WhenProgress = nullptr;
    ucsIcon_.reset();
    // The widgets and the rest go with the members, the session (display, context,
    // viewer, driver) last; the worker has finished.
}

// ---------------------------------------------------------------- worker

void VexlorDocument::OnLine(const QString&)
{
    Push(Callback());
}

void VexlorDocument::WorkerLoop()
{
    LineInputModel& line = panes_.Line().Model();
    while (Work()) {
        if (!line.HasInput())
            continue;
        const QString text = line.GetLine();
        // The worker never dies: whatever a line's work throws is logged and the loop goes on.
        try {
            RunLine(text);
        } catch (const Standard_Failure& e) {
            qWarning("Drawing %d: %s", session_.Number(), e.GetMessageString());
        } catch (const std::exception& e) {
            qWarning("Drawing %d: %s", session_.Number(), e.what());
        } catch (...) {
            qWarning("Drawing %d: unknown failure", session_.Number());
        }
    }
}

void VexlorDocument::RunLine(const QString& text)
{
    LineInputModel& line = panes_.Line().Model();
    // Esc or an empty Enter drops a rectangle begun at "Command>" and brings its prompt back.
    if (text == kEscape || text.isEmpty())
        EndIdleRectangle();
    if (text == kEscape) {
        // A menu macro that starts with Esc delivers its command within these 10 ms;
        // then the selection it works on must stay.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!line.HasInput()) {
            ClearSelection();
            SyncLayersDrop();
        }
    } else if (!text.isEmpty()) {
        ExecuteCommand(text);
    }
    layers_.SyncIfStale();
    UpdateActiveView();
}

void VexlorDocument::ExecuteCommand(const QString& line)
{
    if (IsStopRequested())
        return;
    EndIdleRectangle();
    // "Command>" says a click picks and an empty Enter repeats, which holds only
    // while no command runs: the command works under a blank prompt, which its
    // requests' prompts cover, and the idle prompt comes back once a click is an
    // idle pick again. An Enter typed meanwhile is read by the command's next
    // request, so it stays empty.
    LineInputModel& prompt = panes_.Line().Model();
    prompt.PushPrompt();
    prompt.SetPrompt(QString(), false);
    LockInputWrite()->commandRunning = true;
    if (executor_.Execute(line))
        panes_.Line().AddCommandHistory(line);
    else
        panes_.Line().AddHistory(executor_.GetMessage());
    // A failed (or careless) command must leave neither a transaction nor a request
    // behind; the last picked point stays for the next command.
    AbortOwnTransactions();
    // The lock goes before the drop: the drop waits for the GUI thread, whose mouse
    // handlers read the input state.
    DisplayedInput displayed = LockInputWrite()->EndCommand();
    prompt.PopPrompt();
    DropInput(std::move(displayed));
    RunCommandEndHook(*this, line);
}

void VexlorDocument::EndIdleRectangle()
{
    // A rectangle begun at "Command>" ends when a command starts: its prompt comes
    // back first, so the prompt the command returns to is the idle one.
    Handle(AIS_InteractiveObject) band;
    const std::optional<QString> prompt = LockInputWrite()->EndIdleRectangle(band);
    if (!prompt)
        return;
    if (!prompt->isEmpty())
        panes_.Line().SetPrompt(*prompt, true);  // the idle prompt, where an empty Enter repeats
    DisplayedInput displayed;
    displayed.overlay = band;
    DropInput(std::move(displayed));
}

void VexlorDocument::AbortOwnTransactions()
{
    if (!session_.Database().HasOpenTransaction())
        return;
    // Only this thread's: a transaction of the GUI thread (a dialog) is not ours to end.
    // The probe is refused when another thread holds the open one.
    VexlorTransaction* probe = session_.Database().StartTransaction();
    if (!probe)
        return;
    probe->Abort();
    session_.Database().AbortAllTransactions();
}

void VexlorDocument::StopWorker()
{
    if (IsFinished()) {
        Stop();  // joins
        return;
    }
    if (!IsGuiThread()) {
        while (!Stop()) {
        }
        return;
    }
    // The worker may be waiting for a call into this thread (a display update, a
    // selection query): keep serving them until it has finished.
    std::atomic<bool> stopped{false};
    std::thread stopper([this, &stopped] {
        while (!Stop()) {
        }
        stopped = true;
    });
    while (!stopped.load()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    stopper.join();
}

// ---------------------------------------------------------------- views

VexlorView* VexlorDocument::GetActiveView() const
{
    VexlorViewsCtrl* views = owner_.GetViewsCtrl();
    return views ? views->GetActiveView() : nullptr;
}

bool VexlorDocument::WithActiveView(const std::function<void(VexlorView&)>& fn) const
{
    bool found = false;
    runOnGui([&] {
        if (VexlorView* view = GetActiveView()) {
            found = true;
            fn(*view);
        }
    });
    return found;
}

void VexlorDocument::UpdateActiveView()
{
    std::shared_ptr<bool> alive = alive_;
    postToGui([this, alive] {
        if (!*alive)
            return;
        if (VexlorView* view = GetActiveView())
            view->UpdateView();
    });
}

void VexlorDocument::RegisterView(VexlorView* view)
{
    views_.push_back(view);
    ++viewsEverAdded_;
}

void VexlorDocument::PrepareFrame(VexlorView& view)
{
    session_.Display().PrepareFrame(view.View());
}

void VexlorDocument::UnregisterView(VexlorView* view)
{
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
    VexlorView* expected = view;
    inputView_.compare_exchange_strong(expected, nullptr);
}

void VexlorDocument::PlaceUcsIcon(const gp_Ax3& ucs, double size, bool shown)
{
    ucsIcon_->Place(ucs, size, shown);
}

void VexlorDocument::SendMacro(const QString& macro)
{
    panes_.Line().SendMacro(macro);
}

void VexlorDocument::PostLine(const QString& line)
{
    panes_.Line().Post(line);
}

void VexlorDocument::ForwardKey(QKeyEvent* event)
{
    if (event)
        panes_.ForwardKey(*event);
}

void VexlorDocument::ShowContextMenu(const QPoint& globalPos)
{
    owner_.ShowContextMenu(globalPos);
}

// ---------------------------------------------------------------- selection

void VexlorDocument::ClearSelection()
{
    runOnGui([this] { session_.Context()->ClearSelected(true); });
}

bool VexlorDocument::HasSelection() const
{
    bool any = false;
    runOnGui([&] { any = session_.Context()->NbSelected() > 0; });
    return any;
}

std::vector<int> VexlorDocument::GetSelectedIds() const
{
    std::vector<int> ids;
    runOnGui([&] {
        // A set, not a search of the list: a selection of a whole big drawing
        // would hold up the window for each id against all before it.
        std::unordered_set<int> seen;
        const Handle(AIS_InteractiveContext)& context = session_.Context();
        for (context->InitSelected(); context->MoreSelected(); context->NextSelected()) {
            const int id = EntityIdOfOwner(context->SelectedOwner());
            if (id >= 0 && seen.insert(id).second)
                ids.push_back(id);
        }
    });
    return ids;
}

// ---------------------------------------------------------------- cursors

void VexlorDocument::MakeCursorImages()
{
    const DraftingSettings& settings = owner_.GetDraftingSettings();
    cursors_ = CursorImages::Make(settings.UsableCrossSize(), settings.UsableApertureSize(),
                                  settings.UsablePickboxSize());
    session_.Context()->SetPixelTolerance(cursors_.pickTolerance);
    for (VexlorView* view : views_)
        view->RefreshCursor();
}

QCursor VexlorDocument::CursorImage(ViewCursor kind) const
{
    const ::CursorImage* image = &cursors_.crosshair;
    switch (kind) {
    case ViewCursor::Crosshair:
        break;
    case ViewCursor::Pickbox:
        image = &cursors_.pickbox;
        break;
    case ViewCursor::CrosshairPickbox:
        image = &cursors_.crosshairPickbox;
        break;
    case ViewCursor::CrosshairAperture:
        image = &cursors_.crosshairAperture;
        break;
    }
    return QCursor(QPixmap::fromImage(image->image), image->hotSpot.x(), image->hotSpot.y());
}

int VexlorDocument::SnapMode() const
{
    return owner_.GetDraftingSettings().SnapMode;
}

// ---------------------------------------------------------------- progress

void VexlorDocument::BeginProgress(const QString& text)
{
    panes_.BeginProgress(text);
}

void VexlorDocument::EndProgress()
{
    panes_.EndProgress();
}

void VexlorDocument::ViewChanged(VexlorView& view)
{
    session_.Display().ViewChanged(view.View());
}
