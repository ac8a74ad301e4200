/*
 * Asks at the command line for one of a comma-separated list of keywords, on the worker thread.
 * Each submitted line is matched against a KeywordSet until it names a keyword, is empty with no
 * default, or is Esc. PromptScope pushes the old prompt and pops it again on every return.
 */
#include "interaction/KeywordRequest.h"

#include "interaction/KeywordSet.h"
#include "interaction/LineInputModel.h"
#include "interaction/Prompts.h"
#include "interaction/ThreadQueue.h"
#include "support/Translate.h"

namespace {
// Restores the command line's prompt however the request ends.
struct PromptScope {
    explicit PromptScope(LineInputModel& line) : line(line) { line.PushPrompt(); }
    ~PromptScope() { line.PopPrompt(); }
    LineInputModel& line;
};
}  // namespace

InputResult RequestKeyword(ThreadQueue& worker, LineInputModel& line, const QString& prompt, const QString& keywords,
                           const QString& defaultKeyword, int& index, QString& keyword)
{
    KeywordSet set(keywords);
    PromptScope scope(line);
    line.SetPrompt(FormatPrompt(InsertKeywords(prompt, set), defaultKeyword), false);
    for (;;) {
        // Only a submitted line answers; other wake-ups (mouse moves) do not.
        while (!line.HasInput())
            if (!worker.Work())
                return InputResult::Cancelled;
        QString text = line.GetLine();
        // The empty-line test comes before the default is substituted, so an empty line returns
        // Empty only when there is no default.
        if (text.isEmpty() && defaultKeyword.isEmpty())
            return InputResult::Empty;
        if (text == QLatin1String("<ESC>"))
            return InputResult::Cancelled;
        if (text.isEmpty())
            text = defaultKeyword;
        // For example, with the keywords close and copy, "cl" gives close's index, "x" gives -1,
        // and "c" gives -2 with the message "CLose or COpy ?".
        const int found = set.Match(text);
        if (found >= 0) {
            index = found;
            keyword = set.GetKeyword(found);
            return InputResult::Value;
        }
        // The message is printed and the loop waits for the next line; the prompt stays as it was
        // set.
        line.AddHistory(found == -2 ? set.GetMessage() : tr_("*Invalid input*"));
    }
}
