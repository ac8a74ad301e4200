/*
 * Performs one blocking HTTPS GET: the request is checked and sent, then a local event loop runs
 * while lambdas move each arrival into the body or sink and abort on size, cancel, deadline or
 * write failure, each setting its own flag. After the loop the remaining data is drained, and the
 * flags, the network error, the final scheme and the status pick the single error reported, in
 * that order.
 */
#include "updater/HttpsFetch.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

FetchResult HttpsGet(const QUrl& url, const FetchOptions& options)
{
    FetchResult result;
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        result.error = QStringLiteral("only https addresses are fetched");
        return result;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Redirects may move the request, never down to plain HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!options.caCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(options.caCertificates);  // these alone: the system's are not loaded
        request.setSslConfiguration(ssl);
    }
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    qint64 received = 0;
    bool tooBig = false;
    bool cancelled = false;
    bool timedOut = false;
    bool sinkFailed = false;
    // The limit is checked before the chunk is stored, so the chunk that crosses maxBytes is
    // neither kept nor written.
    auto drain = [&] {
        const QByteArray chunk = reply->readAll();
        received += chunk.size();
        if (received > options.maxBytes) {
            tooBig = true;
            reply->abort();
            return;
        }
        if (options.sink) {
            if (options.sink->write(chunk) != chunk.size()) {
                sinkFailed = true;
                reply->abort();
            }
        } else {
            result.body += chunk;
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, drain);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 done, qint64 total) {
        // Aborts early when the announced total already exceeds the limit, before that many bytes
        // arrive.
        if (done > options.maxBytes || total > options.maxBytes) {
            tooBig = true;
            reply->abort();
        } else if (options.progress && !options.progress(done, total)) {
            cancelled = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // The cancel function captures this frame's locals by reference; it is unbound after the loop
    // so the caller is not left holding it.
    if (options.bindCancel)
        options.bindCancel([&] {
            cancelled = true;
            reply->abort();
        });
    deadline.start(options.timeoutMs);
    // The loop runs only for a reply not yet finished; its finished signal then quits the loop.
    if (!reply->isFinished())
        loop.exec();
    deadline.stop();
    if (options.bindCancel)
        options.bindCancel(nullptr);
    // Collects bytes that arrived after the last readyRead, unless an abort already ended the
    // transfer.
    if (!tooBig && !cancelled && !timedOut && !sinkFailed)
        drain();

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The final URL after redirects; a chain ending outside https fails even with status 200.
    const bool secure = reply->url().scheme() == QLatin1String("https");
    if (tooBig)
        result.error = QStringLiteral("the answer is larger than allowed");
    else if (cancelled)
        result.error = QStringLiteral("cancelled");
    else if (timedOut)
        result.error = QStringLiteral("timed out");
    else if (sinkFailed)
        result.error = QStringLiteral("cannot write the download");
    else if (reply->error() != QNetworkReply::NoError)
        result.error = reply->errorString();
    else if (!secure)
        result.error = QStringLiteral("redirected away from https");
    else if (result.status != 200)
        result.error = QStringLiteral("status %1").arg(result.status);
    // A failed fetch returns no partial body.
    result.ok = result.error.isEmpty();
    if (!result.ok)
        result.body.clear();
    reply->deleteLater();
    return result;
}
