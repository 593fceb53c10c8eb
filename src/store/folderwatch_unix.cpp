#include "folderwatch.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <linux/magic.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {
// inotify reports every change made through this machine's kernel only on local file systems; on a network or
// user-space file system another machine or the file system's own server may change files unseen.
bool reportsEveryChange(const QByteArray& directory) {
    struct statfs info {};
    if (statfs(directory.constData(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC: // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

constexpr uint32_t kDirectoryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB |
                                      IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// A watch on the file itself also sees writes through another name of it (a hard link elsewhere).
constexpr uint32_t kFileEvents =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW;
constexpr uint32_t kNameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
} // namespace

struct FolderWatch::Platform {
    QString directory;
    QString extension;
    int fd = -1;
    int directoryWatch = -1;
    QHash<int, QSet<QString>> namesOfWatch;
    QHash<QString, int> watchOfName;
    // Files written to and not closed since.
    QSet<QString> writing;

    ~Platform() { stop(); }

    bool running() const { return fd >= 0; }

    void start() {
        const QByteArray path = QFile::encodeName(directory);
        if (!reportsEveryChange(path))
            return;
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0)
            return;
        directoryWatch = inotify_add_watch(fd, path.constData(), kDirectoryEvents);
        if (directoryWatch < 0)
            stop();
    }

    void stop() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        directoryWatch = -1;
        namesOfWatch.clear();
        watchOfName.clear();
        writing.clear();
    }

    // Reads every queued event; false when the journal was lost (overflow, the folder itself moved or gone).
    bool drain(Changes& changes) {
        alignas(inotify_event) std::array<char, 16384> buffer;
        for (;;) {
            const ssize_t got = ::read(fd, buffer.data(), buffer.size());
            if (got < 0)
                return errno == EAGAIN || errno == EWOULDBLOCK;
            if (got == 0)
                return false;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (!take(*event, changes))
                    return false;
            }
            // A read takes every queued event that fits; room left for the largest one means the queue is empty.
            if (static_cast<size_t>(got) + sizeof(inotify_event) + NAME_MAX + 1 <= buffer.size())
                return true;
        }
    }

    // A write begins a writer's turn and the writer's close ends it.
    void noteWriting(uint32_t mask, const QString& name) {
        if (mask & IN_MODIFY)
            writing.insert(name);
        if (mask & (IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF))
            writing.remove(name);
    }

    bool take(const inotify_event& event, Changes& changes) {
        if (event.mask & IN_Q_OVERFLOW)
            return false;
        if (event.wd == directoryWatch) {
            if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT))
                return false;
            const QString name = event.len > 0 ? QFile::decodeName(event.name) : QString();
            if (!name.endsWith(extension))
                return true;
            if (event.mask & kNameEvents) {
                changes.listing = true;
                changes.renamed.insert(name);
                writing.remove(name);
            }
            noteWriting(event.mask, name);
            changes.files.insert(name);
            return true;
        }
        const auto names = namesOfWatch.constFind(event.wd);
        if (names == namesOfWatch.constEnd())
            return true;
        for (const QString& name : *names) {
            changes.files.insert(name);
            noteWriting(event.mask, name);
        }
        if (event.mask & IN_IGNORED) {
            for (const QString& name : *names)
                watchOfName.remove(name);
            namesOfWatch.remove(event.wd);
        }
        return true;
    }
};

FolderWatch::FolderWatch(const QString& directory, const QString& extension) : d(std::make_unique<Platform>()) {
    d->directory = directory;
    d->extension = extension;
}

FolderWatch::~FolderWatch() = default;

FolderWatch::Changes FolderWatch::takeChanges() {
    Changes changes;
    if (!d->running()) {
        // Nothing was known before this moment; from now on the journal tells.
        d->start();
        changes.everything = true;
        return changes;
    }
    if (!d->drain(changes)) {
        d->stop();
        changes = Changes();
        changes.everything = true;
    }
    return changes;
}

bool FolderWatch::waitForChange(int milliseconds) {
    if (!d->running()) {
        // Nothing tells: a look a little later is all there is.
        ::usleep(static_cast<useconds_t>(qBound(0, milliseconds, 20)) * 1000);
        return true;
    }
    pollfd ready{d->fd, POLLIN, 0};
    return ::poll(&ready, 1, qMax(0, milliseconds)) != 0;
}

bool FolderWatch::beingWritten(const QString& fileName) const {
    return !d->running() || d->writing.contains(fileName);
}

bool FolderWatch::watchFile(const QString& fileName) {
    if (!d->running())
        return false;
    forgetFile(fileName);
    // Joined by hand: QDir::filePath() gives a name that begins with ":" back alone, which Qt and the kernel then
    // look for elsewhere.
    const QString path = (d->directory.endsWith(u'/') ? d->directory : d->directory + u'/') + fileName;
    // A symbolic link's target may be replaced in a folder nobody watches.
    if (QFileInfo(path).isSymLink())
        return false;
    const int watch = inotify_add_watch(d->fd, QFile::encodeName(path).constData(), kFileEvents);
    if (watch < 0)
        return false;
    d->namesOfWatch[watch].insert(fileName);
    d->watchOfName.insert(fileName, watch);
    return true;
}

void FolderWatch::forgetFile(const QString& fileName) {
    const auto found = d->watchOfName.constFind(fileName);
    if (found == d->watchOfName.constEnd())
        return;
    const int watch = *found;
    d->watchOfName.erase(found);
    QSet<QString>& names = d->namesOfWatch[watch];
    names.remove(fileName);
    if (names.isEmpty()) {
        d->namesOfWatch.remove(watch);
        inotify_rm_watch(d->fd, watch);
    }
}
