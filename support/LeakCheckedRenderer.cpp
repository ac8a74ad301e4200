#include "support/LeakCheckedRenderer.h"

#if defined(__SANITIZE_ADDRESS__)
#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <dlfcn.h>
#endif

void KeepRendererForLeakCheck()
{
#if defined(__SANITIZE_ADDRESS__)
    // Where Mesa looks for it: the folders it is told, else Debian's.
    const QByteArray told = qgetenv("LIBGL_DRIVERS_PATH");
    const QList<QByteArray> folders =
        told.isEmpty() ? QList<QByteArray>{QByteArrayLiteral("/usr/lib/x86_64-linux-gnu/dri")} : told.split(':');
    for (const QByteArray& folder : folders) {
        if (folder.isEmpty())
            continue;
        // The same file Mesa opens later: its own load takes this one, and its
        // unload leaves it in place.
        if (dlopen((folder + "/swrast_dri.so").constData(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE))
            return;
    }
#endif
}
