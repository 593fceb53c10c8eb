#include "socketio_unix.h"

#include "bridge/ddeframe.h"

#include <algorithm>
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

Read readFrame(int fd, QByteArray& frame) {
    char chunk[65536];
    for (;;) {
        qsizetype wanted = ddeframe::headerSize - frame.size();
        if (wanted <= 0) {
            const quint32 length = ddeframe::payloadLength(frame);
            if (length > quint32(ddeframe::maxPayload))
                return Read::TooLong;
            wanted = ddeframe::headerSize + qsizetype(length) - frame.size();
            if (wanted == 0)
                return Read::Whole;
            frame.reserve(ddeframe::headerSize + qsizetype(length));
        }
        const ssize_t n = ::recv(fd, chunk, size_t(std::min<qsizetype>(wanted, sizeof chunk)), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && wouldBlock())
            return Read::Incomplete;
        if (n <= 0)
            return Read::Closed;
        frame.append(chunk, n);
    }
}

} // namespace socketio
