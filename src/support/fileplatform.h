#pragma once
// The file-system calls that Qt does not offer, one implementation per platform: forcing data and names to the
// disk, replacing a file in one step, and a file-size limit that fails the write instead of ending the program.
// Each function answers false on failure with errno set to the cause.

#include <QByteArray>
#include <QString>

class QFileDevice;

namespace fileplatform {
// What a look at a file's entry tells of its content without reading it: which file it is, its length and the
// times its content and its entry last changed (nanoseconds since the epoch, to the file system's resolution). Two
// stamps that differ say that the content may have changed.
struct FileStamp {
    // Empty when there is no file.
    QByteArray identity;
    qint64 size = -1;
    qint64 modified = 0;
    qint64 changed = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp fileStamp(const QString& path);

// A write past the process's file-size limit then fails with EFBIG; by default the platform may end the program.
void reportFileSizeLimitAsError();
// Forces the data of an open file to the disk.
bool syncFile(QFileDevice& file);
// Forces the names in the folder that holds path to the disk, so a rename there survives a power cut.
bool syncFolderOf(const QString& path);
// Gives from the name to in one step, replacing the file of that name, then syncs the folder.
bool replaceFile(const QString& from, const QString& to);
// Gives from the name to in one step only while no file has that name (errno EEXIST otherwise), then syncs the
// folder: a file that appears under to is never replaced.
bool renameWithoutReplacing(const QString& from, const QString& to);
// Gives each of two files of one folder the other's name in one step (the folder is not synced): what had the name
// second is then at first, however it got there. False with errno ENOENT when either is missing, and EINVAL or
// ENOSYS where the file system or the platform cannot exchange.
bool exchangeFiles(const QString& first, const QString& second);
// Whether a file is there and may not be written (its permissions, or a read-only file system), found in one look:
// a file that another program renames away meanwhile is missing, not read-only.
bool isReadOnly(const QString& path);
// Whether another program holds the file open for writing, and so may still write to it through that handle
// however the file is renamed (a program that truncates a file and then writes it anew); false where the platform
// cannot tell.
bool openForWriting(const QString& path);
// What tells an open file from every other file of the machine, the same for every name it has (device and
// inode); empty when the platform cannot tell.
QByteArray fileIdentity(QFileDevice& file);
// The same of the file a path names (a symbolic link followed); empty when there is none.
QByteArray fileIdentityAt(const QString& path);
} // namespace fileplatform
