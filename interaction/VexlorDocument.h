#pragma once
// One open drawing, the face commands, views and the main window see. It owns
// the drawing's worker (the ThreadQueue base: the owner pushes work to it and
// asks whether it is stopping) and runs the lines typed at the command line as
// commands, one at a time; everything else it forwards to a room with one job:
//   DrawingSession.h     the database, display, context, viewer, file name and changes
//   DrawingPanes.h       the command line, status pane and progress, layer drop-down
//   LayersDropLink.h     the drop-down's layers and layer edits
//   DrawingViews.h       the views, the active view, the view input uses, cursor images, UCS icon
//   SharedInputState.h   the input state the worker and the mouse share, and its lock
//   PointRequests.h      point, distance, angle, UCS and keyword requests (worker)
//   PointPicking.h       the mouse moves and clicks that answer a point request (GUI thread)
//   PreviewHost.h        what the requests' previews (draggers) draw with
//   SelectionRequests.h  selection requests and the context's selection (worker, any thread)
//   SelectionClicks.h    hover, clicks and rectangles that change the selection (GUI thread)
//   LockedLayers.h       which entities a locked layer keeps from a change
// Each room's header says which thread calls it and what its lock guards.
// Construction, destruction and the widgets belong to the GUI thread; commands
// and input requests run on the worker.
#include <AIS_InteractiveContext.hxx>
#include <Graphic3d_GraphicDriver.hxx>
#include <V3d_Viewer.hxx>

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

#include "database/VexlorDatabase.h"
#include "interaction/CommandExecutor.h"
#include "interaction/CursorImages.h"
#include "interaction/DraggerHost.h"
#include "interaction/DrawingPanes.h"
#include "interaction/DrawingSession.h"
#include "interaction/DrawingViews.h"
#include "interaction/InputResult.h"
#include "interaction/InputState.h"
#include "interaction/LayersDrop.h"
#include "interaction/LayersDropLink.h"
#include "interaction/LineInput.h"
#include "interaction/LockedLayers.h"
#include "interaction/PointPicking.h"
#include "interaction/PointRequests.h"
#include "interaction/PreviewHost.h"
#include "interaction/SelectionClicks.h"
#include "interaction/SelectionRequests.h"
#include "interaction/SharedInputState.h"
#include "interaction/ThreadQueue.h"
#include "interaction/VexlorDragger.h"
#include "interaction/ViewHost.h"

class DrawingDisplay;
class DrawingReadAhead;
class QStatusBar;
class ReadNotes;
class UcsIcon;
class VexlorDocumentOwner;
class VexlorSelection;
class VexlorSelectionFilter;
class VexlorView;

class VexlorDocument : public ThreadQueue, public ViewHost, public DraggerHost {
public:
    // GUI thread. Ends by starting the worker.
    explicit VexlorDocument(VexlorDocumentOwner& owner);
    // GUI thread. Stops the worker first when the owner has not done so.
    ~VexlorDocument() override;
    VexlorDocument(const VexlorDocument&) = delete;
    VexlorDocument& operator=(const VexlorDocument&) = delete;

    // ---- the parts
    VexlorDocumentOwner& GetOwner() const { return owner_; }
    VexlorDatabase& GetDatabase() { return session_.Database(); }
    // What the database shows its entities through: set from construction to destruction. GUI thread.
    DrawingDisplay& GetDisplay() const { return session_.Display(); }
    CommandExecutor& GetExecutor() { return executor_; }
    // The widgets are owned here; the owner may put them into its layouts (and must
    // destroy the drawing before it destroys those layouts' widgets).
    LineInput& GetLineInput() { return panes_.Line(); }
    LayersDrop& GetLayersDrop() { return panes_.LayersDropDown(); }
    QWidget* GetStatusPane() const { return panes_.StatusPane(); }
    QStatusBar* GetStatusBar() const { return panes_.StatusBar(); }
    const Handle(V3d_Viewer)& GetViewer() const { return session_.Viewer(); }
    const Handle(Graphic3d_GraphicDriver)& GetDriver() const { return session_.Driver(); }
    UcsIcon& GetUcsIcon() const { return views_.Icon(); }

    // ---- the worker
    // Bound to the command line: wakes the worker once per submitted line.
    void OnLine(const QString& line);
    // The worker's body: runs the submitted lines until a stop is requested.
    void WorkerLoop();
    // Worker thread: runs one line as a command. Success adds it to the command
    // history, failure logs the executor's message; either way the transactions the
    // command left open are aborted and the input state is reset, except for the
    // last picked point.
    void ExecuteCommand(const QString& line);
    // GUI thread: requests the stop and waits for the worker, running the GUI calls it
    // waits for meanwhile.
    void StopWorker();

    // ---- input state (SharedInputState.h): every access, on either thread, goes through these
    InputReadLock LockInputRead() const { return input_.LockRead(); }
    InputWriteLock LockInputWrite() { return input_.LockWrite(); }
    // Resets the input state and drops its displayed objects on the GUI thread.
    void ResetInput() { input_.Reset(); }

    // ---- input requests (worker thread; PointRequests.h says what they answer).
    // Value: a keyword was chosen (its index and lower-case text); Empty: an empty
    // line with an empty default; Cancelled.
    InputResult GetKeyword(const QString& prompt, const QString& keywords, const QString& defaultKeyword, int& index,
                           QString& keyword)
    {
        return points_.Keyword(prompt, keywords, defaultKeyword, index, keyword);
    }
    InputResult PointInputLoop(const QString& prompt, const QVariant& def, std::unique_ptr<VexlorDragger> dragger,
                               const gp_Ax3* plane, int axis, const QString& keywords, int& keywordIndex,
                               QString& keyword, gp_Pnt& point)
    {
        return points_.Point(prompt, def, std::move(dragger), plane, axis, keywords, keywordIndex, keyword, point);
    }
    InputResult DoGetPoint(const QString& prompt, const QVariant& def, std::unique_ptr<VexlorDragger> dragger,
                           const gp_Ax3* plane, int axis, gp_Pnt& point)
    {
        int index = -1;
        QString keyword;
        return points_.Point(prompt, def, std::move(dragger), plane, axis, QString(), index, keyword, point);
    }
    InputResult DoGetPointOrKeyword(const QString& prompt, const QVariant& def, std::unique_ptr<VexlorDragger> dragger,
                                    const gp_Ax3* plane, int axis, const QString& keywords, int& keywordIndex,
                                    gp_Pnt& point)
    {
        QString keyword;
        return points_.Point(prompt, def, std::move(dragger), plane, axis, keywords, keywordIndex, keyword, point);
    }
    // A point request whose point becomes its distance from the dragger's base point.
    InputResult GetDragDistance(const QString& prompt, const QVariant& def, std::unique_ptr<VexlorDragger> dragger,
                                double& distance)
    {
        int index = -1;
        return points_.DragDistance(prompt, def, std::move(dragger), QString(), index, distance);
    }
    InputResult GetDragDistanceOrKeyword(const QString& prompt, const QVariant& def,
                                         std::unique_ptr<VexlorDragger> dragger, const QString& keywords,
                                         int& keywordIndex, double& distance)
    {
        return points_.DragDistance(prompt, def, std::move(dragger), keywords, keywordIndex, distance);
    }
    // A typed number, or two points (the second with "Second point:").
    InputResult DistanceInputLoop(const QString& prompt, const QVariant& def, const QString& keywords,
                                  int& keywordIndex, double& distance)
    {
        return points_.Distance(prompt, def, keywords, keywordIndex, distance);
    }
    InputResult DoGetDistance(const QString& prompt, const QVariant& def, double& distance)
    {
        int index = -1;
        return points_.Distance(prompt, def, QString(), index, distance);
    }
    // Radians from the UCS X axis about its Z axis, -pi..pi: typed, or the direction
    // base -> picked point.
    InputResult AngleInputLoop(const QString& prompt, const QVariant& def, const gp_Pnt& base,
                               std::unique_ptr<VexlorDragger> dragger, const QString& keywords, int& keywordIndex,
                               double& angle)
    {
        return points_.Angle(prompt, def, base, std::move(dragger), keywords, keywordIndex, angle);
    }
    InputResult DoGetAngle(const QString& prompt, const QVariant& def, const gp_Pnt& base,
                           std::unique_ptr<VexlorDragger> dragger, double& angle)
    {
        int index = -1;
        return points_.Angle(prompt, def, base, std::move(dragger), QString(), index, angle);
    }
    // A coordinate system from an origin, a point on its X axis and one in its XY plane.
    InputResult GetUcsBy3Points(const QString& prompt, gp_Ax3& ucs) { return points_.UcsBy3Points(prompt, ucs); }
    // A typed one-shot snap override ("_END" ...): set for the next pick; false when
    // the text is none.
    bool SnapKeyword(const QString& text) { return points_.SnapKeyword(text); }

    // The argument-default forms the commands use.
    InputResult GetPoint(const QString& prompt, gp_Pnt& point) { return GetPointEx(prompt, QVariant(), 0, point); }
    InputResult GetPointEx(const QString& prompt, const QVariant& def, int axis, gp_Pnt& point)
    {
        return DoGetPoint(prompt, def, nullptr, nullptr, axis, point);
    }
    InputResult GetPointFrom(const QString& prompt, const gp_Pnt& base, gp_Pnt& point)
    {
        return GetPointFromEx(prompt, QVariant(), base, 0, point);
    }
    InputResult GetPointFromEx(const QString& prompt, const QVariant& def, const gp_Pnt& base, int axis, gp_Pnt& point);
    InputResult GetPointDrag(const QString& prompt, std::unique_ptr<VexlorDragger> dragger, gp_Pnt& point)
    {
        return GetPointDragEx(prompt, QVariant(), std::move(dragger), 0, point);
    }
    InputResult GetPointDragEx(const QString& prompt, const QVariant& def, std::unique_ptr<VexlorDragger> dragger,
                               int axis, gp_Pnt& point)
    {
        return DoGetPoint(prompt, def, std::move(dragger), nullptr, axis, point);
    }
    InputResult GetPointOrKeyword(const QString& prompt, const QString& keywords, int& keywordIndex, gp_Pnt& point)
    {
        return GetPointOrKeywordEx(prompt, QVariant(), 0, keywords, keywordIndex, point);
    }
    InputResult GetPointOrKeywordEx(const QString& prompt, const QVariant& def, int axis, const QString& keywords,
                                    int& keywordIndex, gp_Pnt& point)
    {
        return DoGetPointOrKeyword(prompt, def, nullptr, nullptr, axis, keywords, keywordIndex, point);
    }
    InputResult GetPointFromOrKeyword(const QString& prompt, const gp_Pnt& base, const QString& keywords,
                                      int& keywordIndex, gp_Pnt& point);
    InputResult GetPointDragOrKeyword(const QString& prompt, std::unique_ptr<VexlorDragger> dragger,
                                      const QString& keywords, int& keywordIndex, gp_Pnt& point)
    {
        return GetPointOrKeywordDragEx(prompt, QVariant(), std::move(dragger), 0, keywords, keywordIndex, point);
    }
    InputResult GetPointOrKeywordDragEx(const QString& prompt, const QVariant& def,
                                        std::unique_ptr<VexlorDragger> dragger, int axis, const QString& keywords,
                                        int& keywordIndex, gp_Pnt& point)
    {
        return DoGetPointOrKeyword(prompt, def, std::move(dragger), nullptr, axis, keywords, keywordIndex, point);
    }
    InputResult GetDragDistance(const QString& prompt, std::unique_ptr<VexlorDragger> dragger, double& distance)
    {
        return GetDragDistance(prompt, QVariant(), std::move(dragger), distance);
    }
    InputResult GetDistance(const QString& prompt, double& distance)
    {
        return DoGetDistance(prompt, QVariant(), distance);
    }
    InputResult GetAngleFrom(const QString& prompt, const QVariant& def, const gp_Pnt& base, double& angle);
    // The keyword request giving only the index, or only the lower-case text.
    InputResult GetKeyword(const QString& prompt, const QString& keywords, int& index,
                           const QString& defaultKeyword = QString())
    {
        QString keyword;
        return GetKeyword(prompt, keywords, defaultKeyword, index, keyword);
    }
    InputResult GetKeyword(const QString& prompt, const QString& keywords, QString& keyword,
                           const QString& defaultKeyword = QString())
    {
        int index = -1;
        return GetKeyword(prompt, keywords, defaultKeyword, index, keyword);
    }

    // ---- selection requests (worker thread; SelectionRequests.h says what they answer)
    InputResult SelectionInputLoop(const QString& prompt, VexlorSelection& selection,
                                   SelectionUse use = SelectionUse::Change);
    // The same, accepting only entities the filter accepts (the filter lives until
    // the request ends, however it ends).
    InputResult GetSelection(const QString& prompt, VexlorSelection& selection,
                             std::unique_ptr<VexlorSelectionFilter> filter, SelectionUse use = SelectionUse::Change);
    // One entity picked where no other lies; it stays selected.
    InputResult GetEntity(const QString& prompt, gp_Pnt& point, int& id, SelectionUse use = SelectionUse::Change)
    {
        return selection_.OneEntity(prompt, point, id, use);
    }
    InputResult GetEntity(const QString& prompt, int& id, SelectionUse use = SelectionUse::Change)
    {
        gp_Pnt point;
        return GetEntity(prompt, point, id, use);
    }

    // ---- the view input uses (DrawingViews.h). GUI thread; InputUcs from any
    // thread (no input lock held).
    VexlorView* InputView() const { return views_.InputView(); }
    gp_Ax3 InputUcs() const { return views_.InputUcs(); }

    // ---- DraggerHost (PreviewHost.h)
    Handle(AIS_InteractiveContext) DraggerContext() const override { return previews_.DraggerContext(); }
    gp_Ax3 DraggerUcs() const override { return previews_.DraggerUcs(); }
    Handle(AIS_InteractiveObject) NewEntityPresentation(int id) override { return previews_.NewEntityPresentation(id); }
    Handle(AIS_InteractiveObject) NewCurvesPresentation(std::vector<int>& ids) override
    {
        return previews_.NewCurvesPresentation(ids);
    }
    const RenderOrigin* DraggerOrigin() const override { return previews_.DraggerOrigin(); }

    // ---- views (DrawingViews.h)
    // The active view of the owner's views control (which may show another drawing);
    // null when there is none. GUI thread: a tab closed meanwhile may take the view
    // away, so a worker never keeps one.
    VexlorView* GetActiveView() const { return views_.Active(); }
    // Any thread: runs fn on the GUI thread with the view active at that moment
    // (UCS changes, presets, shading). False when there is none or the program is
    // shutting down.
    bool WithActiveView(const std::function<void(VexlorView&)>& fn) const { return views_.WithActive(fn); }
    // Redraws the active view; returns at once. Any thread.
    void UpdateActiveView() { views_.UpdateActive(); }
    // The views showing this drawing. GUI thread.
    const std::vector<VexlorView*>& GetViews() const { return views_.All(); }

    // ---- cursor images and pick tolerance, from the drafting settings. GUI thread.
    void MakeCursorImages() { views_.MakeCursorImages(); }
    const CursorImages& GetCursorImages() const { return views_.Cursors(); }

    // ---- the status-bar progress indicator. Any thread.
    void BeginProgress(const QString& text) override { panes_.BeginProgress(text); }
    // GUI thread: the indicator shown at once, no events handled; for work handed
    // to the worker, which then need not wait for the GUI thread to show it.
    void ShowProgress(const QString& text) { panes_.ShowProgress(text); }
    // Also the database's progress handler; does nothing without an indicator.
    void StepProgress(int current, int total) { panes_.StepProgress(current, total); }
    void EndProgress() override { panes_.EndProgress(); }

    // ---- drawing files. Any thread, with no command changing the drawing meanwhile.
    // False, with the reason in `error`, when there is no file name or the file
    // cannot be written; the file then stays as it was.
    bool Save(QString* error = nullptr) { return session_.Save(error); }
    // The drawing takes the name only when it was written there.
    bool SaveAs(const QString& fileName, QString* error = nullptr) { return session_.SaveAs(fileName, error); }
    // True when the whole file was read: the drawing then holds it and takes its name.
    // Otherwise false, with the reason in `error`, and the drawing, its name
    // included, stays as it was.
    bool Open(const QString& fileName, QString* error = nullptr);
    // The same, for the file a read ahead of this drawing read.
    bool Open(DrawingReadAhead& read, QString* error = nullptr);
    // The file being read into this drawing, from the moment its open was asked
    // for until the read ended; empty otherwise. GUI thread.
    void SetFileBeingRead(const QString& fileName) { session_.SetFileBeingRead(fileName); }
    const QString& FileBeingRead() const { return session_.FileBeingRead(); }
    // Changed since the drawing was made, last read or last written. Any thread.
    bool IsModified() const { return session_.IsModified(); }

    // ---- the layer drop-down (LayersDropLink.h). Any thread; the work runs on the GUI thread.
    void RefreshLayers() { layers_.Refresh(); }
    void SyncLayersDrop() { layers_.Sync(); }
    void SetSelectionLayer(const QString& name) { layers_.SetSelectionLayer(name); }
    void SetLayerFlags(const QString& name, bool on, bool locked) { layers_.SetLayerFlags(name, on, locked); }

    // Gives the keyboard to the command line (and its window). GUI thread.
    void FocusCommandLine() { panes_.FocusCommandLine(); }

    // ---- selection (SelectionRequests.h). Any thread.
    void ClearSelection() { selection_.Clear(); }
    bool HasSelection() const override { return selection_.Any(); }
    // The ids of the selected entities in the context's order, each once.
    std::vector<int> GetSelectedIds() const { return selection_.SelectedIds(); }

    // ---- ViewHost: the views' calls, GUI thread
    Handle(AIS_InteractiveContext) Context() const override { return session_.Context(); }
    void RegisterView(VexlorView* view) override { views_.Register(view); }
    void UnregisterView(VexlorView* view) override { views_.Unregister(view); }
    QString FileName() const override { return session_.FileName(); }
    int Number() const override { return session_.Number(); }
    int ViewsEverAdded() const override { return views_.EverAdded(); }
    void PlaceUcsIcon(const gp_Ax3& ucs, double size, bool shown) override;
    void SendMacro(const QString& macro) override { panes_.Line().SendMacro(macro); }
    void PostLine(const QString& line) override { panes_.Line().Post(line); }
    void ForwardKey(QKeyEvent* event) override;
    void ShowContextMenu(const QPoint& globalPos) override;
    ViewInputFlags ReadInputFlags() const override { return input_.Flags(); }
    void PointInputMove(VexlorView& view, const QPoint& pixel, Qt::KeyboardModifiers) override
    {
        picking_.Move(view, pixel);
    }
    void PointInputClick(VexlorView& view, const QPoint& pixel, Qt::KeyboardModifiers) override
    {
        picking_.Click(view, pixel);
    }
    void SelectionMove(VexlorView& view, const QPoint& pixel, Qt::KeyboardModifiers) override
    {
        clicks_.Move(view, pixel);
    }
    void SelectionClick(VexlorView& view, const QPoint& pixel, Qt::KeyboardModifiers mods) override
    {
        clicks_.Click(view, pixel, mods & Qt::ShiftModifier);
    }
    void EndHover(VexlorView&, bool redraw) override { clicks_.EndHover(redraw); }
    void PrepareFrame(VexlorView& view) override;
    void EndSnapMarker(VexlorView& view) override { picking_.EndSnapMarker(view); }
    void ViewChanged(VexlorView& view) override;
    void DropDragger() override { input_.DropDragger(); }
    void DropOverlay() override { input_.DropOverlay(); }
    QCursor CursorImage(ViewCursor kind) const override { return views_.Cursor(kind); }
    int SnapMode() const override;

private:
    // After a whole read: the layers shown again and what was left out told.
    void AfterOpen(const ReadNotes& notes);
    // The worker's line: Esc and an empty Enter at "Command>", or a command.
    void RunLine(const QString& line);
    // Aborts the transactions this (the worker) thread left open.
    void AbortOwnTransactions();
    // A rectangle begun at "Command>" ends when a command starts.
    void EndIdleRectangle();

    VexlorDocumentOwner& owner_;
    // Goes last: everything below shows in its context or reads its database.
    DrawingSession session_;
    DrawingViews views_;
    PreviewHost previews_;
    CommandExecutor executor_;
    DrawingPanes panes_;
    SharedInputState input_;
    LockedLayers locked_;
    PointRequests points_;
    PointPicking picking_;
    SelectionClicks clicks_;
    SelectionRequests selection_;
    LayersDropLink layers_;
};
