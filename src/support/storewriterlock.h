#pragma once
// One process at a time writes a category folder: the running program for as long as it runs (it takes the lock
// with its single-copy claim), or else the windowless program that saves a page from the browser for the moment of
// one request. Appends keep a journal beside their file, and the program's start-up mends the journals that a kill
// left: under this lock no start-up ever mends (or cuts back) an append that a windowless program is still writing,
// and no two writers share a journal. The lock file lies beside the single-copy lock, never in the folder a sync
// tool may carry to other machines; the lock of a process that died is taken over.

#include <QLockFile>
#include <QString>

class StoreWriterLock {
public:
    explicit StoreWriterLock(const QString& programDirectory, const QString& lockDirectory = defaultLockDirectory());

    // Takes the lock, waiting at most waitMs for the process that holds it; false when it stays held (or the lock
    // cannot be written).
    bool tryLock(int waitMs = 0);
    // Takes a lock that its holder failed to write whole (a full disk), which never counts as stale by itself; only
    // for the running program, once a wait showed that no windowless program is at work.
    bool takeOver();
    bool isLocked() const { return m_lock.isLocked(); }
    void unlock() { m_lock.unlock(); }

    static QString defaultLockDirectory();

private:
    QString m_lockDirectory;
    QLockFile m_lock;
};
