#pragma once
// The program's main window. It owns the open drawings, the tab strip of 3D
// views that carries the menus and toolbars described as data, the pane showing
// the active drawing's command line, the status frame, the layer pane and the
// drafting settings. The panes follow the active view; menu and toolbar macros
// go to the active drawing's command line.
//
// Threads: everything runs on the GUI thread, except NewDrawing and OpenDrawing,
// which the NEW and OPEN commands call from a drawing's worker (their widget
// work then runs on the GUI thread). A drawing stays until the window is
// destroyed, and the window never destroys a drawing whose worker still runs.
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "interaction/DraftingSettings.h"
#include "interaction/GraphicWarmUp.h"
#include "interaction/VexlorDocumentOwner.h"

class DrawingReadAhead;
class LayersDrop;
class QDataStream;
class QSplitter;
class VexlorDocument;
class VexlorView;
class VexlorViewsCtrl;
class XMLCommands;
class XMLMenuHost;
class XMLToolBars;
class XmlIO;

// The 25-pixel frame along the window's bottom edge; shows the active drawing's status pane.
class StatusFrame : public QWidget {
public:
    static constexpr int Height = 25;
    explicit StatusFrame(QWidget* parent = nullptr);
};

class Vexlor : public QWidget, public VexlorDocumentOwner {
public:
    static constexpr const char* Caption = "Dravon CAD";
    static constexpr const char* ConfigSection = "MainWindow";

    Vexlor();
    // Stops and joins every drawing's worker, then destroys the views before the drawings.
    ~Vexlor() override;
    Vexlor(const Vexlor&) = delete;
    Vexlor& operator=(const Vexlor&) = delete;

    // ---- drawings. Any thread.
    // A new empty drawing in a new, selected tab. True.
    bool NewDrawing() override;
    // Asks for a drawing file and opens it in a new tab; the new drawing's worker
    // reads it, and its views are fitted to it. A file that cannot be read is
    // reported (its name and why) and its tab closed again. A file already open
    // (or being read) is not read twice: its tab is shown and its command line says
    // so. True in every case.
    bool OpenDrawing() override;
    // Opens the file as OpenDrawing does once a file was chosen. True. With a
    // read of the file started ahead, the drawing takes what it reads.
    bool OpenDrawingFile(const QString& fileName, std::shared_ptr<DrawingReadAhead> ahead = nullptr);

    // ---- GUI thread
    // Types the macro into the active drawing's command line; nothing without one.
    void ExecuteMacro(QString macro);
    // Pops up the "Context" menu bar at the mouse; nothing when it does not exist.
    void ShowContextMenu();
    // Shows the drawing of the view (null: none) in the command, status and layer panes.
    void ActiveViewChanged(VexlorView* view);
    // Stops every drawing's worker and waits (serving the GUI calls the workers
    // wait for) until each has finished and been joined; no drawing is added from
    // then on. True.
    bool WaitDocumentsIdle();

    // The "MainWindow" configuration section: window placement, then the splitter position.
    void StorePlacement(QDataStream& out) const;
    // A section that cannot be read leaves the window as it was.
    void LoadPlacement(QDataStream& in);
    // "Vexlor.xml": one child "Settings" holding the drafting settings.
    void Xmlize(XmlIO& io);
    // "Menu.xml": the commands, menu bars and toolbars.
    bool StoreMenus(const QString& path);

    // The default tables (see DefaultTables.h), bound to this window.
    void SetupCommands(XMLCommands& commands);
    void SetupMenuBars(XMLToolBars& menubars);
    void SetupToolBars(XMLToolBars& toolbars);

    // ---- hooks on the tab strip and the settings
    // Fills the command table again (New, Open and LayerSel are re-bound) and refreshes the bars.
    void RefreshCommands();
    // Asks about each drawing of the closing tabs that has unsaved changes ("Save
    // changes to <name>?": Save, Discard, Cancel); true (keep the tabs) when the
    // person cancels or a drawing could not be written.
    bool CancelTabsClose(std::vector<int> positions);
    // Stops the workers of the closed tabs' drawings; the drawings and views stay until
    // the window is destroyed.
    void TabsClosed(std::vector<int> positions);
    // Every drawing remakes its cursor images.
    void SettingsChanged();

    // ---- VexlorDocumentOwner
    VexlorViewsCtrl* GetViewsCtrl() override { return viewsCtrl_; }
    DraftingSettings& GetDraftingSettings() override { return settings_; }
    void ShowContextMenu(const QPoint& globalPos) override;

    // ---- parts, for the program and its tests
    XMLMenuHost& GetMenuHost() const { return *views_; }
    QSplitter& GetSplitter() const { return *splitter_; }
    QWidget* GetCommandPane() const { return commandPane_; }
    QWidget* GetStatusFrame() const { return statusFrame_; }
    QWidget* GetLayerPane() const { return layerPane_.get(); }
    // Every drawing made in this run, in order of creation.
    const std::vector<std::unique_ptr<VexlorDocument>>& GetDrawings() const { return drawings_; }
    // The graphics the first 3D view needs were prepared while the program started.
    bool GraphicsPrepared() const { return !warmUp_ || warmUp_->Done(); }
    // The drawing of the active view; null when there is none.
    VexlorDocument* GetActiveDrawing() const;

    // Told when the window was closed (its event loop should end).
    std::function<void()> WhenClosed;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // GUI thread: the new drawing, shown in a new selected tab.
    VexlorDocument* AddDrawing();
    VexlorDocument* DrawingOf(const VexlorView* view) const;
    // The drawing in a tab that holds the file or is reading it; null when none.
    VexlorDocument* DrawingOfFile(const QString& fileName) const;
    void ShowDrawing(VexlorDocument* drawing);
    // After a drawing's worker read its file: its views fitted to it, or, when the
    // file was not read, the person told why and the empty drawing's tab closed.
    void FileRead(VexlorDocument* drawing, bool read, const QString& error);
    // A view could not be made (no usable OpenGL): the person is told why, and the
    // drawing's tab closes unless it holds changes, which stay for SAVEAS.
    void ViewCannotShow(VexlorView* view, const QString& reason);
    // Takes the drawings' widgets out of the panes, so the panes never delete them.
    void ReleasePanes();
    // True when the drawings may go: each one without changes, saved, or its
    // changes discarded by the person. GUI thread.
    bool MayClose(const std::vector<VexlorDocument*>& drawings);

    QSplitter* splitter_ = nullptr;
    std::vector<std::unique_ptr<VexlorDocument>> drawings_;
    XMLMenuHost* views_ = nullptr;           // the menus and toolbars around viewsCtrl_
    VexlorViewsCtrl* viewsCtrl_ = nullptr;
    QWidget* commandPane_ = nullptr;
    StatusFrame* statusFrame_ = nullptr;
    // Embedded in the Layers toolbar, which lends it back when it is rebuilt.
    std::unique_ptr<QWidget> layerPane_;
    // Shown in layerPane_ while no view is active; made on the first view change.
    std::unique_ptr<LayersDrop> placeholder_;
    DraftingSettings settings_;
    // Set once the window stops its drawings' workers; no drawing is added then.
    bool closing_ = false;
    // The files being read, by the drawing reading each.
    // Prepares the first 3D view's graphics while the program starts.
    std::unique_ptr<GraphicWarmUp> warmUp_;
};
