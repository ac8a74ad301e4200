#pragma once
// Feeds bytes to the single-instance message reader the way a peer would: the
// bytes are cut at every zero byte into packets, sent over a connected
// SOCK_SEQPACKET pair (as many as the socket holds), the sending end is closed
// and ReadUniqArguments reads what arrived. Shared by the fuzz target and the
// corpus replay test.
#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/UniqSocket.h"
#include "updater/UniqProtocol.h"

inline QStringList ReplayUniqPackets(const uint8_t* data, size_t size)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return {};
    const QList<QByteArray> packets = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    for (const QByteArray& packet : packets)
        if (::send(pair[0], packet.constData(), size_t(packet.size()), MSG_DONTWAIT | MSG_NOSIGNAL) < 0)
            break;  // full: the reader gets what fitted
    ::close(pair[0]);
    const QStringList arguments = ReadUniqArguments(pair[1]);
    ::close(pair[1]);
    return arguments;
}
