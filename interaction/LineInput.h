#pragma once
// A drawing's command line: the log, the prompt and the input field over a
// LineInputModel that holds all state. The worker thread may call the
// printing, prompting and queue functions; they change the model at once and
// bring the widgets up to date on the GUI thread.
#include <QPointer>
#include <QWidget>

#include <atomic>

#include "interaction/LineInputControls.h"
#include "interaction/LineInputModel.h"

class QKeyEvent;
class QLabel;

class LineInput : public QWidget {
    Q_OBJECT
public:
    explicit LineInput(QWidget* parent = nullptr);
    ~LineInput() override;

    LineInputModel& Model() { return model_; }
    const LineInputModel& Model() const { return model_; }

    // Any thread.
    void AddHistory(const QString& text) { model_.AddHistory(text); }
    void SetPrompt(const QString& text) { model_.SetPrompt(text); }
    void SetPrompt(const QString& text, bool emptyEnterRepeats) { model_.SetPrompt(text, emptyEnterRepeats); }
    void PushPrompt() { model_.PushPrompt(); }
    void PopPrompt() { model_.PopPrompt(); }
    void Post(const QString& line) { model_.Post(line); }
    QString GetLine() { return model_.GetLine(); }
    bool HasInput() const { return model_.HasInput(); }
    void ClearInput() { model_.ClearInput(); }
    void AddCommandHistory(const QString& name) { model_.AddCommandHistory(name); }
    void UpdatePromptLayout();

    // GUI thread.
    void EchoInput() { model_.EchoInput(); }
    bool InputKey(int key, int count = 1) { return model_.InputKey(key, count); }
    void Escape() { model_.Escape(); }
    void SendMacro(const QString& macro) { model_.SendMacro(macro); }
    // Hands a key the view did not use to the input field (gate first); true
    // when it was consumed.
    bool ForwardKey(const QKeyEvent& event);

    // Fired after each submitted line, on the submitting thread.
    void SetWhenLine(std::function<void(const QString&)> fn) { model_.WhenLine = std::move(fn); }

    History* LogView() const { return history_; }
    QLabel* PromptLabel() const { return prompt_; }
    EditString2* InputLine() const { return inputLine_; }

private:
    void ModelChanged();
    void Refresh();

    LineInputModel model_;
    History* history_;
    QLabel* prompt_;
    EditString2* inputLine_;
    int shownLogLines_ = 0;
    std::atomic<bool> refreshPending_{false};
    QPointer<LineInput> self_;
};
