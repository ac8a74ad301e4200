#include "database/VexlorTexture.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include <atomic>

#include "support/AtomicFileWrite.h"
#include "support/Compression.h"
#include "support/XmlIO.h"

namespace {

// One format for comparing and storing: QImage::operator== also compares formats.
QImage normalised(const QImage& image)
{
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
}

QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, format))
        return {};
    return bytes;
}

}  // namespace

QString TextureFileFolder()
{
    // Unique names in a folder of our own: nothing another process made can be
    // overwritten or read back by mistake.
    static QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("dravon-textures-XXXXXX")));
    return folder.isValid() ? folder.path() : QString();
}

VexlorTexture::VexlorTexture(const VexlorTexture& other) : DbCloneable(other), Name(other.Name), image_(other.image_)
{
}

VexlorTexture::VexlorTexture(const QString& name, const QImage& image) : Name(name), image_(image) {}

void VexlorTexture::Assign(const VexlorTexture& other)
{
    image_ = other.image_;
    Name = other.Name;
    textureFile_.clear();
}

bool VexlorTexture::IsEqual(const VexlorTexture& other) const
{
    return Name == other.Name && normalised(image_) == normalised(other.image_);
}

VexlorTexture& VexlorTexture::SetImage(const QImage& image)
{
    image_ = image;
    textureFile_.clear();
    return *this;
}

QString VexlorTexture::GetTextureFile()
{
    if (!textureFile_.isEmpty())
        return textureFile_;
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".bmp");
    const QString folder = TextureFileFolder();
    if (folder.isEmpty()) {
        // Nowhere private to write: no file, so the kernel falls back as it does
        // for any missing file; the next call tries again.
        static std::atomic<bool> told{false};
        if (!told.exchange(true))
            qWarning("No folder for texture files");
        return {};
    }
    textureFile_ = QDir(folder).filePath(name);
    // RGB32 saves as a 24-bit bitmap whatever the source format was.
    const QByteArray bmp = encode(image_.isNull() ? QImage() : image_.convertToFormat(QImage::Format_RGB32), "BMP");
    if (bmp.isEmpty() || !WriteFileAtomically(textureFile_, bmp))
        qWarning() << "Cannot write texture file" << textureFile_;
    return textureFile_;
}

void VexlorTexture::Xmlize(XmlIO& io)
{
    VexlorDbObject::Xmlize(io);
    io("name", Name);
    if (io.IsStoring()) {
        QString pattern = QString::fromLatin1(ToBase64(encode(normalised(image_), "PNG")));
        io("pattern", pattern);
        return;
    }
    XmlIO c = io.Child("pattern");
    if (!c)
        return;
    image_ = QImage();
    textureFile_.clear();
    if (std::optional<QByteArray> bytes = FromBase64(c.GetText().toLatin1()); bytes && !bytes->isEmpty())
        image_.loadFromData(*bytes);  // any format the image plug-ins read; a failure leaves it empty
}
