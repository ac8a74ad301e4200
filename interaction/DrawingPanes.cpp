#include "interaction/DrawingPanes.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

#include "support/GuiThread.h"

DrawingPanes::DrawingPanes()
{
    lineInput_ = std::make_unique<LineInput>();
    statusPane_ = std::make_unique<QWidget>();
    statusPane_->setObjectName(QStringLiteral("StatusPane"));
    auto* paneLayout = new QVBoxLayout(statusPane_.get());
    paneLayout->setContentsMargins(0, 0, 0, 0);
    statusBar_ = new QStatusBar(statusPane_.get());
    paneLayout->addWidget(statusBar_);
    layersDrop_ = std::make_unique<LayersDrop>();
}

DrawingPanes::~DrawingPanes()
{
    *alive_ = false;
}

void DrawingPanes::BeginProgress(const QString& text)
{
    runOnGui([&] { ShowProgress(text); });
    if (IsGuiThread())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void DrawingPanes::ShowProgress(const QString& text)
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

void DrawingPanes::StepProgress(int current, int total)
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

void DrawingPanes::EndProgress()
{
    runOnGui([this] {
        progressShown_ = false;
        delete progress_;
    });
}

void DrawingPanes::FocusCommandLine()
{
    if (!lineInput_->isVisible())
        return;  // not the active drawing: its command line is not shown
    if (!lineInput_->isActiveWindow())
        lineInput_->activateWindow();
    lineInput_->setFocus(Qt::OtherFocusReason);
}

void DrawingPanes::ForwardKey(QKeyEvent& event)
{
    // The command line takes the focus with the key, so the keys that follow
    // (Delete among them) edit the field rather than the drawing.
    lineInput_->InputLine()->setFocus(Qt::OtherFocusReason);
    lineInput_->ForwardKey(event);
}
