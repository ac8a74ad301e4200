#pragma once
// File names as the file system holds them: bytes, which need not be UTF-8. A
// name taken from the command line, the environment or another process becomes a
// QString that keeps every byte: valid UTF-8 decodes as usual, and each byte that
// is not part of valid UTF-8 becomes one of the lone surrogates U+DC80..U+DCFF,
// which decoding UTF-8 never yields. FileNameToBytes gives back exactly the bytes
// read; for a name that is valid UTF-8 both equal QFile's own conversions.
#include <QByteArray>
#include <QString>
#include <QStringList>

QString FileNameFromBytes(const QByteArray& bytes);
QByteArray FileNameToBytes(const QString& name);

// The program's arguments after argv[0], byte for byte.
QStringList ArgumentsFromBytes(int argc, const char* const* argv);

// The name made absolute against the current folder and cleaned ("." and ".."
// resolved as text), without turning its bytes into anything else.
QString AbsoluteFileName(const QString& name);
// True when the name is a regular file (links followed).
bool IsRegularFile(const QString& name);
