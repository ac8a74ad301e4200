#pragma once
// The modelling kernel's unit lexicon and unit-definition table, carried in the
// program as the kernel's own resource files (Latin-1 text).
#include <QByteArray>

QByteArray UnitLexiconText();
QByteArray UnitDefinitionText();
