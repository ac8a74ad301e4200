/*
 * Formats command messages by putting numbers in place of "%d" and "%f", and appends lines to the
 * document's line-input history.
 */
#include "commands/CommandLog.h"

#include "interaction/VexlorDocument.h"

void PrintMessage(VexlorDocument* doc, const QString& text)
{
    doc->GetLineInput().Model().AddHistory(text);
}

QString WithCount(const QString& text, int count)
{
    // QString::replace swaps every "%d", so "%d of %d" with 3 becomes "3 of 3".
    return QString(text).replace(QStringLiteral("%d"), QString::number(count));
}

QString WithCounts(const QString& text, std::initializer_list<int> counts)
{
    QString result = text;
    int from = 0;
    for (int count : counts) {
        const int at = result.indexOf(QStringLiteral("%d"), from);
        if (at < 0)
            break;
        const QString number = QString::number(count);
        result.replace(at, 2, number);
        // The search resumes after the inserted digits. For example, "%d/%d" with {12, 5} gives
        // "12/%d", then from=2 finds index 3 and gives "12/5". Extra counts are ignored; a missing
        // count leaves a "%d" in place.
        from = at + int(number.size());
    }
    return result;
}

QString WithNumber(const QString& text, double value)
{
    return QString(text).replace(QStringLiteral("%f"), QString::number(value, 'f', 6));
}
