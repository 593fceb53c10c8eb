#include "hostsocket_unix.h"

#include "bridge/localuser.h"
#include "browserhost/socketio_unix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// True when something listens on the socket file (a program of another kind may answer there without our lock).
bool someoneListens(const sockaddr_un& address) {
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    const bool answered = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return answered;
}

ino_t inodeOf(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISSOCK(info.st_mode) ? info.st_ino : 0;
}
} // namespace

namespace {
// How often a host that waits for the name asks again.
constexpr int kClaimRetryMs = 1000;
} // namespace

HostSocket::HostSocket(const QString& path, QObject* parent) : QObject(parent), m_path(path) {
    m_claimRetry.setInterval(kClaimRetryMs);
    connect(&m_claimRetry, &QTimer::timeout, this, &HostSocket::keepClaiming);
}

HostSocket::~HostSocket() {
    release();
}

void HostSocket::keepClaiming() {
    if (claim())
        m_claimRetry.stop();
    else if (!m_claimRetry.isActive())
        m_claimRetry.start();
}

bool HostSocket::claim() {
    if (m_listener >= 0)
        return true;
    const QByteArray native = QFile::encodeName(m_path);
    sockaddr_un address{};
    if (m_path.isEmpty() || !socketio::unixAddress(m_path, address))
        return false;
    const QFileInfo file(m_path);
    const QByteArray lockPath =
        QFile::encodeName(file.dir().filePath(QStringLiteral(".") + file.fileName() + QStringLiteral(".lock")));
    m_lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lock < 0)
        return false;
    if (::flock(m_lock, LOCK_EX | LOCK_NB) != 0 || someoneListens(address)) {
        release();
        return false;
    }
    // The name is ours and no one answers on it: whatever file lies there was left by a host that died.
    ::unlink(native.constData());
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 64) != 0) {
        release();
        return false;
    }
    m_inode = inodeOf(native);
    m_notifier = new QSocketNotifier(m_listener, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &HostSocket::pending);
    return true;
}

HostSocket::Accepted HostSocket::accept() {
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return {-1, errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM};
        }
        // Someone else's program cannot ask this user's browser for its page.
        if (!localuser::ownsPeer(fd)) {
            ::close(fd);
            continue;
        }
        return {fd, false};
    }
}

void HostSocket::setAccepting(bool accepting) {
    if (m_notifier)
        m_notifier->setEnabled(accepting);
}

void HostSocket::release() {
    delete m_notifier;
    m_notifier = nullptr;
    if (m_listener >= 0) {
        ::close(m_listener);
        m_listener = -1;
        // Another host may have taken the name over after a failure of ours: its socket stays.
        const QByteArray native = QFile::encodeName(m_path);
        if (m_inode != 0 && inodeOf(native) == m_inode)
            ::unlink(native.constData());
        m_inode = 0;
    }
    if (m_lock >= 0) {
        ::close(m_lock);
        m_lock = -1;
    }
}
