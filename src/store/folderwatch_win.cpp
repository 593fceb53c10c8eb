#include "folderwatch.h"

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
