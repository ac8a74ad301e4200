/*
 * Implements the single-instance socket. OpenUniqEndpoint decides a path's role under an flock on
 * a side lock file: it first tries to connect as a client, then replaces a socket file left by a
 * dead process and listens as the server. UniqFd owns each descriptor, so every early return
 * closes it. The server then takes peers with AcceptUniqPeer, and both sides exchange one-packet
 * messages. RemoveUniqSocket unlinks the path under the same lock, and both ends check peer
 * credentials with SO_PEERCRED.
 */
#include "platform/UniqSocket.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

UniqFd& UniqFd::operator=(UniqFd&& o) noexcept
{
    if (this != &o)
        Reset(o.Release());
    return *this;
}

int UniqFd::Release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void UniqFd::Reset(int fd)
{
    // Reset() with no argument closes the descriptor and leaves the UniqFd empty.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

namespace {

// A folder of this user that no one else may write into (not a link to one).
bool IsPrivateFolder(const QByteArray& path, mode_t forbidden)
{
    struct stat st {};
    // lstat makes a symbolic link fail S_ISDIR. forbidden picks the bits that must be clear: group
    // and other write for the runtime folder, all group and other access for the fallback.
    return !path.isEmpty() && path.startsWith('/') && ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::getuid() && (st.st_mode & forbidden) == 0;
}

bool ToAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray bytes = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // sun_path must keep a terminating zero, so a path as long as sun_path is refused.
    if (bytes.isEmpty() || size_t(bytes.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    return true;
}

void SetTimeout(int fd, int option, int ms)
{
    // For example, 2500 ms gives 2 s and 500000 µs.
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

// Holds an exclusive lock on "<socket>.lock" for its lifetime (the kernel drops
// it when the process dies, so the lock itself never goes stale).
class NameLock {
public:
    explicit NameLock(const QString& socketPath)
        : fd_(::open(QFile::encodeName(socketPath + QStringLiteral(".lock")).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        // Blocks until any other holder releases the lock, retrying when a signal interrupts. If
        // open fails, IsLocked is false.
        if (fd_.IsValid())
            while (::flock(fd_.Get(), LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    bool IsLocked() const { return fd_.IsValid(); }

private:
    UniqFd fd_;
};

enum class ConnectResult { Connected, Nobody, Busy, Foreign };

ConnectResult TryConnect(const sockaddr_un& address, int timeoutMs, UniqFd& out)
{
    UniqFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!fd.IsValid())
        return ConnectResult::Nobody;
    SetTimeout(fd.Get(), SO_SNDTIMEO, timeoutMs);
    // SO_SNDTIMEO bounds how long connect waits on a listener whose backlog is full.
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        // Nobody covers no listener and a path that is not a suitable socket. Busy covers a
        // listener that did not accept in time.
        if (error == ECONNREFUSED || error == ENOENT || error == ENOTSOCK || error == EPROTOTYPE)
            return ConnectResult::Nobody;
        if (error == EAGAIN || error == EINTR || error == ETIMEDOUT || error == EINPROGRESS)
            return ConnectResult::Busy;
        // Any other error is treated as Nobody, which leads the caller to the stale-file check.
        return ConnectResult::Nobody;
    }
    // A listener run by another user gives Foreign, and the caller then stays Alone.
    if (!PeerIsUser(fd.Get(), ::getuid()))
        return ConnectResult::Foreign;
    out = std::move(fd);
    return ConnectResult::Connected;
}

}  // namespace

bool PeerIsUser(int fd, uid_t uid)
{
    ucred cred{};
    socklen_t size = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == uid;
}

QString UniqSocketFolder(const QString& name)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (IsPrivateFolder(runtime, S_IWGRP | S_IWOTH))
        return QFile::decodeName(runtime);
    // For example, name "upd" and uid 1000 give <temp>/upd-1000.
    const QString own = QDir(QDir::tempPath()).filePath(name + QLatin1Char('-') + QString::number(::getuid()));
    const QByteArray bytes = QFile::encodeName(own);
    ::mkdir(bytes.constData(), 0700);  // may exist already: checked below
    // mkdir's result is ignored. The check afterwards rejects a folder that already exists with
    // another owner, group or other access, or as a link.
    return IsPrivateFolder(bytes, S_IRWXG | S_IRWXO) ? own : QString();
}

UniqEndpoint OpenUniqEndpoint(const QString& socketPath, int attempts, int attemptMs)
{
    UniqEndpoint endpoint;
    endpoint.path = socketPath;
    sockaddr_un address{};
    if (!ToAddress(socketPath, address))
        return endpoint;
    NameLock lock(socketPath);
    if (!lock.IsLocked())
        return endpoint;

    bool busy = false;
    // Busy results are retried up to attempts times; the first Nobody ends the loop.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const ConnectResult result = TryConnect(address, attemptMs, endpoint.fd);
        if (result == ConnectResult::Connected) {
            endpoint.role = UniqRole::Client;
            return endpoint;
        }
        if (result == ConnectResult::Foreign)
            return endpoint;
        busy = result == ConnectResult::Busy;
        if (!busy)
            break;
    }
    if (busy)
        return endpoint;  // someone listens but never answers: leave the name alone

    // Nobody answers: a file left by a dead process is replaced, anything else is kept.
    const QByteArray bytes = QFile::encodeName(socketPath);
    struct stat st {};
    if (::lstat(bytes.constData(), &st) == 0) {
        // Only a socket file owned by this user is unlinked; a regular file, or another user's
        // socket, leaves the role Alone.
        if (!S_ISSOCK(st.st_mode) || st.st_uid != ::getuid() || ::unlink(bytes.constData()) != 0)
            return endpoint;
    }
    UniqFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.IsValid())
        return endpoint;
    // The socket file is created owner-only during bind, and the old mask is restored right after.
    const mode_t mask = ::umask(0077);
    const bool bound = ::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(mask);
    if (!bound || ::listen(fd.Get(), 16) != 0)
        return endpoint;
    endpoint.role = UniqRole::Server;
    endpoint.fd = std::move(fd);
    return endpoint;
}

void RemoveUniqSocket(const QString& socketPath)
{
    NameLock lock(socketPath);
    sockaddr_un address{};
    if (!lock.IsLocked() || !ToAddress(socketPath, address))
        return;
    // The listener is closed already: a connect that succeeds means a newer owner.
    UniqFd probe;
    // A short 100 ms probe; success means another process has bound the name since.
    if (TryConnect(address, 100, probe) == ConnectResult::Connected)
        return;
    ::unlink(QFile::encodeName(socketPath).constData());
}

UniqFd AcceptUniqPeer(int listenFd, int timeoutMs, uid_t ownUid)
{
    UniqFd fd(::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC));
    if (!fd.IsValid() || !PeerIsUser(fd.Get(), ownUid))
        return UniqFd();
    // The receive time-out applies only to accepted connections.
    SetTimeout(fd.Get(), SO_RCVTIMEO, timeoutMs);
    return fd;
}

bool SendUniqMessage(int fd, const QByteArray& message)
{
    ssize_t sent;
    do {
        sent = ::send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == message.size();
}

std::optional<QByteArray> ReceiveUniqMessage(int fd, int maxBytes)
{
    ssize_t size;
    do {
        // MSG_PEEK with MSG_TRUNC returns the full packet length without consuming it, so the
        // buffer can be sized exactly.
        size = ::recv(fd, nullptr, 0, MSG_PEEK | MSG_TRUNC);
    } while (size < 0 && errno == EINTR);
    if (size <= 0)
        return std::nullopt;  // 0: the peer closed (every message is at least one byte)
    if (size > maxBytes) {
        char discard;
        ::recv(fd, &discard, 1, 0);  // the kernel drops the rest of the packet
        return std::nullopt;
    }
    QByteArray message(qsizetype(size), Qt::Uninitialized);
    ssize_t got;
    do {
        got = ::recv(fd, message.data(), size_t(size), 0);
    } while (got < 0 && errno == EINTR);
    if (got != size)
        return std::nullopt;
    return message;
}
