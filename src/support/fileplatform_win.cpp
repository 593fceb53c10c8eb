/*
 * Provides the file operations that the safe writes and the append journal are built on, using
 * Win32 calls and the C runtime. A failed move leaves its cause in errno, because callers build
 * their run-time error from errno and not from GetLastError. Where the platform has no such
 * operation, a fixed result is returned and the caller takes another path.
 */
#include "fileplatform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <io.h>
#include <string>
#include <windows.h>

namespace {
// Has to run straight after the failed call, since a later Win32 call may overwrite the last
// error. Codes not listed become EIO, so errno is never left at 0 after a failure.
void setErrnoFromLastError() {
    switch (GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        errno = ENOSPC;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        errno = EACCES;
        break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        errno = ENOENT;
        break;
    default:
        errno = EIO;
    }
}
} // namespace

namespace fileplatform {

// Windows has no signal for a file-size limit.
void reportFileSizeLimitAsError() {
}

// Flushes only what has reached the descriptor. Bytes still in a QFile buffer would be missed, so
// the file must be unbuffered or flushed before.
bool syncFile(QFileDevice& file) {
    return _commit(file.handle()) == 0;
}

// A rename made with MOVEFILE_WRITE_THROUGH is on the disk when it returns; there is no folder to sync.
bool syncFolderOf(const QString&) {
    return true;
}

// Without MOVEFILE_COPY_ALLOWED, a move to another volume fails rather than becoming a copy and a
// delete.
bool replaceFile(const QString& from, const QString& to) {
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    setErrnoFromLastError();
    return false;
}

bool renameWithoutReplacing(const QString& from, const QString& to) {
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    // Tested apart because setErrnoFromLastError would turn these codes into EIO. Callers need
    // EEXIST to tell a file that appeared meanwhile from a real failure: append then starts again
    // with that file.
    if (GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS) {
        errno = EEXIST;
        return false;
    }
    setErrnoFromLastError();
    return false;
}

// ENOSYS tells replaceExpected to question the target right before replacing it, instead of
// failing.
bool exchangeFiles(const QString&, const QString&) {
    // No call of the platform exchanges two names in one step.
    errno = ENOSYS;
    return false;
}

bool openForWriting(const QString&) {
    // A program that writes a file opens it without sharing; the other writers of this platform are not told.
    return false;
}

// Gives "volume:index" in decimal, or an empty array when the handle can't be queried. The high
// half is widened before the shift, as shifting a 32-bit value by 32 is undefined: serial 10, high
// 1 and low 5 give "10:4294967301".
QByteArray fileIdentity(QFileDevice& file) {
    BY_HANDLE_FILE_INFORMATION info{};
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info))
        return {};
    return QByteArray::number(static_cast<quint64>(info.dwVolumeSerialNumber)) + ':' +
           QByteArray::number((static_cast<quint64>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
}

// A file that can't be opened gives a default stamp. Times are milliseconds scaled up, so 1500 ms
// becomes 1500000000 and the last six digits are always zero.
FileStamp fileStamp(const QString& path) {
    const QByteArray identity = fileIdentityAt(path);
    if (identity.isEmpty())
        return {};
    const QFileInfo info(path);
    const auto nanoseconds = [](const QDateTime& time) { return time.toMSecsSinceEpoch() * 1000000; };
    return {identity, info.size(), nanoseconds(info.lastModified()), nanoseconds(info.metadataChangeTime())};
}

bool isReadOnly(const QString& path) {
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.utf16()));
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would
    // count as read-only and replaceIf would refuse to create it.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// The identity comes from a handle, so the file is opened for the moment of the query. Empty means
// missing or not readable.
QByteArray fileIdentityAt(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fileIdentity(file);
}

} // namespace fileplatform
