#pragma once
// Translation look-up for user-visible texts. A text may carry a context as
// "context\vtext"; only the text part is shown.
#include <QString>

void RegisterTranslation(const char* language, const char* source, const char* translated);
void SetTranslationLanguage(const QString& language);  // e.g. "de", "" for none
QString tr_(const char* text);
QString tr_(const QString& text);
