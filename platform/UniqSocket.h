#pragma once
// The per-user local socket behind the single-instance guard: an AF_UNIX
// SOCK_SEQPACKET socket (message boundaries kept, like a message-mode pipe) at
// $XDG_RUNTIME_DIR/<name>.uniq, or in a 0700 per-user folder under the system's
// temporary folder when there is no usable runtime folder. Only peers running as
// the same user are talked to.
#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>
#include <unistd.h>

// A file descriptor closed with its owner.
class UniqFd {
public:
    UniqFd() = default;
    explicit UniqFd(int fd) : fd_(fd) {}
    ~UniqFd() { Reset(); }
    UniqFd(UniqFd&& o) noexcept : fd_(o.Release()) {}
    UniqFd& operator=(UniqFd&& o) noexcept;
    UniqFd(const UniqFd&) = delete;
    UniqFd& operator=(const UniqFd&) = delete;

    int Get() const { return fd_; }
    bool IsValid() const { return fd_ >= 0; }
    int Release();
    void Reset(int fd = -1);

private:
    int fd_ = -1;
};

// The folder for the socket: $XDG_RUNTIME_DIR when it is a folder of this user that
// nobody else may write, else <temp>/<name>-<uid> (made 0700 and checked with lstat).
// Empty when neither can be used.
QString UniqSocketFolder(const QString& name);

enum class UniqRole {
    Server,  // this process listens: the first instance
    Client,  // connected to the first instance
    Alone,   // no socket could be used: run as the first instance, without a listener
};

struct UniqEndpoint {
    UniqRole role = UniqRole::Alone;
    UniqFd fd;  // the listening socket (Server) or the connection (Client)
    QString path;
};

// Decides the role under a lock beside the socket, so that two launches never
// both listen: connect to a live first instance (up to `attempts` tries of
// `attemptMs` each while it is busy); a socket file nobody answers on is left by a
// dead process and is replaced; otherwise listen.
UniqEndpoint OpenUniqEndpoint(const QString& socketPath, int attempts = 10, int attemptMs = 500);

// Removes the listening socket's file (under the same lock) unless another process
// has taken the name since.
void RemoveUniqSocket(const QString& socketPath);

// Accepts one connection from the listening socket; an invalid descriptor when
// there is none or the peer runs as another user than `ownUid`. Reads time out
// after `timeoutMs`.
UniqFd AcceptUniqPeer(int listenFd, int timeoutMs, uid_t ownUid = ::getuid());

// Whether the process at the other end of a connected local socket runs as `uid`
// (as it was when it connected).
bool PeerIsUser(int fd, uid_t uid);

// One message: one packet. Sent with MSG_NOSIGNAL; false unless sent whole.
bool SendUniqMessage(int fd, const QByteArray& message);
// The next message; nothing at a disconnect, an error, a time-out or a message
// longer than maxBytes (which is dropped).
std::optional<QByteArray> ReceiveUniqMessage(int fd, int maxBytes);
