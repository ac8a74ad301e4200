#pragma once
// Signs served program files with the test key under tests/fixtures/updater,
// which only the tests trust.
#include <QByteArray>
#include <QString>

QByteArray TestPublicKey();
// The 64-byte signature of (name, version, SHA-256 of program) by the test key.
QByteArray SignWithTestKey(const QString& name, const QString& version, const QByteArray& program);
