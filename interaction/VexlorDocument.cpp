#include "interaction/VexlorDocument.h"

#include "database/KernelSignals.h"

#include <Standard_Failure.hxx>

#include <QCoreApplication>
#include <QProgressBar>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>
#include <unordered_set>
#include <utility>

#include "database/VexlorTransaction.h"
#include "display/DrawingDisplay.h"
#include "display/EntityOwner.h"
#include "display/HighlightStyles.h"
#include "interaction/CommandEndHook.h"
#include "interaction/DraftingSettings.h"
#include "interaction/UcsIcon.h"
#include "interaction/VexlorDocumentOwner.h"
#include "interaction/VexlorView.h"
#include "interaction/VexlorViewsCtrl.h"
#include "support/GuiThread.h"
#include "support/Translate.h"

namespace {

// Numbers untitled drawings from program start; never counts down.
std::atomic<int> g_drawingNumbers{0};

const QString kEscape = QStringLiteral("<ESC>");

}  // namespace

VexlorDocument::VexlorDocument(VexlorDocumentOwner& owner)
    : owner_(owner), lease_(std::make_unique<GraphicDriver::Lease>()), executor_(this)
{
    EnableKernelSignals();  // commands run kernel code on the worker
    viewer_ = GraphicDriver::CreateViewer(lease_->Driver());
    context_ = new AIS_InteractiveContext(viewer_);
    SetHighlightStyles(context_);
    auto display = std::make_shared<DrawingDisplay>(context_);
    display->SetWhenResampled([this] {
        for (VexlorView* view : views_)
            view->RefindHover();
    });
    db_.SetDisplay(display);
    ucsIcon_ = std::make_unique<UcsIcon>(context_);
    number_ = ++g_drawingNumbers;

    lineInput_ = std::make_unique<LineInput>();
    statusPane_ = std::make_unique<QWidget>();
    statusPane_->setObjectName(QStringLiteral("StatusPane"));
    auto* paneLayout = new QVBoxLayout(statusPane_.get());
    paneLayout->setContentsMargins(0, 0, 0, 0);
    statusBar_ = new QStatusBar(statusPane_.get());
    paneLayout->addWidget(statusBar_);
    layersDrop_ = std::make_unique<LayersDrop>();

    ResetInput();
    lineInput_->SetPrompt(tr_("Command>"), true);
    lineInput_->SetWhenLine([this](const QString& line) { OnLine(line); });
    db_.WhenProgress = [this](int current, int total) { StepProgress(current, total); };

    layersDrop_->WhenSelect = [this](const QString& name) { SetSelectionLayer(name); };
    layersDrop_->WhenToggle = [this](const QString& name, bool on, bool locked) { SetLayerFlags(name, on, locked); };
    // Typed commands belong to the command line, never to the list's type-ahead.
    layersDrop_->WhenClosed = [this] { FocusCommandLine(); };
    db_.WhenLayersChanged = [this] { RefreshLayers(); };
    RefreshLayers();
    db_.WhenSettingsChanged = [] {};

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
    displayed.Drop(context_);
    for (DisplayedInput& left : std::exchange(LockInputWrite()->leftAtShutdown, {}))
        left.Drop(context_);
    // 3. Views unregister while they detach, hence the copy.
    const std::vector<VexlorView*> views = views_;
    for (VexlorView* view : views)
        view->DetachHost();
    // 4. The display, then the context, the viewer and the driver.
    db_.WhenLayersChanged = nullptr;
    db_.WhenProgress = nullptr;
    db_.SetDisplay(nullptr);
    ucsIcon_.reset();
    context_->RemoveAll(false);
    context_.Nullify();
    viewer_.Nullify();
    lease_.reset();
    // The widgets and the rest go with the members; the worker has finished.
}

// ---------------------------------------------------------------- worker

void VexlorDocument::OnLine(const QString&)
{
    Push(Callback());
}

void VexlorDocument::WorkerLoop()
{
    LineInputModel& line = lineInput_->Model();
    while (Work()) {
        if (!line.HasInput())
            continue;
        const QString text = line.GetLine();
        // The worker never dies: whatever a line's work throws is logged and the loop goes on.
        try {
            RunLine(text);
        } catch (const Standard_Failure& e) {
            qWarning("Drawing %d: %s", number_, e.GetMessageString());
        } catch (const std::exception& e) {
            qWarning("Drawing %d: %s", number_, e.what());
        } catch (...) {
            qWarning("Drawing %d: unknown failure", number_);
        }
    }
}

void VexlorDocument::RunLine(const QString& text)
{
    LineInputModel& line = lineInput_->Model();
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
    if (layersStale_.exchange(false))
        SyncLayersDrop();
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
    LineInputModel& prompt = lineInput_->Model();
    prompt.PushPrompt();
    prompt.SetPrompt(QString(), false);
    LockInputWrite()->commandRunning = true;
    if (executor_.Execute(line))
        lineInput_->AddCommandHistory(line);
    else
        lineInput_->AddHistory(executor_.GetMessage());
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
        lineInput_->SetPrompt(*prompt, true);  // the idle prompt, where an empty Enter repeats
    DisplayedInput displayed;
    displayed.overlay = band;
    DropInput(std::move(displayed));
}

void VexlorDocument::AbortOwnTransactions()
{
    if (!db_.HasOpenTransaction())
        return;
    // Only this thread's: a transaction of the GUI thread (a dialog) is not ours to end.
    // The probe is refused when another thread holds the open one.
    VexlorTransaction* probe = db_.StartTransaction();
    if (!probe)
        return;
    probe->Abort();
    db_.AbortAllTransactions();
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
    if (auto* display = dynamic_cast<DrawingDisplay*>(db_.GetDisplay()))
        display->PrepareFrame(view.View());
}

void VexlorDocument::UnregisterView(VexlorView* view)
{
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
    VexlorView* expected = view;
    inputView_.compare_exchange_strong(expected, nullptr);
}

QString VexlorDocument::FileName() const
{
    std::lock_guard<std::mutex> g(fileNameLock_);
    return fileName_;
}

void VexlorDocument::SetFileName(const QString& name)
{
    std::lock_guard<std::mutex> g(fileNameLock_);
    fileName_ = name;
}

void VexlorDocument::PlaceUcsIcon(const gp_Ax3& ucs, double size, bool shown)
{
    ucsIcon_->Place(ucs, size, shown);
}

void VexlorDocument::FocusCommandLine()
{
    if (!lineInput_->isVisible())
        return;  // not the active drawing: its command line is not shown
    if (!lineInput_->isActiveWindow())
        lineInput_->activateWindow();
    lineInput_->setFocus(Qt::OtherFocusReason);
}

void VexlorDocument::SendMacro(const QString& macro)
{
    lineInput_->SendMacro(macro);
}

void VexlorDocument::PostLine(const QString& line)
{
    lineInput_->Post(line);
}

void VexlorDocument::ForwardKey(QKeyEvent* event)
{
    if (!event)
        return;
    // The command line takes the focus with the key, so the keys that follow
    // (Delete among them) edit the field rather than the drawing.
    lineInput_->InputLine()->setFocus(Qt::OtherFocusReason);
    lineInput_->ForwardKey(*event);
}

void VexlorDocument::ShowContextMenu(const QPoint& globalPos)
{
    owner_.ShowContextMenu(globalPos);
}

// ---------------------------------------------------------------- selection

void VexlorDocument::ClearSelection()
{
    runOnGui([this] { context_->ClearSelected(true); });
}

bool VexlorDocument::HasSelection() const
{
    bool any = false;
    runOnGui([&] { any = context_->NbSelected() > 0; });
    return any;
}

std::vector<int> VexlorDocument::GetSelectedIds() const
{
    std::vector<int> ids;
    runOnGui([&] {
        // A set, not a search of the list: a selection of a whole big drawing
        // would hold up the window for each id against all before it.
        std::unordered_set<int> seen;
        for (context_->InitSelected(); context_->MoreSelected(); context_->NextSelected()) {
            const int id = EntityIdOfOwner(context_->SelectedOwner());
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
    context_->SetPixelTolerance(cursors_.pickTolerance);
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
    runOnGui([&] { ShowProgress(text); });
    if (IsGuiThread())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void VexlorDocument::ShowProgress(const QString& text)
{
    delete progress_;
    progress_ = new QProgressBar(statusBar_);
    progress_->setFormat(text);
    progress_->setTextVisible(true);
    progress_->setRange(0, 0);
    statusBar_->addWidget(progress_, 1);
    progress_->show();
    progressShown_ = true;
}

void VexlorDocument::StepProgress(int current, int total)
{
    if (!progressShown_.load())
        return;
    // A few dozen steps a second: each one lays out the bar's text again.
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    const long long interval = 30'000'000;
    long long last = progressStepAt_.load();
    if (current < total && now - last < interval)
        return;
    if (!progressStepAt_.compare_exchange_strong(last, now) && current < total)
        return;
    auto step = [this, current, total] {
        if (!progress_)
            return;
        progress_->setRange(0, std::max(total, 0));
        progress_->setValue(std::max(0, std::min(current, total)));
    };
    if (IsGuiThread()) {
        step();
        return;
    }
    // Posted: this runs inside the database's work, where a blocking call must not wait.
    std::shared_ptr<bool> alive = alive_;
    postToGui([alive, step] {
        if (*alive)
            step();
    });
}

void VexlorDocument::EndProgress()
{
    runOnGui([this] {
        progressShown_ = false;
        delete progress_;
    });
}

void VexlorDocument::ViewChanged(VexlorView& view)
{
    if (auto* display = dynamic_cast<DrawingDisplay*>(db_.GetDisplay()))
        display->ViewChanged(view.View());
}
