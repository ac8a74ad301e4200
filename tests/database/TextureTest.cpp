/*
 * Checks VexlorTexture. Its image is written to a 24-bit BMP in a private folder once per version,
 * and a copy, a new image, an assignment or a transaction's working copy each get a new file.
 * Equality compares names and pixels. In the drawing file the image is stored as Base64 PNG inside
 * a pattern element; any image format reads back, and a pattern that cannot be read leaves an
 * empty image while the name still loads.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>
#include <zlib.h>

#include "database/VexlorDatabase.h"
#include "database/VexlorTexture.h"
#include "database/VexlorTransaction.h"
#include "support/Compression.h"
#include "support/XmlIO.h"

namespace {

// A 5 by 3 picture that alternates two opaque colours by the parity of x + y, so converting
// between formats loses nothing.
QImage checker(QImage::Format format = QImage::Format_ARGB32)
{
    QImage i(5, 3, format);
    for (int y = 0; y < i.height(); ++y)
        for (int x = 0; x < i.width(); ++x)
            i.setPixelColor(x, y, (x + y) % 2 ? QColor(200, 30, 10) : QColor(10, 60, 250));
    return i;
}

// Returns an empty array when the file cannot be opened, which bmpBitsPerPixel then reports as -1.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads the bit-count field of a BMP at byte 28, which is the 14-byte file header plus 14 bytes
// into the info header, stored little-endian. Returns -1 when the data is too short or lacks the
// BM mark.
int bmpBitsPerPixel(const QByteArray& bmp)
{
    if (bmp.size() < 30 || !bmp.startsWith("BM"))
        return -1;
    return qFromLittleEndian<quint16>(bmp.constData() + 28);
}

TEST(Texture, DefaultsAndCopiesStartWithoutAFile)
{
    VexlorTexture empty;
    EXPECT_TRUE(empty.IsTexture());
    EXPECT_TRUE(empty.GetImage().isNull());
    EXPECT_EQ(empty.GetName(), "");

    VexlorTexture t("Wood", checker());
    const QString file = t.GetTextureFile();
    // The copy compares equal to the original, yet gets its own file path.
    VexlorTexture copy(t);
    EXPECT_EQ(copy.Name, "Wood");
    EXPECT_TRUE(copy.IsEqual(t));
    EXPECT_NE(copy.GetTextureFile(), file);
}

TEST(Texture, TheFileIsWrittenOncePerVersionIntoAPrivateFolder)
{
    VexlorTexture t("Wood", checker());
    const QString file = t.GetTextureFile();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(file.endsWith(".bmp"));

    const QString folder = TextureFileFolder();
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(folder).absolutePath());
    EXPECT_NE(QDir(folder).absolutePath(), QDir(QDir::tempPath()).absolutePath());
    const QFile::Permissions perms = QFileInfo(folder).permissions();
    // The folder allows no writing by group or others and no reading by others.
    EXPECT_FALSE(perms & (QFile::WriteGroup | QFile::WriteOther | QFile::ReadOther));

    const QByteArray bmp = bytesOf(file);
    // The file is 24-bit even from an ARGB32 source; the checker is opaque, so reading it back and
    // converting gives the same pixels.
    EXPECT_EQ(bmpBitsPerPixel(bmp), 24);
    QImage back;
    ASSERT_TRUE(back.loadFromData(bmp, "BMP"));
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), checker());

    // A second call reuses the file without writing it again.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(t.GetTextureFile(), file);
    EXPECT_FALSE(QFile::exists(file));
}

TEST(Texture, EveryImageFormatGivesA24BitBitmap)
{
    for (QImage::Format f : {QImage::Format_ARGB32, QImage::Format_RGB32, QImage::Format_RGB888,
                             QImage::Format_Grayscale8, QImage::Format_Indexed8, QImage::Format_Mono}) {
        // Every format, down to 1-bit Mono, is converted from the same checker and still written
        // at 24 bits per pixel.
        VexlorTexture t("T", checker(QImage::Format_ARGB32).convertToFormat(f));
        EXPECT_EQ(bmpBitsPerPixel(bytesOf(t.GetTextureFile())), 24) << int(f);
    }
}

TEST(Texture, ANewImageOrAssignmentGetsANewFile)
{
    VexlorTexture t("Wood", checker());
    const QString first = t.GetTextureFile();
    t.SetImage(checker(QImage::Format_RGB32).mirrored());
    const QString second = t.GetTextureFile();
    EXPECT_NE(second, first);
    t.Assign(VexlorTexture("Stone", checker()));
    EXPECT_EQ(t.Name, "Stone");
    const QString third = t.GetTextureFile();
    EXPECT_NE(third, second);
    // Older files are not removed when a texture moves to a new one.
    EXPECT_TRUE(QFile::exists(first) && QFile::exists(second) && QFile::exists(third));
}

TEST(Texture, AnEmptyImageKeepsItsPathWithoutAFile)
{
    VexlorTexture t;
    // With no image a path is still assigned and kept on later calls, but no file is written.
    const QString file = t.GetTextureFile();
    EXPECT_FALSE(file.isEmpty());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(t.GetTextureFile(), file);
}

TEST(Texture, ATransactionsWorkingCopyIsANewVersion)
{
    VexlorDatabase db;
    VexlorTransaction* t = db.StartTransaction();
    const int id = t->Add(std::make_unique<VexlorTexture>("Wood", checker()));
    ASSERT_TRUE(t->Commit());
    auto* stored = static_cast<VexlorTexture*>(db.GetObjectPtr(id));
    const QString file = stored->GetTextureFile();

    t = db.StartTransaction();
    // GetWriteAs hands back the transaction's working copy. Its new image gets a new path, and the
    // commit puts that path into the store.
    VexlorTexture* w = t->GetWriteAs<VexlorTexture>(id);
    w->SetImage(checker().mirrored(true, false));
    const QString changed = w->GetTextureFile();
    ASSERT_TRUE(t->Commit());
    EXPECT_NE(changed, file);
    EXPECT_EQ(static_cast<VexlorTexture*>(db.GetObjectPtr(id))->GetTextureFile(), changed);
}

TEST(Texture, EqualityComparesNamesAndPixelsNotFormats)
{
    VexlorTexture a("Wood", checker(QImage::Format_ARGB32));
    VexlorTexture b("Wood", checker(QImage::Format_RGB32));
    // ARGB32 and RGB32 copies of the same opaque pixels compare equal. The name comparison is
    // case-sensitive, one changed pixel breaks equality, and an empty image never equals a real
    // one, even under the same empty name.
    EXPECT_TRUE(a.IsEqual(b));
    b.Name = "wood";
    EXPECT_FALSE(a.IsEqual(b));
    QImage changed = checker();
    changed.setPixelColor(4, 2, Qt::white);
    EXPECT_FALSE(a.IsEqual(VexlorTexture("Wood", changed)));
    EXPECT_TRUE(VexlorTexture().IsEqual(VexlorTexture()));
    EXPECT_FALSE(VexlorTexture().IsEqual(VexlorTexture("", checker())));
}

// ---- drawing file

QByteArray store(VexlorTexture& t)
{
    return StoreAsXml("VexlorTexture", [&](XmlIO& io) { t.Xmlize(io); }, false);
}

bool load(const QByteArray& text, VexlorTexture& t)
{
    return LoadFromXml(text, "VexlorTexture", [&](XmlIO& io) { t.Xmlize(io); });
}

QByteArray patternOf(const QByteArray& xml)
{
    // 9 is the length of "<pattern>". With the tag at 20, the text starts at 29 and runs up to the
    // closing tag; an empty pattern gives length 0.
    const qsizetype start = xml.indexOf("<pattern>") + 9;
    return xml.mid(start, xml.indexOf("</pattern>") - start);
}

TEST(TextureFile, RoundTripKeepsNameAndPixelsAsA32BitPng)
{
    QImage translucent = checker();
    translucent.setPixelColor(0, 0, QColor(1, 2, 3, 100));
    // The pixel with alpha 100 forces an alpha channel into the PNG, and the name's & and < must
    // survive XML escaping.
    VexlorTexture t("Oak & <ash>", translucent);
    t.SetHandle(12);
    const QByteArray text = store(t);
    EXPECT_LT(text.indexOf("<name>"), text.indexOf("<pattern>"));

    std::optional<QByteArray> png = FromBase64(patternOf(text));
    ASSERT_TRUE(png && png->startsWith("\x89PNG"));
    ASSERT_GT(png->size(), 26);
    EXPECT_EQ(int(png->at(24)), 8);  // bit depth
    EXPECT_EQ(int(png->at(25)), 6);  // colour type: RGBA

    VexlorTexture back;
    ASSERT_TRUE(load(text, back));
    EXPECT_TRUE(back.IsEqual(t));
    EXPECT_EQ(back.GetHandle(), 12);
    EXPECT_EQ(store(back), text);
}

TEST(TextureFile, AnEmptyImageWritesAnEmptyPattern)
{
    VexlorTexture t("Blank", QImage());
    const QByteArray text = store(t);
    EXPECT_TRUE(patternOf(text).isEmpty());
    // The target starts with a name and an image, so the test can see the load replace both.
    VexlorTexture back("x", checker());
    ASSERT_TRUE(load(text, back));
    EXPECT_TRUE(back.GetImage().isNull());
    EXPECT_EQ(back.Name, "Blank");
}

TEST(TextureFile, AnyReadableImageFormatIsAccepted)
{
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(checker().save(&buffer, "BMP"));
    VexlorTexture t;
    // A BMP pattern loads too, so reading is not limited to PNG.
    const QByteArray text = "<VexlorTexture><name>B</name><pattern>" + ToBase64(bmp) + "</pattern></VexlorTexture>";
    ASSERT_TRUE(load(text, t));
    EXPECT_EQ(t.GetImage().size(), QSize(5, 3));
}

TEST(TextureFile, AHostilePatternGivesAnEmptyImage)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(checker().save(&buffer, "PNG"));
    // A PNG header that claims a huge picture.
    QByteArray huge = png;
    // The PNG IHDR chunk holds the width at byte 16 and the height at 20, big-endian. The CRC over
    // the chunk type and its 13 data bytes, starting at byte 12, is rewritten at byte 29, so only
    // the claimed size of 200000 by 200000 is wrong.
    qToBigEndian<quint32>(200000, huge.data() + 16);
    qToBigEndian<quint32>(200000, huge.data() + 20);
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(huge.constData() + 12), 17)),
                          huge.data() + 29);

    const QByteArray patterns[] = {
        "not Base64 at all!",
        "====",
        ToBase64("just some text"),
        ToBase64(png.left(png.size() / 2)),  // truncated PNG
        ToBase64(huge),
        ToBase64(QByteArray(4096, '\0')),
        "\xc3\xa9\xc3\xa9",
    };
    for (const QByteArray& pattern : patterns) {
        VexlorTexture t("before", checker());
        const QByteArray text = "<VexlorTexture><name>N</name><pattern>" + pattern + "</pattern></VexlorTexture>";
        // Each bad pattern still loads and takes the name, but leaves the image empty.
        ASSERT_TRUE(load(text, t)) << pattern.constData();
        EXPECT_TRUE(t.GetImage().isNull()) << pattern.constData();
        EXPECT_EQ(t.Name, "N");
    }
}

}  // namespace
