#include "socketio_unix.h"

#include "bridge/ddeframe.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

bool unixAddress(const QString& path, sockaddr_un& address) {
    const QByteArray native = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (native.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    return true;
}

} // namespace socketio
