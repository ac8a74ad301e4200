#pragma once
// One open drawing, the face commands, views and the main window see. Its worker
// thread takes the lines typed at the drawing's command line and runs them as
// commands, one at a time; the GUI thread shows the drawing in the views
// registered with it. Its state lives in rooms of their own, which this forwards
// to: the session (DrawingSession.h: database, display, context, file), the panes
// (DrawingPanes.h: command line, status pane and progress, layer drop-down), the
// drop-down's link to the layers (LayersDropLink.h); the input state, the views,
// the cursor images and the requests are still here.
//
// Threads: construction, destruction, the layer callbacks and the cursor images
// belong to the GUI thread; commands and input requests run on the worker. The
// selection and view functions may be called from the worker: they run their
// kernel work on the GUI thread, so never call them while holding the input lock
// or with the database in the middle of a change.
#include <AIS_InteractiveContext.hxx>
#include <Graphic3d_GraphicDriver.hxx>
#include <SelectMgr_EntityOwner.hxx>
#include <V3d_Viewer.hxx>

#include <QPointer>
#include <QString>
#include <QVariant>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <vector>

#include "database/VexlorDatabase.h"
#include "interaction/CommandExecutor.h"
#include "interaction/CursorImages.h"
#include "interaction/DrawingPanes.h"
#include "interaction/DrawingSession.h"
#include "interaction/DraggerHost.h"
#include "interaction/GraphicDriver.h"
#include "interaction/InputResult.h"
#include "interaction/InputState.h"
#include "interaction/LayersDrop.h"
#include "interaction/LayersDropLink.h"
#include "interaction/LineInput.h"
#include "interaction/PointParser.h"
#include "interaction/VexlorDragger.h"
#include "interaction/ThreadQueue.h"
#include "interaction/ViewHost.h"

struct SnapHit;
struct TypedAnswer;
class DrawingDisplay;
class DrawingReadAhead;
class QProgressBar;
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
    UcsIcon& GetUcsIcon() const { return *ucsIcon_; }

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

    // ---- input state: every access, on either thread, goes through these
    InputReadLock LockInputRead() const { return InputReadLock(inputLock_, input_); }
    InputWriteLock LockInputWrite() { return InputWriteLock(inputLock_, input_); }
    // Resets the input state and drops its displayed objects on the GUI thread.
    void ResetInput();
    // Worker thread: the keyword-only request. Value: a keyword was chosen (its index
    // and lower-case text); Empty: an empty line with an empty default; Cancelled.
    InputResult GetKeyword(const QString& prompt, const QString& keywords, const QString& defaultKeyword, int& index,
                           QString& keyword);

    // ---- input requests (worker thread). Prompts show the default and "[]" the
    // keywords. Results: Retry for an ambiguous keyword (the candidates were
    // printed), Cancelled, Empty for an empty input without a default, Value for a
    // point, distance or angle, Keyword for a keyword (its index and text). A
    // request takes over the dragger and deletes it on the GUI thread when it ends.
    // Points are read in the UCS of the view the input uses (InputUcs); `plane` is
    // the picking plane of mouse points (none: that UCS); `axis` what a bare typed
    // number means (0 towards the cursor, 1, 2, 3 along the UCS X, Y, Z axis).
    InputResult PointInputLoop(const QString& prompt, const QVariant& def, std::unique_ptr<VexlorDragger> dragger,
                               const gp_Ax3* plane, int axis, const QString& keywords, int& keywordIndex,
                               QString& keyword, gp_Pnt& point);
    InputResult DoGetPoint(const QString& prompt, const QVariant& def, std::unique_ptr<VexlorDragger> dragger,
                           const gp_Ax3* plane, int axis, gp_Pnt& point);
    InputResult DoGetPointOrKeyword(const QString& prompt, const QVariant& def, std::unique_ptr<VexlorDragger> dragger,
                                    const gp_Ax3* plane, int axis, const QString& keywords, int& keywordIndex,
                                    gp_Pnt& point);
    // A point request whose point becomes its distance from the dragger's base point.
    InputResult GetDragDistance(const QString& prompt, const QVariant& def, std::unique_ptr<VexlorDragger> dragger,
                                double& distance);
    InputResult GetDragDistanceOrKeyword(const QString& prompt, const QVariant& def,
                                         std::unique_ptr<VexlorDragger> dragger, const QString& keywords,
                                         int& keywordIndex, double& distance);
    // A typed number, or two points (the second with "Second point:").
    InputResult DistanceInputLoop(const QString& prompt, const QVariant& def, const QString& keywords,
                                  int& keywordIndex, double& distance);
    InputResult DoGetDistance(const QString& prompt, const QVariant& def, double& distance);
    // Radians from the UCS X axis about its Z axis, -pi..pi: typed, or the direction
    // base -> picked point.
    InputResult AngleInputLoop(const QString& prompt, const QVariant& def, const gp_Pnt& base,
                               std::unique_ptr<VexlorDragger> dragger, const QString& keywords, int& keywordIndex,
                               double& angle);
    InputResult DoGetAngle(const QString& prompt, const QVariant& def, const gp_Pnt& base,
                           std::unique_ptr<VexlorDragger> dragger, double& angle);
    // A coordinate system from an origin, a point on its X axis and one in its XY plane.
    InputResult GetUcsBy3Points(const QString& prompt, gp_Ax3& ucs);
    // A typed one-shot snap override ("_END" ...): set for the next pick; false when
    // the text is none.
    bool SnapKeyword(const QString& text);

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

    // ---- selection requests (worker thread)
    // The entities selected with the mouse (or already selected: then at once, without
    // a prompt), ended by an empty line; "W"/"C" start a window or crossing rectangle.
    // Value with something selected, Empty for nothing, Cancelled (the selection is
    // cleared then). For a change, entities on locked layers are left out, also of
    // what was already selected, and the log says how many.
    InputResult SelectionInputLoop(const QString& prompt, VexlorSelection& selection,
                                   SelectionUse use = SelectionUse::Change);
    // The same, accepting only entities the filter accepts (the filter lives until
    // the request ends, however it ends).
    InputResult GetSelection(const QString& prompt, VexlorSelection& selection,
                             std::unique_ptr<VexlorSelectionFilter> filter, SelectionUse use = SelectionUse::Change);
    // One entity picked where no other lies; it stays selected.
    InputResult GetEntity(const QString& prompt, gp_Pnt& point, int& id, SelectionUse use = SelectionUse::Change);
    InputResult GetEntity(const QString& prompt, int& id, SelectionUse use = SelectionUse::Change)
    {
        gp_Pnt point;
        return GetEntity(prompt, point, id, use);
    }

    // ---- the view input uses: the one the mouse last worked in during the request,
    // else this drawing's view in the active tab, else its first view. Never another
    // drawing's view. GUI thread; InputUcs from any thread (no input lock held).
    VexlorView* InputView() const;
    gp_Ax3 InputUcs() const;

    // ---- DraggerHost
    Handle(AIS_InteractiveContext) DraggerContext() const override { return session_.Context(); }
    gp_Ax3 DraggerUcs() const override;
    Handle(AIS_InteractiveObject) NewEntityPresentation(int id) override;
    Handle(AIS_InteractiveObject) NewCurvesPresentation(std::vector<int>& ids) override;
    const RenderOrigin* DraggerOrigin() const override;

    // ---- views
    // The active view of the owner's views control (which may show another drawing);
    // null when there is none. GUI thread: a tab closed meanwhile may take the view
    // away, so a worker never keeps one.
    VexlorView* GetActiveView() const;
    // Any thread: runs fn on the GUI thread with the view active at that moment
    // (UCS changes, presets, shading). False when there is none or the program is
    // shutting down.
    bool WithActiveView(const std::function<void(VexlorView&)>& fn) const;
    // Redraws the active view; returns at once. Any thread.
    void UpdateActiveView();
    // The views showing this drawing. GUI thread.
    const std::vector<VexlorView*>& GetViews() const { return views_; }

    // ---- cursor images and pick tolerance, from the drafting settings. GUI thread.
    void MakeCursorImages();
    const CursorImages& GetCursorImages() const { return cursors_; }

    // ---- the status-bar progress indicator. Any thread.
    void BeginProgress(const QString& text) override;
    // GUI thread: the indicator shown at once, no events handled; for work handed
    // to the worker, which then need not wait for the GUI thread to show it.
    void ShowProgress(const QString& text) { panes_.ShowProgress(text); }
    // Also the database's progress handler; does nothing without an indicator.
    void StepProgress(int current, int total) { panes_.StepProgress(current, total); }
    void EndProgress() override;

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

    // ---- selection. Any thread.
    void ClearSelection();
    bool HasSelection() const override;
    // The ids of the selected entities in the context's order, each once.
    std::vector<int> GetSelectedIds() const;

    // ---- ViewHost
    Handle(AIS_InteractiveContext) Context() const override { return session_.Context(); }
    void RegisterView(VexlorView* view) override;
    void UnregisterView(VexlorView* view) override;
    QString FileName() const override { return session_.FileName(); }
    int Number() const override { return session_.Number(); }
    int ViewsEverAdded() const override { return viewsEverAdded_; }
    void PlaceUcsIcon(const gp_Ax3& ucs, double size, bool shown) override;
    void SendMacro(const QString& macro) override;
    void PostLine(const QString& line) override;
    void ForwardKey(QKeyEvent* event) override;
    void ShowContextMenu(const QPoint& globalPos) override;
    ViewInputFlags ReadInputFlags() const override;
    void PointInputMove(VexlorView& view, const QPoint& pixel, Qt::KeyboardModifiers mods) override;
    void PointInputClick(VexlorView& view, const QPoint& pixel, Qt::KeyboardModifiers mods) override;
    void SelectionMove(VexlorView& view, const QPoint& pixel, Qt::KeyboardModifiers mods) override;
    void SelectionClick(VexlorView& view, const QPoint& pixel, Qt::KeyboardModifiers mods) override;
    void EndHover(VexlorView& view, bool redraw) override;
    void PrepareFrame(VexlorView& view) override;
    void EndSnapMarker(VexlorView& view) override;
    void ViewChanged(VexlorView& view) override;
    void DropDragger() override;
    void DropOverlay() override;
    QCursor CursorImage(ViewCursor kind) const override;
    int SnapMode() const override;

private:
    // SelectionInputLoop for a request of entities or of one entity.
    InputResult SelectionLoop(const QString& prompt, VexlorSelection& selection, SelectionUse use,
                              InputState::Request request);
    // After a whole read: the layers shown again and what was left out told.
    void AfterOpen(const ReadNotes& notes);
    // Aborts the transactions this (the worker) thread left open.
    void AbortOwnTransactions();
    void RunLine(const QString& line);
    // Drops displayed input objects on the GUI thread (taken out under the lock).
    void DropInput(DisplayedInput displayed);
    void EndIdleRectangle();
    // Input requests: the shared ending and the wait for a line or a click.
    void EndPointInput();
    bool WaitForInputOrClick(bool& stopped);
    enum class AnswerStep { WaitAgain, End, Value };
    AnswerStep TakeCommonAnswer(const TypedAnswer& answer, InputResult& result, int& keywordIndex);
    PointInputFrame TypedInputFrame(const gp_Pnt& base, int axis) const;
    void HideTracking();
    // What a mouse move or click reads of the waiting point request, under the read lock.
    struct PointRequestRead {
        std::optional<gp_Pnt> base;  // the dragger's base point
        std::optional<gp_Ax3> plane;
        int snapMode = 0;
        bool oneShotSnap = false;
        uint64_t request = 0;
    };
    // GUI thread: none when no point request waits.
    std::optional<PointRequestRead> ReadPointRequest() const;
    // Whether a snap search waits for a store being changed or skips the look.
    enum class StoreBusy { Wait, Skip };
    // GUI thread: the snap under the pixel for the request read; none when skipped.
    std::optional<SnapHit> SnapForRequest(const VexlorView& view, const QPoint& pixel, const PointRequestRead& read,
                                          StoreBusy busy) const;
    void ClearSelectionRequest();
    // Locked layers (VexlorDocumentLocked.cpp). The entity lies on a locked layer.
    bool OnLockedLayer(int id) const;
    // Takes the entities on locked layers out of the context's selection and ends
    // a hover over an entity the request refuses; how many were deselected.
    int DeselectLocked();
    // Why the waiting request would not take the entity: its filter refuses it, or
    // it selects for a change and the entity lies on a locked layer. A click tells
    // how many it left out as locked.
    enum class Refusal { None, ByFilter, AsLocked };
    Refusal RefusalOf(const InputState& input, int id) const;
    // RefusalOf for the hover, which the UCS icon and previews may have.
    bool RefusedByRequest(const InputState& input, int id) const;
    // GUI thread: the hover a mouse move gives in a request that refuses some
    // entities: none over one of those, which a click would not take.
    void HoverWhatAClickTakes(const InputState& input, const Handle(V3d_View)& view, const QPoint& pixel);
    // GUI thread: ends the hover over an entity the request refuses, without a
    // redraw; whether there was one.
    bool EndRefusedHover(const InputState& input);
    // GUI thread: the hover under the cursor, as far as the request takes it.
    void Hover(const InputState& input, const Handle(V3d_View)& view, const QPoint& pixel);
    // The parts of a click during selection (GUI thread, VexlorDocumentSelection.cpp):
    // what each changed and how many entities it left out as locked.
    struct ClickResult {
        bool changed = false;
        int lockedOut = 0;
    };
    // One entity for GetEntity: takes the one under the cursor and ends the request.
    ClickResult PickOneEntity(VexlorView& view, const QPoint& pixel, bool shift);
    // Toggles the entity under the cursor; on nothing, opens a rectangle whose
    // drag direction chooses window or crossing.
    ClickResult ClickEntity(VexlorView& view, const QPoint& pixel, bool shift, bool requestWaits);
    // The first corner of a rectangle a typed keyword asked for.
    void PlaceRectangleCorner(const QPoint& pixel);
    // The second corner: toggles what the window or crossing collects.
    ClickResult CollectRectangle(VexlorView& view, const QPoint& pixel, bool shift, bool requestWaits);
    // What a click takes at the pixel (the hovered entity), the hover ended when refused.
    Handle(SelectMgr_EntityOwner) DetectForClick(VexlorView& view, const QPoint& pixel);
    // Shift takes a selected entity out; otherwise one the request accepts goes in.
    void Toggle(const Handle(SelectMgr_EntityOwner)& owner, bool shift, bool update, ClickResult& result);
    // Whether the request takes the entity, counting those it leaves out as locked.
    bool Accepts(int id, ClickResult& result) const;
    // The hover again after a click changed the selection under the cursor.
    void HoverAfterClick(VexlorView& view, const QPoint& pixel);
    // "n were on a locked layer" in the log, when n is not 0.
    void ReportLocked(int count);

    VexlorDocumentOwner& owner_;
    // Checked by calls posted to the GUI thread; false once destruction began.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    // Goes last: everything below shows in its context or reads its database.
    DrawingSession session_;
    std::unique_ptr<UcsIcon> ucsIcon_;
    std::vector<VexlorView*> views_;
    int viewsEverAdded_ = 0;

    CommandExecutor executor_;
    DrawingPanes panes_;
    LayersDropLink layers_;

    // The view the waiting request reads the mouse and the UCS from. GUI thread writes.
    std::atomic<VexlorView*> inputView_{nullptr};
    // Set (on the worker) while a distance is asked as a point: a typed number is
    // then the distance itself, whether or not the mouse has moved yet.
    bool typedNumberIsDistance_ = false;
    std::optional<double> typedDistance_;  // the number that answered it
    mutable std::shared_mutex inputLock_;
    InputState input_;
    CursorImages cursors_;
};
