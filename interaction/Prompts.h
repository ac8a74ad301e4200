#pragma once
// How an input request's prompt is shown at the command line.
#include <QString>
#include <QVariant>

class KeywordSet;

// Trims the prompt, drops one trailing ':', appends " (default)" unless the
// default is Null (invalid, or an empty text) and ends with " : ".
// "First point:" -> "First point : "; "Radius" with 12.5 -> "Radius (12.5) : ".
QString FormatPrompt(const QString& prompt, const QVariant& defaultValue = QVariant());

// The default as the prompt shows it; "" for Null.
QString DefaultText(const QVariant& defaultValue);

// Replaces every "[]" of the prompt by "[", the set's display and "]".
QString InsertKeywords(const QString& prompt, const KeywordSet& keywords);
