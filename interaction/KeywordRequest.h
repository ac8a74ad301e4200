#pragma once
// The keyword-only input request of a drawing: asks at the command line until
// the user types one of the keywords, an empty line or Esc. Runs on the
// drawing's worker thread.
#include <QString>

#include "interaction/InputResult.h"

class LineInputModel;
class ThreadQueue;

// Value with the keyword's index and lower-case text, Empty for an empty line
// when the default is empty, Cancelled for Esc or a stop request. An empty line takes the
// default; unknown words print "*Invalid input*", ambiguous ones the candidates,
// and the request asks again. The prompt's "[]" shows the keywords.
InputResult RequestKeyword(ThreadQueue& worker, LineInputModel& line, const QString& prompt, const QString& keywords,
                           const QString& defaultKeyword, int& index, QString& keyword);
