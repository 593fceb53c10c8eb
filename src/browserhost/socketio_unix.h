#pragma once
// The non-blocking socket work that the host's connections share, whichever side they are on: writing what is
// left of a frame as far as the socket takes it, reading one frame and no more, and the address of a socket file.

#include <QByteArray>
#include <QString>

#include <sys/un.h>

namespace socketio {
enum class Sent {
    All,
    Full,  // the socket takes no more for now: the rest waits for its next turn
    Closed // the peer left, or the socket failed
};
// Sends bytes from written on, moving written past what went.
Sent sendRest(int fd, const QByteArray& bytes, qsizetype& written);

enum class Read {
    Incomplete, // the frame lacks bytes that have not arrived yet
    Whole,
    TooLong, // the header announces more than a frame carries
    Closed   // the peer left (maybe within the frame), or the socket failed
};
// Reads into frame only the bytes the conversation frame at its start still lacks: whatever the peer sends past it
// stays in the socket.
Read readFrame(int fd, QByteArray& frame);

// The address of the socket file at path; false when the path is too long for one.
bool unixAddress(const QString& path, sockaddr_un& address);
} // namespace socketio
