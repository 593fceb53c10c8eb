#pragma once
// Tells which files of a folder may have changed since it was last asked, whoever changed them, so that what was
// read from the others can be kept. Where the platform cannot tell for sure, everything counts as changed each time.

#include <QSet>
#include <QString>

#include <memory>

class FolderWatch {
public:
    explicit FolderWatch(const QString& directory, const QString& extension);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    struct Changes {
        // Nothing is known: every file and the listing may have changed.
        bool everything = false;
        // Files with the extension may have come, gone or been renamed.
        bool listing = false;
        // Names of the files (extension included) whose content may have changed.
        QSet<QString> files;
        // Names of the files that came, went or were renamed (a subset of files).
        QSet<QString> renamed;
    };
    // What may have changed since the last call. Ask before reading what is to be kept.
    Changes takeChanges();
    // Waits until something may have changed in the folder or at most milliseconds; true when something may have.
    // Takes no change: takeChanges() tells what.
    bool waitForChange(int milliseconds);
    // Whether another writer may be between two writes to the file as of the last takeChanges(): it was written to
    // and not closed since (a program that truncates a file and then writes it anew). True where the platform
    // cannot tell.
    bool beingWritten(const QString& fileName) const;

    // Watches one file of the folder from now on, however it is reached. False when it cannot be watched: the
    // caller then counts it as changed at every call. Call before reading the file.
    bool watchFile(const QString& fileName);
    // Stops watching a file that has left the folder.
    void forgetFile(const QString& fileName);

private:
    struct Platform;
    std::unique_ptr<Platform> d;
};
