#pragma once
// One GET from the update server: HTTPS only, the server's certificate checked
// (never ignored), a total time limit and a size limit, and an optional cancel.
// Runs a local event loop on the calling thread until the transfer ends.
#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>

class QIODevice;

struct FetchOptions {
    int timeoutMs = 1000;          // the whole transfer, not just a quiet spell
    qint64 maxBytes = 1 << 20;     // more makes the transfer fail
    // The authorities to trust; empty: the system's.
    QList<QSslCertificate> caCertificates;
    // The body goes here as it arrives; when null it is kept in FetchResult::body.
    QIODevice* sink = nullptr;
    // Told of bytes received and the total (-1 unknown). Return false to cancel.
    std::function<bool(qint64 done, qint64 total)> progress;
    // Set before the transfer starts: calling it cancels the transfer.
    std::function<void(std::function<void()> cancel)> bindCancel;
};

struct FetchResult {
    bool ok = false;  // status 200, nothing aborted, no error, within the limits
    int status = 0;
    QByteArray body;  // when there was no sink
    QString error;
};

// Anything but an https URL fails without a request.
FetchResult HttpsGet(const QUrl& url, const FetchOptions& options);
