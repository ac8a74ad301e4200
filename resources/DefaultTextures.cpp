/*
 * Reads a JPEG from the compiled-in textures resource, registering that resource once per process
 * before the first lookup.
 */
#include "resources/DefaultTextures.h"

#include <QFile>

#include <mutex>

QByteArray DefaultTextureData(const QString& name)
{
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(textures); });
    QFile file(QStringLiteral(":/textures/%1.jpg").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
