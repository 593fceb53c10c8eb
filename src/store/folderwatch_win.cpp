#include "folderwatch.h"

#include <QThread>

// No change journal is used here yet: every file counts as changed at every call, so every check reads afresh.
struct FolderWatch::Platform {};

FolderWatch::FolderWatch(const QString&, const QString&) {
}

FolderWatch::~FolderWatch() = default;

FolderWatch::Changes FolderWatch::takeChanges() {
    Changes changes;
    changes.everything = true;
    return changes;
}

bool FolderWatch::watchFile(const QString&) {
    return false;
}

void FolderWatch::forgetFile(const QString&) {
}

bool FolderWatch::waitForChange(int milliseconds) {
    // Nothing tells: a look a little later is all there is.
    QThread::msleep(static_cast<unsigned long>(qBound(0, milliseconds, 20)));
    return true;
}

bool FolderWatch::beingWritten(const QString&) const {
    return true;
}
