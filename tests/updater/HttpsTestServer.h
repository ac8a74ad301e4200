#pragma once
// An HTTPS server on 127.0.0.1 (port chosen by the system) for the updater's
// tests. It presents the test certificate under tests/fixtures/updater, which
// only a client trusting the test authority (TestAuthority()) accepts, answers
// the paths it was given and counts every connection, plain or secure.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTcpServer>

QString UpdaterFixture(const QString& name);
QList<QSslCertificate> TestAuthority();

class HttpsTestServer : public QTcpServer {
public:
    HttpsTestServer();

    // "https://127.0.0.1:<port>"
    QString BaseUrl() const;
    void Serve(const QString& path, const QByteArray& body, int status = 200);
    int Connections() const { return connections_; }
    QStringList RequestedPaths() const { return requested_; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Answer {
        int status;
        QByteArray body;
    };
    QMap<QString, Answer> answers_;
    QSslCertificate certificate_;
    QSslKey key_;
    int connections_ = 0;
    QStringList requested_;
};
