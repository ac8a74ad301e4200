/*
 * Frames the argument hand-over as marked messages: Send puts the marker byte in front of each
 * payload and Receive drops any packet that lacks it. SendUniqArguments counts what fits before
 * sending anything, so the count it sends always equals the messages that follow;
 * ReadUniqArguments trusts that count only up to its own limits.
 */
#include "updater/UniqProtocol.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/UniqSocket.h"
#include "support/FileNames.h"
#include "support/Numbers.h"

namespace {

constexpr char kMarker = 'M';

bool Send(int fd, const QByteArray& payload) { return SendUniqMessage(fd, kMarker + payload); }

std::optional<QByteArray> Receive(int fd)
{
    // The limit is the largest payload plus one byte for the marker.
    std::optional<QByteArray> packet = ReceiveUniqMessage(fd, kMaxUniqMessageBytes + 1);
    // An empty packet or one led by another byte ends the read like a disconnect.
    if (!packet || packet->isEmpty() || packet->at(0) != kMarker)
        return std::nullopt;
    return packet->mid(1);
}

}  // namespace

bool SendUniqArguments(int fd, const QStringList& arguments)
{
    QList<QByteArray> fitting;
    qint64 total = 0;
    for (const QString& argument : arguments) {
        QByteArray bytes = FileNameToBytes(argument);
        // The total is cumulative, so everything after the first argument that crosses it is
        // dropped, shorter ones too: 600 KiB, then 500 KiB, then 10 bytes sends only the first.
        total += bytes.size();
        if (total > kMaxUniqTotalBytes) {
            std::fprintf(stderr, "%d of %d arguments not passed on to the running program: more than %lld bytes\n",
                         int(arguments.size() - fitting.size()), int(arguments.size()), kMaxUniqTotalBytes);
            break;
        }
        fitting << std::move(bytes);
    }
    // The count sent is that of the fitting arguments, so the reader expects exactly the messages
    // that follow.
    bool ok = Send(fd, QByteArray::number(fitting.size()));
    for (const QByteArray& argument : fitting)
        ok = Send(fd, argument) && ok;
    return ok;
}

QStringList ReadUniqArguments(int fd)
{
    QStringList arguments;
    const std::optional<QByteArray> countText = Receive(fd);
    if (!countText)
        return arguments;
    // A missing or unreadable count gives 0, a negative one runs the loop zero times, and a large
    // one is cut to kMaxUniqArguments.
    const int count = std::min(ScanInt(std::string_view(countText->constData(), size_t(countText->size()))).value_or(0),
                               kMaxUniqArguments);
    qint64 total = 0;
    for (int i = 0; i < count; ++i) {
        std::optional<QByteArray> argument = Receive(fd);
        if (!argument)
            break;
        total += argument->size();
        if (total > kMaxUniqTotalBytes) {
            std::fprintf(stderr, "Arguments of a later launch refused after %d: more than %lld bytes\n",
                         int(arguments.size()), kMaxUniqTotalBytes);
            break;
        }
        arguments.append(FileNameFromBytes(*argument));
    }
    return arguments;
}
