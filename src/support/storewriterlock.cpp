#include "storewriterlock.h"

#include "support/lockfilesinglecopy.h"

#include <QDir>

StoreWriterLock::StoreWriterLock(const QString& programDirectory, const QString& lockDirectory)
    : m_lockDirectory(lockDirectory),
      m_lock(QDir(lockDirectory)
                 .filePath(LockFileSingleCopy::claimName(programDirectory) + QStringLiteral(".writer-lock"))) {
    // A holder keeps the lock as long as it likes: only a lock whose process is gone counts as stale.
    m_lock.setStaleLockTime(0);
}

bool StoreWriterLock::tryLock(int waitMs) {
    // The state folder may not exist yet.
    QDir().mkpath(m_lockDirectory);
    return m_lock.tryLock(waitMs);
}

bool StoreWriterLock::takeOver() {
    m_lock.removeStaleLockFile();
    return m_lock.tryLock(0);
}

QString StoreWriterLock::defaultLockDirectory() {
    return LockFileSingleCopy::defaultLockDirectory();
}
