#pragma once
// Icons in the menu file: the image's bytes (a 25-byte header, then premultiplied
// B, G, R, A pixels row by row), gzip-compressed and written as "n:" followed by
// six-bit groups offset by 33. Reading is bounded: text that does not decode to
// a sane image gives an empty icon.
#include <QByteArray>
#include <QImage>
#include <QString>

// Largest icon accepted when reading, in pixels.
constexpr long long kMaxIconPixels = 1024LL * 1024LL;

QByteArray IconToBytes(const QImage& icon);
QImage IconFromBytes(const QByteArray& bytes);  // empty unless the layout is exact and in bounds

QByteArray EncodeBinaryText(const QByteArray& bytes);
// Text not in the "n:" form (or with too few characters) stands for its own bytes.
QByteArray DecodeBinaryText(const QByteArray& text);

QString EncodeIconText(const QImage& icon);
QImage DecodeIconText(const QByteArray& text);
