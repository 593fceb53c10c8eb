#include "lockfilesinglecopy.h"

#include <QDir>

LockFileSingleCopy::LockFileSingleCopy(const QString& programDirectory)
    : m_lock(QDir(programDirectory).filePath(QStringLiteral("vantorel.lock"))) {
    // A copy lives as long as it likes: only a lock whose process is gone counts as stale.
    m_lock.setStaleLockTime(0);
}

bool LockFileSingleCopy::anotherCopyRunning() {
    if (m_lock.isLocked())
        return false;
    if (m_lock.tryLock(0))
        return false;
    // Only a lock held by a living copy says so; a folder where no lock can be made must not keep the user out.
    return m_lock.error() == QLockFile::LockFailedError;
}
