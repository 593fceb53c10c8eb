#include "socketio_unix.h"

#include <cerrno>
#include <sys/socket.h>

namespace {
bool wouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK;
}
} // namespace

namespace socketio {

Sent sendRest(int fd, const QByteArray& bytes, qsizetype& written) {
    while (written < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + written, size_t(bytes.size() - written), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && wouldBlock())
            return Sent::Full;
        if (n <= 0)
            return Sent::Closed;
        written += n;
    }
    return Sent::All;
}

} // namespace socketio
