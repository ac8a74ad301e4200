#pragma once
// gzip and Base64 as used inside drawing and menu files.
#include <optional>

#include <QByteArray>

QByteArray GzipCompress(const QByteArray& data);
// Nothing when the data is not gzip or would inflate beyond maxOutput bytes.
std::optional<QByteArray> GzipDecompress(const QByteArray& data, qsizetype maxOutput = qsizetype(1) << 30);

QByteArray ToBase64(const QByteArray& data);  // standard alphabet, no line breaks
// Nothing when the text holds characters outside the Base64 alphabet.
std::optional<QByteArray> FromBase64(const QByteArray& text);
