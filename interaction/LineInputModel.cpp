/*
 * Implements the command line's model. The log, prompt, field and history sit under logLock_, and
 * the submitted-line queue sits under queueLock_. Each mutator changes state inside a locked scope
 * and calls Changed only after the lock is released. InputKey dispatches keys to Submit, Cancel,
 * Undo, Older and Newer. These edit the field and log, then Post lines to the queue, which the
 * worker drains with GetLine.
 */
#include "interaction/LineInputModel.h"

#include "support/Translate.h"

namespace {
const QString kEsc = QStringLiteral("<ESC>");
const QString kCr = QStringLiteral("<CR>");
}  // namespace

void LineInputModel::Changed()
{
    // Called with no lock held: the callback may read back through the getters, and they lock
    // logLock_, which is a non-recursive std::mutex.
    if (WhenChange)
        WhenChange();
}

void LineInputModel::AddHistory(const QString& text)
{
    {
        std::lock_guard<std::mutex> g(logLock_);
        log_.append(text);
    }
    Changed();
}

// The caller holds logLock_. For example, prompt "Command: " and field "LINE" log "Command: LINE".
void LineInputModel::EchoLocked() { log_.append(prompt_ + field_); }

void LineInputModel::EchoInput()
{
    {
        std::lock_guard<std::mutex> g(logLock_);
        EchoLocked();
    }
    Changed();
}

QStringList LineInputModel::GetLog() const
{
    std::lock_guard<std::mutex> g(logLock_);
    return log_;
}

int LineInputModel::GetLogCount() const
{
    std::lock_guard<std::mutex> g(logLock_);
    return int(log_.size());
}

QStringList LineInputModel::GetLogFrom(int first) const
{
    std::lock_guard<std::mutex> g(logLock_);
    return first >= log_.size() ? QStringList() : log_.mid(first);
}

void LineInputModel::SetPrompt(const QString& text)
{
    {
        std::lock_guard<std::mutex> g(logLock_);
        prompt_ = text;
    }
    Changed();
}

void LineInputModel::SetPrompt(const QString& text, bool emptyEnterRepeats)
{
    {
        std::lock_guard<std::mutex> g(logLock_);
        prompt_ = text;
        emptyEnterRepeats_ = emptyEnterRepeats;
    }
    Changed();
}

QString LineInputModel::GetPrompt() const
{
    std::lock_guard<std::mutex> g(logLock_);
    return prompt_;
}

bool LineInputModel::GetEmptyEnterRepeats() const
{
    std::lock_guard<std::mutex> g(logLock_);
    return emptyEnterRepeats_;
}

void LineInputModel::PushPrompt()
{
    std::lock_guard<std::mutex> g(logLock_);
    // The two stacks are pushed and popped together, so they always have the same length.
    promptStack_.push_back(prompt_);
    repeatStack_.push_back(emptyEnterRepeats_);
}

void LineInputModel::PopPrompt()
{
    {
        std::lock_guard<std::mutex> g(logLock_);
        // Popping an empty stack changes nothing and sends no notice.
        if (promptStack_.empty())
            return;
        prompt_ = promptStack_.back();
        emptyEnterRepeats_ = repeatStack_.back();
        promptStack_.pop_back();
        repeatStack_.pop_back();
    }
    Changed();
}

QString LineInputModel::GetField() const
{
    std::lock_guard<std::mutex> g(logLock_);
    return field_;
}

void LineInputModel::SetField(const QString& text)
{
    {
        std::lock_guard<std::mutex> g(logLock_);
        // An unchanged text returns early, without a notice.
        if (field_ == text)
            return;
        field_ = text;
    }
    Changed();
}

void LineInputModel::Post(const QString& line)
{
    {
        std::lock_guard<std::mutex> g(queueLock_);
        queue_.push_back(line);
    }
    // WhenLine runs after the queue lock is released, on the posting thread.
    if (WhenLine)
        WhenLine(line);
}

QString LineInputModel::GetLine()
{
    std::lock_guard<std::mutex> g(queueLock_);
    if (queue_.empty())
        return QString();
    QString line = std::move(queue_.front());
    queue_.pop_front();
    return line;
}

bool LineInputModel::HasInput() const
{
    std::lock_guard<std::mutex> g(queueLock_);
    return !queue_.empty();
}

void LineInputModel::ClearInput()
{
    std::lock_guard<std::mutex> g(queueLock_);
    queue_.clear();
}

void LineInputModel::AddCommandHistory(const QString& name)
{
    std::lock_guard<std::mutex> g(logLock_);
    commandHistory_.append(name);
}

QStringList LineInputModel::GetCommandHistory() const
{
    std::lock_guard<std::mutex> g(logLock_);
    return commandHistory_;
}

bool LineInputModel::InputKey(int key, int /*count*/)
{
    switch (key) {
    case LineKeyEnter:
    case LineKeySpace:
        Submit();
        return true;
    case LineKeyEscape:
        Cancel();
        return true;
    case LineKeyUp:
        Older();
        return true;
    case LineKeyDown:
        Newer();
        return true;
    case LineKeyCtrlZ:
        Undo();
        return true;
    default:
        return false;
    }
}

void LineInputModel::Submit()
{
    QString line;
    {
        std::lock_guard<std::mutex> g(logLock_);
        // An empty Enter repeats the last command only where the prompt allows it
        // (the idle "Command>" prompt); input requests switch it off.
        if (field_.isEmpty() && emptyEnterRepeats_ && !commandHistory_.isEmpty())
            field_ = commandHistory_.last();
        // An empty field is not echoed, but an empty line is still posted below.
        if (!field_.isEmpty())
            EchoLocked();
        historyIndex_ = -1;
        line = field_;
        field_.clear();
    }
    Changed();
    // Posted outside logLock_, so the queue lock is never taken while the log lock is held.
    Post(line);
}

void LineInputModel::Cancel()
{
    {
        std::lock_guard<std::mutex> g(logLock_);
        log_.append(field_ + tr_("*CANCEL*"));
        field_.clear();
        historyIndex_ = -1;
    }
    Changed();
    // Lines still queued are dropped first, so "<ESC>" is the next line the worker reads.
    ClearInput();
    Post(kEsc);
}

void LineInputModel::Undo()
{
    // The worker looks the line up as a command name, so it must be the
    // untranslated "UNDO" whatever the language.
    const QString undo = QStringLiteral("UNDO");
    {
        std::lock_guard<std::mutex> g(logLock_);
        field_ = undo;
        EchoLocked();
        historyIndex_ = -1;
        field_.clear();
    }
    Changed();
    // "<ESC>" goes first, then "UNDO", so a command waiting for input is ended before "UNDO"
    // arrives.
    Post(kEsc);
    Post(undo);
}

void LineInputModel::Older()
{
    {
        std::lock_guard<std::mutex> g(logLock_);
        // A walk starts past the newest entry. With history [A, B, C], Up shows C, then B, then A;
        // at index 0, a further Up changes nothing.
        if (historyIndex_ == -1)
            historyIndex_ = int(commandHistory_.size());
        if (historyIndex_ < 1)
            return;
        --historyIndex_;
        field_ = commandHistory_[historyIndex_];
    }
    Changed();
}

void LineInputModel::Newer()
{
    {
        std::lock_guard<std::mutex> g(logLock_);
        // Shows the entry at the index, then advances. With history [A, B, C] after two Ups (index
        // 1), Down shows B, then C; past the end it clears the field.
        if (historyIndex_ != -1 && historyIndex_ < commandHistory_.size()) {
            field_ = commandHistory_[historyIndex_];
            ++historyIndex_;
        } else {
            field_.clear();
        }
    }
    Changed();
}

void LineInputModel::SendMacro(const QString& macro)
{
    for (qsizetype at = 0; at < macro.size();) {
        // "<CR>" is tested before the blank and line-feed case, and "<ESC>" after it. For example,
        // "LINE<CR>" appends L, I, N and E, then submits "LINE".
        if (QStringView(macro).mid(at).startsWith(kCr)) {
            Submit();
            at += kCr.size();
        } else if (macro[at] == u'\n' || macro[at] == u' ') {
            Submit();
            ++at;
        } else if (QStringView(macro).mid(at).startsWith(kEsc)) {
            // Escape goes through InputKey to Cancel, which also empties the queue.
            Escape();
            at += kEsc.size();
        } else {
            {
                std::lock_guard<std::mutex> g(logLock_);
                field_ += macro[at];
            }
            // A notice follows each appended character.
            Changed();
            ++at;
        }
    }
}
