#pragma once
#include <optional>

#include <QByteArray>
#include <QString>

// A descriptor of the file opened for reading by the name's own bytes (see
// FileNames.h), and its size; -1 when it cannot be opened or is a folder. The
// caller closes it.
int OpenFileForReading(const QString& path, qint64& size);

// The whole file, or nothing when it cannot be read or exceeds maxBytes.
std::optional<QByteArray> ReadWholeFile(const QString& path, qint64 maxBytes = qint64(1) << 31);
