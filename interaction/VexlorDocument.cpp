#include "interaction/VexlorDocument.h"

#include "database/KernelSignals.h"

#include <Standard_Failure.hxx>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>
#include <utility>

#include "database/VexlorSelection.h"
#include "database/VexlorTransaction.h"
#include "display/DrawingDisplay.h"
#include "interaction/CommandEndHook.h"
#include "interaction/CurveDraggers.h"
#include "interaction/DraftingSettings.h"
#include "interaction/UcsIcon.h"
#include "interaction/VexlorDocumentOwner.h"
#include "interaction/VexlorView.h"
#include "support/GuiThread.h"
#include "support/Translate.h"

namespace {

const QString kEscape = QStringLiteral("<ESC>");

}  // namespace

VexlorDocument::VexlorDocument(VexlorDocumentOwner& owner)
    : owner_(owner),
      views_(owner, session_.Context()),
      previews_(session_, views_),
      executor_(this),
      input_(session_.Context()),
      locked_(session_.Database(), panes_.Line().Model()),
      points_({input_, session_, views_, previews_, owner, panes_.Line().Model(), *this}),
      picking_({input_, session_, views_, previews_, owner, panes_.Line().Model(), *this}),
      clicks_({input_, session_, locked_, panes_.Line().Model(), *this, [this] { SyncLayersDrop(); }}),
      selection_({input_, session_, clicks_, locked_, views_, panes_.Line().Model(), *this}),
      layers_(session_.Database(), panes_.LayersDropDown(),
              {[this] { return GetSelectedIds(); }, [this](int id) { return locked_.Hold(id); },
               [this](int count) { locked_.Report(count); }})
{
    EnableKernelSignals();  // commands run kernel code on the worker
    session_.Display().SetWhenResampled([this] { views_.RefindHover(); });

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
    // 2. The input state's previews still live in the context, with those the worker
    //    could not drop once shut-down had begun.
    input_.DropAtShutdown();
    // 3. The views let go of this drawing.
    views_.DetachAll();
    // 4. The database's callbacks into this.
    VexlorDatabase& db = session_.Database();
    db.WhenLayersChanged = nullptr;
    db.WhenProgress = nullptr;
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
    input_.LockWrite()->commandRunning = true;
    if (executor_.Execute(line))
        panes_.Line().AddCommandHistory(line);
    else
        panes_.Line().AddHistory(executor_.GetMessage());
    // A failed (or careless) command must leave neither a transaction nor a request
    // behind; the last picked point stays for the next command.
    AbortOwnTransactions();
    // The lock goes before the drop: the drop waits for the GUI thread, whose mouse
    // handlers read the input state.
    DisplayedInput displayed = input_.LockWrite()->EndCommand();
    prompt.PopPrompt();
    input_.Drop(std::move(displayed));
    RunCommandEndHook(*this, line);
}

void VexlorDocument::EndIdleRectangle()
{
    // A rectangle begun at "Command>" ends when a command starts: its prompt comes
    // back first, so the prompt the command returns to is the idle one.
    input_.EndIdleRectangle([this](const QString& prompt) {
        if (!prompt.isEmpty())
            panes_.Line().SetPrompt(prompt, true);  // the idle prompt, where an empty Enter repeats
    });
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

// ---------------------------------------------------------------- the request forms that make a dragger or a filter

InputResult VexlorDocument::GetPointFromEx(const QString& prompt, const QVariant& def, const gp_Pnt& base, int axis,
                                           gp_Pnt& point)
{
    return DoGetPoint(prompt, def, std::make_unique<LineDragger>(this, base), nullptr, axis, point);
}

InputResult VexlorDocument::GetPointFromOrKeyword(const QString& prompt, const gp_Pnt& base, const QString& keywords,
                                                  int& keywordIndex, gp_Pnt& point)
{
    return DoGetPointOrKeyword(prompt, QVariant(), std::make_unique<LineDragger>(this, base), nullptr, 0, keywords,
                               keywordIndex, point);
}

InputResult VexlorDocument::GetAngleFrom(const QString& prompt, const QVariant& def, const gp_Pnt& base, double& angle)
{
    return DoGetAngle(prompt, def, base, std::make_unique<LineDragger>(this, base), angle);
}

InputResult VexlorDocument::SelectionInputLoop(const QString& prompt, VexlorSelection& selection, SelectionUse use)
{
    return selection_.Entities(prompt, selection, nullptr, use);
}

InputResult VexlorDocument::GetSelection(const QString& prompt, VexlorSelection& selection,
                                         std::unique_ptr<VexlorSelectionFilter> filter, SelectionUse use)
{
    return selection_.Entities(prompt, selection, std::move(filter), use);
}

// ---------------------------------------------------------------- the views' calls

void VexlorDocument::PlaceUcsIcon(const gp_Ax3& ucs, double size, bool shown)
{
    views_.Icon().Place(ucs, size, shown);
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

void VexlorDocument::PrepareFrame(VexlorView& view)
{
    session_.Display().PrepareFrame(view.View());
}

void VexlorDocument::ViewChanged(VexlorView& view)
{
    session_.Display().ViewChanged(view.View());
}

int VexlorDocument::SnapMode() const
{
    return owner_.GetDraftingSettings().SnapMode;
}
