/*
 * Decodes images from a device, a byte array or a file, and returns a null image on any failure.
 * The byte and file forms only wrap their input in a device and pass it to ReadImageBounded. That
 * function checks the size the header declares against MaxImageSide and MaxImagePixels before any
 * pixel is read.
 */
#include "app/BoundedImage.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

QImage ReadImageBounded(QIODevice& device)
{
    QImageReader reader(&device);
    // The header's size first: a huge picture is refused before any pixel is allocated.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxImageSide || size.height() > MaxImageSide ||
        qint64(size.width()) * size.height() > MaxImagePixels)
        return QImage();
    // At four bytes a pixel, the pixel bound gives 33554432 × 4 / 1048576 = 128, plus one makes
    // 129 megabytes. The reader applies this cap itself while it decodes.
    reader.setAllocationLimit(int(MaxImagePixels * 4 / (1024 * 1024)) + 1);  // in megabytes
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage DecodeImageBounded(const QByteArray& bytes)
{
    // QBuffer takes a non-const array. The copy shares the bytes under Qt's implicit sharing, and
    // the buffer is only opened for reading.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    return ReadImageBounded(buffer);
}

QImage ReadImageFileBounded(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    return ReadImageBounded(file);
}
