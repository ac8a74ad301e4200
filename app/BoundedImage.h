#pragma once
// Decoding images from files and bytes that come from outside (texture files a
// user picks, pictures carried in drawings or in the program) without letting a
// broken or hostile header make the program allocate gigabytes. Every image comes
// back in one format (ARGB32), so images compare equal exactly when their pixels do.
#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;

constexpr int MaxImageSide = 8192;
constexpr qint64 MaxImagePixels = qint64(32) * 1024 * 1024;

// A null image when the data is not an image any plug-in reads, or is larger than the bounds.
QImage ReadImageBounded(QIODevice& device);
QImage DecodeImageBounded(const QByteArray& bytes);
QImage ReadImageFileBounded(const QString& path);
