#pragma once
// The values commands remember between runs ("CircleRadius" ...), kept in the
// drawing's settings object and saved with the drawing.
#include <QString>
#include <QVariant>

class VexlorDocument;

// The stored number under the key, read in a transaction that is aborted at once
// (which also empties the redo list). Null (an invalid QVariant) when absent, not
// a number or not finite, so a damaged file never offers NaN as a default.
QVariant ReadStoredNumber(VexlorDocument* doc, const QString& key);
