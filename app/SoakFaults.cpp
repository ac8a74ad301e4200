/*
 * Keeps at most kKept fault lines under the mutex and only counts the rest.
 */
#include "app/SoakFaults.h"

void SoakFaults::Add(const QString& fault)
{
    std::lock_guard lock(lock_);
    if (kept_.size() < kKept)
        kept_.append(fault);
    else
        ++dropped_;
}

QStringList SoakFaults::All() const
{
    std::lock_guard lock(lock_);
    QStringList all = kept_;
    if (dropped_ > 0)
        all.append(QStringLiteral("%1 more faults, not kept").arg(dropped_));
    return all;
}
