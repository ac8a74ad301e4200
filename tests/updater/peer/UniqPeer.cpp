// A second process for the single-instance tests.
//   uniq_peer send <name> [arguments...]   a launch: prints "first" or "later"
//   uniq_peer serve <name>                 a first instance that prints "listening"
//                                          and then waits to be killed
#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

#include "updater/Uniq.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    Uniq uniq(args.mid(3), args[2]);
    if (args[1] == QLatin1String("serve")) {
        std::puts(uniq.IsListening() ? "listening" : "not listening");
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    std::puts(uniq.IsFirstInstance() ? "first" : "later");
    return 0;
}
