#pragma once
// What must hold for any "versions" text: it reads without a fault, prints back
// to a text that reads as the same list, and the chosen version is within the
// bound (and no development build unless those are allowed). Shared by the fuzz
// target and the corpus replay test.
#include <cstddef>
#include <cstdint>

#include <QString>

#include "updater/AppVersion.h"

inline bool VersionListHolds(const uint8_t* data, size_t size)
{
    const AppVersionList list(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    const AppVersionList again(list.ToString());
    if (again.GetCount() != list.GetCount())
        return false;
    for (int i = 0; i < list.GetCount(); ++i)
        if (again[i] != list[i])
            return false;
    const AppVersion bound(9999, 9999, 9999);
    for (bool devel : {false, true}) {
        const AppVersion chosen = list.MaxVersion(AppVersion(), bound, devel);
        if (!(chosen <= bound) || (!devel && chosen.IsDevelopmentBuild()))
            return false;
    }
    return true;
}
