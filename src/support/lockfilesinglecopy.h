#pragma once
// Single copy through a local server named for the user and the program directory, which needs no disk, and
// beside it a lock file named the same way, which decides where no such server can be made (the lock of a copy
// that died is taken over). The lock lies in the per-user runtime folder (else the state folder), never in the
// program directory, which a sync tool may carry to other machines; a lock an older version left there is removed.
// A copy that could not write its lock is still seen by the next one, and a box says what is wrong with the folder.
// With the claim a copy takes the folder's writer lock (see StoreWriterLock) and keeps it until it ends.

#include "support/localserverclaim.h"
#include "support/singlecopy.h"
#include "support/storewriterlock.h"

#include <QLockFile>

class Ui;

class LockFileSingleCopy : public SingleCopy {
public:
    LockFileSingleCopy(const QString& programDirectory, Ui& ui, const QString& lockDirectory = defaultLockDirectory());
    bool anotherCopyRunning() override;
    void askOtherCopyToShow() override;
    void whenAskedToShow(std::function<void()> show) override;

    QString lockPath() const { return m_lockPath; }

    // $XDG_RUNTIME_DIR, else $XDG_STATE_HOME/Vantorel (by default ~/.local/state/Vantorel).
    static QString defaultLockDirectory();
    // One name per user and data folder, within the length that a local socket name allows.
    static QString claimName(const QString& directory);

private:
    // Says in a box what keeps the lock from being written, from the errno of the failed attempt.
    void reportFolderTrouble(int lockErrno);

    QString m_directory;
    QString m_lockDirectory;
    QString m_lockPath;
    QLockFile m_lock;
    LocalServerClaim m_claim;
    StoreWriterLock m_writerLock;
    Ui& m_ui;
};
