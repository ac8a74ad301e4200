#pragma once
// What the commands print to a drawing's command-line log. Messages are
// translated by the caller (or printed as they stand where scripts match them).
#include <QString>

#include <initializer_list>

class VexlorDocument;

// Adds a line to the drawing's command-line log. Any thread.
void PrintMessage(VexlorDocument* doc, const QString& text);
// The text with its "%d" replaced by the count.
QString WithCount(const QString& text, int count);
// The text with each "%d" in turn replaced by the next count.
QString WithCounts(const QString& text, std::initializer_list<int> counts);
// The text with its "%f" replaced by the value as printf's "%f" writes it in the C locale.
QString WithNumber(const QString& text, double value);
