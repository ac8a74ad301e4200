#pragma once
// The faults a soak run's checks found, in order, for the driver to read back:
// the first ones are kept, the rest only counted (each is also written to
// standard error), so a run that goes wrong on every command does not grow
// without bound. Any thread.
#include <QStringList>

#include <mutex>

class SoakFaults {
public:
    static constexpr int kKept = 200;

    void Add(const QString& fault);
    // The faults kept, and a last line with the number of the others, if any.
    QStringList All() const;

private:
    mutable std::mutex lock_;
    QStringList kept_;
    long long dropped_ = 0;
};
