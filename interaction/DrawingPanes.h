#pragma once
// The widgets an open drawing shows beside its views: the command line, the status
// pane with its progress bar, and the layer drop-down. They are made and destroyed
// here; the owner's window only lays them out (and must destroy the drawing before
// it destroys those layouts' widgets).
//
// Threads: the widgets belong to the GUI thread, which makes and destroys this.
// The progress calls may come from any thread: Begin and End wait for the GUI
// thread; Step, called inside the database's work, posts to it. The progress
// state is two atomics, so no lock guards anything here.
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>

#include "interaction/LayersDrop.h"
#include "interaction/LineInput.h"

class QKeyEvent;
class QProgressBar;
class QStatusBar;
class QWidget;

class DrawingPanes {
public:
    DrawingPanes();
    ~DrawingPanes();
    DrawingPanes(const DrawingPanes&) = delete;
    DrawingPanes& operator=(const DrawingPanes&) = delete;

    LineInput& Line() { return *lineInput_; }
    LayersDrop& LayersDropDown() { return *layersDrop_; }
    QWidget* StatusPane() const { return statusPane_.get(); }
    QStatusBar* StatusBar() const { return statusBar_; }

    // ---- the status-bar progress indicator
    // Any thread; on the GUI thread the bar is painted before this returns.
    void BeginProgress(const QString& text);
    // GUI thread: the indicator shown at once, no events handled; for work handed
    // to the worker, which then need not wait for the GUI thread to show it.
    void ShowProgress(const QString& text);
    // Any thread; does nothing without an indicator.
    void StepProgress(int current, int total);
    // Any thread.
    void EndProgress();

    // ---- the command line. GUI thread.
    // Gives it the keyboard (and its window) when it is shown.
    void FocusCommandLine();
    // A key typed in a view, with the focus, so the keys that follow edit the field.
    void ForwardKey(QKeyEvent& event);

private:
    // Checked by the steps posted to the GUI thread; false once destruction began.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<LineInput> lineInput_;
    std::unique_ptr<QWidget> statusPane_;
    QStatusBar* statusBar_ = nullptr;  // a child of the status pane
    QPointer<QProgressBar> progress_;
    std::atomic<bool> progressShown_{false};
    // When the bar last moved (steady clock, ns): steps closer than a frame apart are dropped.
    std::atomic<long long> progressStepAt_{0};
    std::unique_ptr<LayersDrop> layersDrop_;
};
