#pragma once
// The soak driver's local socket: a request line in, one JSON line back. Test
// machinery, but a socket all the same: only peers running as this user are
// served, a name that holds anything but a socket of this user is left alone, and
// what it keeps for a peer is bounded.
#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <sys/types.h>
#include <unistd.h>

class QLocalServer;
class QLocalSocket;

class SoakSocket : public QObject {
public:
    using Answer = std::function<QJsonObject(const QByteArray& request)>;

    // A request line longer than this ends the connection.
    static constexpr qint64 kRequestLimit = 4096;
    // So do replies a peer leaves unread beyond this.
    static constexpr qint64 kUnreadLimit = 16 << 20;

    // Listens at `path` for peers running as `peerUid`. Null, with the reason on
    // standard error, when the path names something other than a socket of this
    // user, a program listens there, or listening fails. A socket of this user
    // that nobody listens on (left by a killed run) is replaced.
    static std::unique_ptr<SoakSocket> Listen(const QString& path, uid_t peerUid = ::getuid());
    ~SoakSocket() override;

    // Requests wait until there is an answer to give; set, it answers them.
    void SetAnswer(Answer answer);

private:
    SoakSocket(QLocalServer* server, uid_t peerUid);
    void Accept();
    void Serve(QLocalSocket& client);

    QLocalServer* server_;
    uid_t peerUid_;
    Answer answer_;
};
