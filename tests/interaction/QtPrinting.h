#pragma once
// Lets GoogleTest print Qt strings and request results as text in failure messages.
#include <QString>

#include <ostream>

#include "interaction/InputResult.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline void PrintTo(InputResult r, std::ostream* os)
{
    static const char* const names[] = {"Retry", "Cancelled", "Empty", "Value", "Keyword"};
    *os << names[int(r) + 2];
}
