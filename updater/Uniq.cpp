/*
 * Sets up the guard: OpenUniqEndpoint decides whether this launch is a client or the server. A
 * client sends its arguments and returns; a server keeps the socket and starts one listener thread
 * that polls it together with an eventfd. Each accepted connection is read on that thread and its
 * arguments posted to the GUI thread, guarded by alive_. The listener ends when StopListening sets
 * stop_ and writes the eventfd, or when poll fails.
 */
#include "updater/Uniq.h"

#include <QDir>

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "support/GuiThread.h"
#include "updater/UniqProtocol.h"

namespace {

// A client that stops sending holds the listener for at most this long per message.
constexpr int kReadTimeoutMs = 2000;

}  // namespace

Uniq::Uniq(const QStringList& arguments, const QString& name)
{
    const QString folder = UniqSocketFolder(name);
    if (folder.isEmpty())
        return;
    path_ = QDir(folder).filePath(name + QStringLiteral(".uniq"));
    UniqEndpoint endpoint = OpenUniqEndpoint(path_);
    if (endpoint.role == UniqRole::Client) {
        first_ = false;
        // The result of the send is not checked; either way this launch is not the first.
        SendUniqArguments(endpoint.fd.Get(), arguments);
        return;
    }
    if (endpoint.role != UniqRole::Server)
        return;
    // Without an eventfd the listener could not be woken to stop, so no thread starts and the
    // socket closes with endpoint; the launch runs as the first instance without listening.
    wakeFd_.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wakeFd_.IsValid())
        return;
    listenFd_ = std::move(endpoint.fd);
    listener_ = std::thread([this] { Listen(); });
}

Uniq::~Uniq()
{
    *alive_ = false;
    StopListening();
}

void Uniq::StopListening()
{
    if (!listener_.joinable())
        return;
    // Set before the wake-up write, so the woken listener sees it and returns instead of polling
    // again.
    stop_ = true;
    const uint64_t one = 1;
    (void)!::write(wakeFd_.Get(), &one, sizeof one);
    listener_.join();
    listenFd_.Reset();
    RemoveUniqSocket(path_);
}

void Uniq::Listen()
{
    while (!stop_) {
        pollfd fds[2] = {{listenFd_.Get(), POLLIN, 0}, {wakeFd_.Get(), POLLIN, 0}};
        // No timeout: only a connection or the eventfd wakes it; an interrupted poll loops, any
        // other error ends the thread.
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (stop_)
            return;
        if (fds[0].revents & POLLIN)
            Serve();
    }
}

void Uniq::Serve()
{
    UniqFd peer = AcceptUniqPeer(listenFd_.Get(), kReadTimeoutMs);
    if (!peer.IsValid())
        return;
    QStringList arguments = ReadUniqArguments(peer.Get());
    peer.Reset();
    // alive_ is captured as a shared copy, so the posted call can still check it after the guard
    // is gone and touches this only while it is true.
    postToGui(WhileAlive(alive_, [this, arguments = std::move(arguments)] {
        if (WhenArguments)
            WhenArguments(arguments);
    }));
}
