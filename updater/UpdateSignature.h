#pragma once
// The signature that makes a downloaded program file installable: Ed25519 over
// the program name, the version text and the SHA-256 of the file, checked
// against the public key built into the program.
#include <QByteArray>
#include <QString>

// What is signed: name, a zero byte, version text, a zero byte, the 32-byte SHA-256.
QByteArray UpdateSignedMessage(const QString& name, const QString& version, const QByteArray& sha256);

// True only for a 64-byte signature by the 32-byte raw Ed25519 public key.
bool VerifyUpdateSignature(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature);

// The public key the program was built with (raw 32 bytes; empty when the build
// was given none, in which case nothing can be installed).
QByteArray BuiltInUpdateKey();
