/*
 * Opens the soak socket after checking whatever file is at the path. It accepts only peers that
 * PeerIsUser passes for peerUid and answers each newline-ended request with one compact JSON line.
 * Requests that arrive before SetAnswer stay in the client's buffer, and SetAnswer serves every
 * connected client then. A client is dropped when its unread replies or its unfinished request
 * line pass their limits.
 */
#include "app/SoakSocket.h"

#include <QFile>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>

#include <cstdio>
#include <sys/stat.h>

#include "platform/UniqSocket.h"

namespace {

void Refuse(const QString& path, const char* why)
{
    std::fprintf(stderr, "dravon soak: not listening on %s: %s\n", qPrintable(path), why);
}

// Whether a program answers on the socket at `path`.
bool SomeoneListens(const QString& path)
{
    // Waits up to one second for the connection.
    QLocalSocket probe;
    probe.connectToServer(path);
    return probe.waitForConnected(1000);
}

}  // namespace

std::unique_ptr<SoakSocket> SoakSocket::Listen(const QString& path, uid_t peerUid)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // lstat does not follow a symbolic link, so a link at the path counts as something other than
    // a socket.
    if (::lstat(name.constData(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            Refuse(path, "something other than a socket is there");
            return nullptr;
        }
        if (st.st_uid != ::getuid()) {
            Refuse(path, "the socket there belongs to another user");
            return nullptr;
        }
        // A socket file that nobody answers on is stale; it is removed so that listen can bind the
        // path.
        if (SomeoneListens(path)) {
            Refuse(path, "another program listens there");
            return nullptr;
        }
        ::unlink(name.constData());
    }
    auto server = std::make_unique<QLocalServer>();
    if (!server->listen(path)) {
        std::fprintf(stderr, "dravon soak: cannot listen on %s: %s\n", qPrintable(path), qPrintable(server->errorString()));
        return nullptr;
    }
    // The constructor reparents the server onto the new object, which then owns it.
    return std::unique_ptr<SoakSocket>(new SoakSocket(server.release(), peerUid));
}

SoakSocket::SoakSocket(QLocalServer* server, uid_t peerUid) : server_(server), peerUid_(peerUid)
{
    server_->setParent(this);
    connect(server_, &QLocalServer::newConnection, this, &SoakSocket::Accept);
}

SoakSocket::~SoakSocket() = default;

void SoakSocket::SetAnswer(Answer answer)
{
    answer_ = std::move(answer);
    // Accepted clients are children of this object, so requests queued before the answer existed
    // are answered now.
    for (QLocalSocket* client : findChildren<QLocalSocket*>())
        Serve(*client);
}

void SoakSocket::Accept()
{
    while (QLocalSocket* client = server_->nextPendingConnection()) {
        // A refused client is aborted and deleted later, and the loop goes on draining the queue.
        if (!PeerIsUser(int(client->socketDescriptor()), peerUid_)) {
            std::fputs("dravon soak: refused a connection of another user\n", stderr);
            client->abort();
            client->deleteLater();
            continue;
        }
        client->setParent(this);
        // Qt stops reading from the socket when the buffer is full: a peer that
        // never ends its line fills it and is dropped below.
        client->setReadBufferSize(kRequestLimit);
        connect(client, &QLocalSocket::readyRead, this, [this, client] { Serve(*client); });
        // Deleting a client on disconnect takes it out of the children that SetAnswer walks.
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        Serve(*client);
    }
}

void SoakSocket::Serve(QLocalSocket& client)
{
    // Without an answer, lines stay buffered until SetAnswer serves them.
    if (!answer_ || client.state() != QLocalSocket::ConnectedState)
        return;
    while (client.canReadLine()) {
        // trimmed drops the newline and surrounding spaces, so "state\n" arrives as "state".
        const QByteArray request = client.readLine(kRequestLimit + 1).trimmed();
        client.write(QJsonDocument(answer_(request)).toJson(QJsonDocument::Compact) + '\n');
        // Replies pile up in the write buffer when the peer stops reading.
        if (client.bytesToWrite() > kUnreadLimit) {
            std::fputs("dravon soak: dropped a connection that does not read its replies\n", stderr);
            client.abort();
            return;
        }
    }
    // Every whole line has been served by now, so kRequestLimit bytes still buffered means no
    // newline came within the limit.
    if (client.bytesAvailable() >= kRequestLimit) {
        std::fputs("dravon soak: dropped a connection whose request line is too long\n", stderr);
        client.abort();
        return;
    }
    client.flush();
}
