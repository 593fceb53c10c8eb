#pragma once
// The non-blocking socket work that the host's connections share, whichever side they are on: writing what is
// left of a frame as far as the socket takes it.

#include <QByteArray>

namespace socketio {
enum class Sent {
    All,
    Full,  // the socket takes no more for now: the rest waits for its next turn
    Closed // the peer left, or the socket failed
};
// Sends bytes from written on, moving written past what went.
Sent sendRest(int fd, const QByteArray& bytes, qsizetype& written);
} // namespace socketio
