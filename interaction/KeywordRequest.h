#pragma once
// The keyword-only input request of a drawing: asks at the command line until
// the user types one of the keywords, an empty line or Esc. Runs on the
// drawing's worker thread.
#include <QString>

class LineInputModel;
class ThreadQueue;

// 1 with the keyword's index and lower-case text, 0 for an empty line when the
// default is empty, -1 for Esc or a stop request. An empty line takes the
// default; unknown words print "*Invalid input*", ambiguous ones the candidates,
// and the request asks again. The prompt's "[]" shows the keywords.
int RequestKeyword(ThreadQueue& worker, LineInputModel& line, const QString& prompt, const QString& keywords,
                   const QString& defaultKeyword, int& index, QString& keyword);
