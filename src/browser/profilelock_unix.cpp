#include "profilelock.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace profilelock {

bool isHeld(const QString& profileFolder) {
    const QByteArray path = QFile::encodeName(QDir(profileFolder).filePath(QStringLiteral(".parentlock")));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Asks who would stop a write lock on the whole file; nothing is locked by asking.
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

} // namespace profilelock
