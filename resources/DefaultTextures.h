#pragma once
// The JPEG pictures of the default material library, carried in the program.
// resources/generator/MakeTextures.cpp draws them.
#include <QByteArray>
#include <QString>

// The JPEG data of the picture of that name ("Concrete-Dirty" ...); empty when there is none.
QByteArray DefaultTextureData(const QString& name);
