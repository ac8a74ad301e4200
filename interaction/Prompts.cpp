/*
 * Formats an input request's prompt for the command line. It trims the text, drops a trailing
 * colon, appends the default in parentheses, adds the closing " : ", and splices the keyword
 * display into "[]".
 */
#include "interaction/Prompts.h"

#include "interaction/KeywordSet.h"

namespace {
// Only space, tab, CR and LF count as blank; other Unicode spaces are kept.
bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

QString TrimRight(const QString& s)
{
    qsizetype end = s.size();
    while (end > 0 && IsBlank(s[end - 1]))
        --end;
    return s.left(end);
}

QString Trim(const QString& s)
{
    qsizetype begin = 0;
    while (begin < s.size() && IsBlank(s[begin]))
        ++begin;
    return TrimRight(s.mid(begin));
}
}  // namespace

QString DefaultText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Locale-free, and short enough for a prompt.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

QString FormatPrompt(const QString& prompt, const QVariant& defaultValue)
{
    // Example: "  Radius:" with 12.5 becomes "Radius", then "Radius (12.5)", then "Radius (12.5) :
    // ".
    QString text = Trim(prompt);
    if (text.endsWith(u':'))
        text = TrimRight(text.chopped(1));
    const QString def = DefaultText(defaultValue);
    // An empty text default, like a Null one, shows no parentheses.
    if (!def.isEmpty())
        text += QStringLiteral(" (") + def + u')';
    return text + QStringLiteral(" : ");
}

QString InsertKeywords(const QString& prompt, const KeywordSet& keywords)
{
    QString text = prompt;
    // The replace works on a copy, so the caller's prompt is unchanged.
    return text.replace(QStringLiteral("[]"), u'[' + keywords.GetDisplay() + u']');
}
