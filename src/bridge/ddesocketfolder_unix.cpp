#include "ddesocketfolder_unix.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// A real folder (no link) owned by this user and closed to everyone else; made so when missing.
bool ownPrivateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}
} // namespace

namespace ddesocketfolder {

QString folder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString base;
    if (!runtime.isEmpty()) {
        base = QDir(runtime).filePath(QStringLiteral("vantorel"));
    } else {
        base = QDir(QDir::tempPath()).filePath(QStringLiteral("vantorel-") + QString::number(::geteuid()));
    }
    const QString dde = QDir(base).filePath(QStringLiteral("dde"));
    if (!ownPrivateFolder(base) || !ownPrivateFolder(dde))
        return {};
    return dde;
}

QString socketPath(const QString& application) {
    // The name is one path element: it cannot climb out of the folder.
    if (application.isEmpty() || application.contains(u'/') || application.startsWith(u'.'))
        return {};
    const QString where = folder();
    return where.isEmpty() ? QString() : QDir(where).filePath(application.toLower());
}

} // namespace ddesocketfolder
