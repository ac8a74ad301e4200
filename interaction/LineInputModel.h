#pragma once
// Everything a drawing's command line knows, apart from its widgets: the log,
// the prompt with its stack, the input field's text, the command history with
// the Up/Down walk, and the queue of submitted lines the worker reads. Thread
// safe: the worker prints and prompts while the GUI thread handles keys.
//
// Two locks: the log lock over everything but the queue, and the queue lock,
// which is always the innermost one. No callback runs under either.
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// The key codes the command line reacts to.
enum LineKey : int {
    LineKeyEnter = 13,
    LineKeySpace = 32,
    LineKeyEscape = 0x1001B,
    LineKeyUp = 0x10026,
    LineKeyDown = 0x10028,
    LineKeyCtrlZ = 0x3005A,
};

class LineInputModel {
public:
    // Log: every message starts a new line. Any thread.
    void AddHistory(const QString& text);
    // Logs the prompt directly followed by the input field's text.
    void EchoInput();
    QStringList GetLog() const;
    int GetLogCount() const;
    QStringList GetLogFrom(int first) const;

    // Prompt. Any thread. The one-argument form keeps the Enter-repeat flag.
    void SetPrompt(const QString& text);
    void SetPrompt(const QString& text, bool emptyEnterRepeats);
    QString GetPrompt() const;
    bool GetEmptyEnterRepeats() const;
    // Saves / restores the prompt together with the Enter-repeat flag (LIFO).
    void PushPrompt();
    void PopPrompt();

    // The input field's text, as the widget mirrors it.
    QString GetField() const;
    void SetField(const QString& text);

    // Submitted lines, first in first out; WhenLine fires after each Post.
    void Post(const QString& line);
    QString GetLine();  // "" when none waits
    bool HasInput() const;
    void ClearInput();

    // Names of commands that succeeded, oldest first.
    void AddCommandHistory(const QString& name);
    QStringList GetCommandHistory() const;

    // Enter and Space submit, Esc cancels, Up/Down walk the command history,
    // Ctrl+Z submits "<ESC>" and "UNDO". True when the key was consumed.
    bool InputKey(int key, int count = 1);
    void Escape() { InputKey(LineKeyEscape); }
    // Types a macro: "<CR>", a line feed and a blank act as Enter, "<ESC>" as
    // Esc, anything else is appended to the input field.
    void SendMacro(const QString& macro);

    std::function<void(const QString&)> WhenLine;
    // After the log, the prompt or the field changed; on the changing thread.
    std::function<void()> WhenChange;

private:
    void Submit();
    void Cancel();
    void Undo();
    void Older();
    void Newer();
    void EchoLocked();
    void Changed();

    mutable std::mutex logLock_;
    QStringList log_;
    QString prompt_;
    std::vector<QString> promptStack_;
    std::vector<bool> repeatStack_;
    bool emptyEnterRepeats_ = true;
    QStringList commandHistory_;
    int historyIndex_ = -1;  // position of the Up/Down walk; -1 = not walking
    QString field_;

    mutable std::mutex queueLock_;
    std::deque<QString> queue_;
};
