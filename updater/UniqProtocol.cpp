#include "updater/UniqProtocol.h"

#include <algorithm>
#include <optional>

#include "platform/UniqSocket.h"
#include "support/Numbers.h"

namespace {

constexpr char kMarker = 'M';

bool Send(int fd, const QByteArray& payload) { return SendUniqMessage(fd, kMarker + payload); }

std::optional<QByteArray> Receive(int fd)
{
    std::optional<QByteArray> packet = ReceiveUniqMessage(fd, kMaxUniqMessageBytes + 1);
    if (!packet || packet->isEmpty() || packet->at(0) != kMarker)
        return std::nullopt;
    return packet->mid(1);
}

}  // namespace

bool SendUniqArguments(int fd, const QStringList& arguments)
{
    bool ok = Send(fd, QByteArray::number(arguments.size()));
    for (const QString& argument : arguments)
        ok = Send(fd, argument.toUtf8()) && ok;
    return ok;
}

QStringList ReadUniqArguments(int fd)
{
    QStringList arguments;
    const std::optional<QByteArray> countText = Receive(fd);
    if (!countText)
        return arguments;
    const int count = std::min(ScanInt(std::string_view(countText->constData(), size_t(countText->size()))).value_or(0),
                               kMaxUniqArguments);
    for (int i = 0; i < count; ++i) {
        std::optional<QByteArray> argument = Receive(fd);
        if (!argument)
            break;
        arguments.append(QString::fromUtf8(*argument));
    }
    return arguments;
}
