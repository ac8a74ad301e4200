#pragma once
// A named image that materials lay on shapes. The kernel's textured shading
// reads images from files, so each version of a texture writes its image once
// to a bitmap file of its own.
#include <QImage>

#include "database/VexlorDbObject.h"

class VexlorTexture : public DbCloneable<VexlorTexture, VexlorDbObject> {
public:
    VexlorTexture() = default;
    // A copy has no file yet: a changed image must not reuse the old one.
    VexlorTexture(const VexlorTexture& other);
    VexlorTexture(const QString& name, const QImage& image);

    bool IsTexture() const override { return true; }
    QString GetName() const override { return Name; }
    // `pattern` is Base64 of a 32-bit PNG; text that is not Base64 or not an
    // image reads as an empty image.
    void Xmlize(XmlIO& io) override;

    // Image and name of another texture; the file is made again on demand.
    void Assign(const VexlorTexture& other);
    // Names equal and images equal pixel for pixel, whatever their formats.
    bool IsEqual(const VexlorTexture& other) const;

    const QImage& GetImage() const { return image_; }
    VexlorTexture& SetImage(const QImage& image);

    // The path of a 24-bit BMP file holding the image, written on the first call
    // into this process's private temporary folder. A file that cannot be written
    // leaves the path stored all the same; without a private folder the path is
    // empty and nothing is stored.
    QString GetTextureFile();

    QString Name;

private:
    QImage image_;
    QString textureFile_;
};

// The folder the texture files go to: made on first use, private to this
// process, removed when it ends. Empty when it cannot be made.
QString TextureFileFolder();
