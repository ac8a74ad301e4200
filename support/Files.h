#pragma once
#include <optional>

#include <QByteArray>
#include <QString>

// Writes through a temporary file in the same folder and renames it over the
// target: a crash or a full disk never destroys the previous good copy.
bool WriteFileAtomically(const QString& path, const QByteArray& data);

// The whole file, or nothing when it cannot be read or exceeds maxBytes.
std::optional<QByteArray> ReadWholeFile(const QString& path, qint64 maxBytes = qint64(1) << 31);
