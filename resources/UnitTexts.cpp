#include "resources/UnitTexts.h"

#include <QFile>

// The resource initialiser is a global symbol, so it is called from the global namespace.
static QByteArray readUnitResource(const char* path)
{
    Q_INIT_RESOURCE(units);
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray UnitLexiconText()
{
    return readUnitResource(":/units/lex.dat");
}

QByteArray UnitDefinitionText()
{
    return readUnitResource(":/units/units.dat");
}
