#pragma once
// Downloading a program file into its install folder. The signature is fetched
// first; the file goes to a temporary file beside its target while its SHA-256
// is taken, and only a file whose signature verifies is synced, made executable
// and renamed over the target, after which the version file is written. A
// failure at any step leaves the installed program as it was.
#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QUrl>

#include "updater/AppVersion.h"
#include "updater/InstallLayout.h"

class UpdaterUi;

struct DownloadRequest {
    QUrl program;
    QUrl signature;
    AppVersion version;
    QByteArray publicKey;
    QList<QSslCertificate> caCertificates;
    int timeoutMs = 1800000;
    qint64 maxBytes = 100000000;
};

// The progress display shows "Downloading application.... please wait" and can cancel.
bool DownloadProgram(const DownloadRequest& request, const InstallLayout& layout, UpdaterUi& ui);
