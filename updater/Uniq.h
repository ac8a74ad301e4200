#pragma once
// The single-instance guard. The first launch listens on the per-user socket and
// hands the arguments of every later launch to the GUI thread through
// WhenArguments; a later launch sends its arguments there and is told that it is
// not the first instance (the program then ends without a window). When no
// socket can be used, the launch runs as the first instance without listening.
//
// Threads: built and destroyed on the GUI thread; one listener thread of its own,
// which only reads the socket and posts. WhenArguments is bound and called on the
// GUI thread only.
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "platform/UniqSocket.h"

class Uniq {
public:
    // `arguments` are the ones sent when this is a later launch (without the
    // program path); `name` names the socket ("Vexlor" gives "Vexlor.uniq").
    explicit Uniq(const QStringList& arguments, const QString& name = QStringLiteral("Vexlor"));
    // Stops listening (see StopListening).
    ~Uniq();
    Uniq(const Uniq&) = delete;
    Uniq& operator=(const Uniq&) = delete;

    bool IsFirstInstance() const { return first_; }
    // True when this first instance listens for later launches.
    bool IsListening() const { return listener_.joinable(); }
    // GUI thread: takes no more hand-overs. Stops and joins the listener, closes the
    // socket and removes its file, so that a later launch from now on finds no first
    // instance and runs as the program itself. Called when the program begins to
    // end, before the GUI thread stops taking posted calls.
    void StopListening();
    QString SocketPath() const { return path_; }

    // GUI thread: called with the arguments a later launch sent.
    std::function<void(const QStringList&)> WhenArguments;

private:
    void Listen();
    void Serve();

    bool first_ = true;
    QString path_;
    UniqFd listenFd_;
    UniqFd wakeFd_;  // written by the destructor to end the listener's wait
    std::atomic<bool> stop_{false};
    std::thread listener_;
    // Posted calls check it on the GUI thread: a guard destroyed meanwhile is not called.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
