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

QByteArray fileIdentity(QFileDevice& file) {
    struct stat info {};
    if (::fstat(file.handle(), &info) != 0)
        return {};
    return QByteArray::number(static_cast<quint64>(info.st_dev)) + ':' +
           QByteArray::number(static_cast<quint64>(info.st_ino));
}

} // namespace fileplatform
