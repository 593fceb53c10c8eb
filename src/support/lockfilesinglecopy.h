#pragma once
// Single copy through a lock file in the program directory; the lock of a copy that died is taken over.

#include "support/singlecopy.h"

#include <QLockFile>

class LockFileSingleCopy : public SingleCopy {
public:
    explicit LockFileSingleCopy(const QString& programDirectory);
    bool anotherCopyRunning() override;

private:
    QLockFile m_lock;
};
