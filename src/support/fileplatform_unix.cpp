#include "fileplatform.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileplatform {

void reportFileSizeLimitAsError() {
    std::signal(SIGXFSZ, SIG_IGN);
}

bool syncFile(QFileDevice& file) {
    return ::fsync(file.handle()) == 0;
}

bool syncFolderOf(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int handle = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return false;
    // Some file systems cannot sync a folder at all; their names are then as safe as they can be made.
    const bool synced = ::fsync(handle) == 0 || errno == EINVAL || errno == ENOTSUP;
    const int error = errno;
    ::close(handle);
    errno = error;
    return synced;
}

bool replaceFile(const QString& from, const QString& to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    return syncFolderOf(to);
}

bool renameWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0) {
        // Some file systems cannot rename without replacing; a hard link can not replace either.
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        if (::link(source.constData(), target.constData()) != 0)
            return false;
        ::unlink(source.constData());
    }
    return syncFolderOf(to);
}

bool exchangeFiles(const QString& first, const QString& second) {
    return ::renameat2(AT_FDCWD, QFile::encodeName(first).constData(), AT_FDCWD, QFile::encodeName(second).constData(),
                       RENAME_EXCHANGE) == 0;
}

bool openForWriting(const QString& path) {
    // Another program that opens the file for writing while the lease is held breaks it, and the kernel tells the
    // holder with SIGIO, which ends a process that does not expect it. The lease is given back at once anyway.
    static const bool breaksIgnored = [] {
        struct sigaction current {};
        if (::sigaction(SIGIO, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGIO, SIG_IGN);
        return true;
    }();
    Q_UNUSED(breaksIgnored);
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    // A read lease is refused (EAGAIN) exactly while some handle of the file is open for writing. Taken and at once
    // given back; a file system without leases, or a file of another user, cannot tell.
    const bool leased = ::fcntl(handle, F_SETLEASE, F_RDLCK) == 0;
    const bool written = !leased && errno == EAGAIN;
    if (leased)
        ::fcntl(handle, F_SETLEASE, F_UNLCK);
    ::close(handle);
    return written;
}

bool isReadOnly(const QString& path) {
    if (::access(QFile::encodeName(path).constData(), W_OK) == 0)
        return false;
    return errno == EACCES || errno == EPERM || errno == EROFS;
}

namespace {
QByteArray identityOf(const struct stat& info) {
    return QByteArray::number(static_cast<quint64>(info.st_dev)) + ':' +
           QByteArray::number(static_cast<quint64>(info.st_ino));
}
} // namespace

QByteArray fileIdentity(QFileDevice& file) {
    struct stat info {};
    if (::fstat(file.handle(), &info) != 0)
        return {};
    return identityOf(info);
}

FileStamp fileStamp(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    const auto nanoseconds = [](const timespec& time) { return qint64(time.tv_sec) * 1000000000 + time.tv_nsec; };
    return {identityOf(info), qint64(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

QByteArray fileIdentityAt(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return identityOf(info);
}

} // namespace fileplatform
