/*
 * Keeps one process-wide catalogue of translations per language under a mutex. RegisterTranslation
 * fills it, and tr_ reads it for the language chosen with SetTranslationLanguage.
 */
#include "support/Translate.h"

#include <QHash>
#include <mutex>

namespace {
struct Catalogue {
    std::mutex lock;
    QHash<QString, QHash<QString, QString>> byLanguage;  // language -> source -> text
    QString language;
};
Catalogue& catalogue()
{
    // Constructed on its first use, so calls made during other files' static initialisation find
    // it ready.
    static Catalogue c;
    return c;
}
QString stripContext(const QString& text)
{
    int v = text.indexOf(QChar('\v'));
    return v < 0 ? text : text.mid(v + 1);
}
}  // namespace

void RegisterTranslation(const char* language, const char* source, const char* translated)
{
    auto& c = catalogue();
    std::lock_guard<std::mutex> g(c.lock);
    c.byLanguage[QString::fromUtf8(language)][QString::fromUtf8(source)] = QString::fromUtf8(translated);
}

void SetTranslationLanguage(const QString& language)
{
    auto& c = catalogue();
    std::lock_guard<std::mutex> g(c.lock);
    c.language = language;
}

QString tr_(const QString& text)
{
    auto& c = catalogue();
    {
        std::lock_guard<std::mutex> g(c.lock);
        // Looks up the full source, context included. With no language or no entry, the text falls
        // through to the source with everything up to the first '\v' removed: "menu\vOpen" gives
        // "Open".
        if (!c.language.isEmpty()) {
            auto lang = c.byLanguage.constFind(c.language);
            if (lang != c.byLanguage.constEnd()) {
                auto t = lang->constFind(text);
                if (t != lang->constEnd())
                    return *t;
            }
        }
    }
    return stripContext(text);
}

QString tr_(const char* text) { return tr_(QString::fromUtf8(text)); }
