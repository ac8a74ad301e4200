/*
 * Runs a local HTTPS server for updater tests. It listens on localhost at a port the system picks
 * and answers each request with the status and body that Serve registered for its path, or 404. It
 * records the requested paths and counts connections. Its certificate and key, and the CA returned
 * by TestAuthority, come from files in the updater fixture folder.
 */
#include "HttpsTestServer.h"

#include <QFile>
#include <QSslSocket>

QString UpdaterFixture(const QString& name) { return qEnvironmentVariable("DRAVON_FIXTURES") + "/updater/" + name; }

namespace {

// A missing or unreadable fixture yields an empty QByteArray instead of an error.
QByteArray ReadFixture(const QString& name)
{
    QFile f(UpdaterFixture(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

QList<QSslCertificate> TestAuthority() { return QSslCertificate::fromData(ReadFixture("test-ca.pem")); }

HttpsTestServer::HttpsTestServer()
    : certificate_(ReadFixture("test-server.pem")), key_(ReadFixture("test-server.key"), QSsl::Ec)
{
    // Port 0 lets the system choose a free port, which BaseUrl reads back through serverPort.
    listen(QHostAddress::LocalHost, 0);
}

QString HttpsTestServer::BaseUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(serverPort()); }

// A second Serve for the same path replaces the earlier answer.
void HttpsTestServer::Serve(const QString& path, const QByteArray& body, int status) { answers_[path] = {status, body}; }

void HttpsTestServer::incomingConnection(qintptr descriptor)
{
    // Counted before setup, so a descriptor that fails to attach is counted too.
    ++connections_;
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(certificate_);
    socket->setPrivateKey(key_);
    // The buffer is shared with the lambda, so data from several readyRead signals on this socket
    // adds up until the header is complete.
    auto request = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::readyRead, socket, [this, socket, request] {
        *request += socket->readAll();
        const int end = request->indexOf("\r\n\r\n");
        // Waits for the blank line that ends the header; nothing after it is read.
        if (end < 0)
            return;
        // The path is the second word of the request line, so "GET /list.txt HTTP/1.1" gives
        // "/list.txt".
        const QList<QByteArray> line = request->left(request->indexOf("\r\n")).split(' ');
        const QString path = line.size() > 1 ? QString::fromUtf8(line[1]) : QString();
        requested_ << path;
        const Answer answer = answers_.value(path, Answer{404, "not here"});
        // Content-Length and Connection: close let the client read the whole body, after which the
        // server closes the socket.
        socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nContent-Length: " +
                      QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body);
        socket->disconnectFromHost();
        request->clear();
    });
    // The socket, a child of the server, deletes itself once disconnected.
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    // Any TLS error aborts the connection instead of continuing the handshake.
    connect(socket, &QSslSocket::sslErrors, socket, [socket] { socket->abort(); });
    socket->startServerEncryption();
}
