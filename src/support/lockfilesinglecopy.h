#pragma once
// Single copy through a local server named for the user and the program directory, which needs no disk, and
// beside it a lock file in that directory, which decides where no such server can be made (the lock of a copy
// that died is taken over). A copy that could not write its lock is still seen by the next one, and a box says
// what is wrong with the folder.

#include "support/localserverclaim.h"
#include "support/singlecopy.h"

#include <QLockFile>

class Ui;

class LockFileSingleCopy : public SingleCopy {
public:
    LockFileSingleCopy(const QString& programDirectory, Ui& ui);
    bool anotherCopyRunning() override;
    void askOtherCopyToShow() override;
    void whenAskedToShow(std::function<void()> show) override;

private:
    // Says in a box what keeps the lock from being written, from the errno of the failed attempt.
    void reportFolderTrouble(int lockErrno);

    QString m_directory;
    QLockFile m_lock;
    LocalServerClaim m_claim;
    Ui& m_ui;
};
