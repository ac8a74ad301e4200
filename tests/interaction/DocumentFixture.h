#pragma once
// A drawing-level test bench: a real VexlorDocument with its worker, shown in a real
// view inside a views control (standing in for the main window), with its command
// line and layer drop-down in the same window. Tests type lines, click view pixels,
// wait for the worker to be idle and look at the log, the prompt, the database and
// the undo history. GUI tests run it under Xvfb; without a display the document
// works headless and no view is made.
#include <gtest/gtest.h>

#include <AIS_InteractiveObject.hxx>
#include <Image_PixMap.hxx>
#include <gp_Pnt.hxx>

#include <QColor>
#include <QPoint>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "common/ProgressWait.h"
#include "database/VexlorSurfaced.h"
#include "interaction/DraftingSettings.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorDocumentOwner.h"

class QWidget;
class VexlorView;
class VexlorViewsCtrl;

// The owner a drawing needs, without a main window.
class TestDocumentOwner : public VexlorDocumentOwner {
public:
    VexlorViewsCtrl* GetViewsCtrl() override { return views; }
    DraftingSettings& GetDraftingSettings() override { return settings; }
    void ShowContextMenu(const QPoint&) override { ++contextMenus; }
    bool NewDrawing() override { return false; }
    bool OpenDrawing() override { return false; }

    VexlorViewsCtrl* views = nullptr;
    DraftingSettings settings;
    int contextMenus = 0;
};

// A solid box entity, shown shaded.
class TestBox : public DbCloneable<TestBox, VexlorSurfaced> {
public:
    TestBox() = default;
    TestBox(const gp_Pnt& corner, double size);
};

using TestCommand = std::function<bool(VexlorDocument*)>;

// Registers a command under the name, or replaces the body of one registered
// before through this function (the registry itself keeps its first entry).
void RegisterTestCommand(const QString& name, TestCommand body);

class DocumentFixture : public testing::Test {
protected:
    static constexpr int kViewWidth = 640;
    static constexpr int kViewHeight = 400;

    void SetUp() override { OpenDocument(); }
    void TearDown() override;

    // A new drawing in a new window; with a display it gets one view, shown.
    void OpenDocument();
    // Destroys the drawing (which detaches its view), then the view's tab and the window.
    void CloseDocument();

    // ---- the command line
    // Types the text into the input field and presses Enter (a blank submits too).
    void Type(const QString& text);
    void PressKey(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void SendMacro(const QString& macro);
    // Submits a line as it is, blanks included.
    void Post(const QString& line);
    // Waits until every submitted line was taken and no command runs, or until
    // the prompt shows; either fails once the program has stopped working for
    // stalledMs (common/WorkerWait.h), however long its work takes.
    bool WaitIdle(int stalledMs = kStalledMs);
    bool WaitForPrompt(const QString& prompt, int stalledMs = kStalledMs);
    QStringList Log() const;
    QString LastLog() const;
    QString Prompt() const;
    QStringList CommandHistory() const;

    // ---- the view (null without a display)
    bool HasView() const { return view != nullptr; }
    // The physical pixel a model point is drawn at.
    QPoint PixelOf(const gp_Pnt& p) const;
    void Click(const QPoint& pixel, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier);
    void MoveMouse(const QPoint& pixel, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Turns the wheel by `notches` (up: towards the drawing) with the pointer at the pixel.
    void TurnWheel(const QPoint& pixel, int notches);
    // Whether the screen shows, within `radius` pixels of a view pixel, a colour
    // that `accepts` takes: what a person sees there now.
    bool ScreenShowsNear(const QPoint& pixel, int radius, const std::function<bool(const QColor&)>& accepts) const;
    // Whether the screen shows the hover's cyan within a few pixels of a view
    // pixel: waits for it to show (false when it does not within seconds).
    bool HoverOnScreen(const QPoint& pixel);
    // Whether the screen shows none there once the events so far are handled:
    // waits for one shown to go (false when it stays).
    bool NoHoverOnScreen(const QPoint& pixel);
    // Fits the drawing and redraws it into an image of the view's size.
    bool Screenshot(Image_PixMap& image);

    // ---- the drawing (GUI thread; each change is one committed transaction)
    VexlorDatabase& Db() { return doc->GetDatabase(); }
    int AddEntity(std::unique_ptr<VexlorEntity> entity, int layer = -1);
    int AddLayer(const QString& name);
    // Selects the entities' presentations in the context.
    void Select(const std::vector<int>& ids);
    int LayerOf(int id);
    QString CurrentLayerName();

    TestDocumentOwner owner;
    std::unique_ptr<QWidget> window;
    VexlorViewsCtrl* views = nullptr;
    std::unique_ptr<VexlorDocument> doc;
    VexlorView* view = nullptr;
};
