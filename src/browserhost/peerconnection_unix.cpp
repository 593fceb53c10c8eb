/*
 * Drives one peer's socket through a cycle of states: Reading collects a frame, Waiting lasts
 * until the host calls reply, Writing sends the answer, then Reading begins again. The socket
 * notifiers advance it without blocking, and m_buffer serves both directions because only one is
 * in use at a time. Every way out goes through cutOff, which closes the socket and emits closed
 * once.
 */
#include "peerconnection_unix.h"

#include "bridge/ddeframe.h"
#include "browserhost/socketio_unix.h"

#include <QSocketNotifier>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

PeerConnection::PeerConnection(int fd, int timeLimitMs, QObject* parent)
    : QObject(parent), m_fd(fd), m_readNotifier(new QSocketNotifier(fd, QSocketNotifier::Read, this)),
      m_writeNotifier(new QSocketNotifier(fd, QSocketNotifier::Write, this)) {
    // A socket is writable nearly all the time, so this notifier is on only while part of a reply
    // is left over; otherwise it would wake the event loop without end.
    m_writeNotifier->setEnabled(false);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PeerConnection::readable);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PeerConnection::writePending);
    m_timeLimit.setSingleShot(true);
    m_timeLimit.setInterval(timeLimitMs);
    connect(&m_timeLimit, &QTimer::timeout, this, &PeerConnection::cutOff);
}

PeerConnection::~PeerConnection() {
    // The notifiers are children and outlive this body, so they stop watching before the
    // descriptor is closed.
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    if (m_fd >= 0)
        ::close(m_fd);
}

void PeerConnection::start() {
    // The timer starts first because readRequest may stop it again at once, on a whole request or
    // a cut-off.
    m_timeLimit.start();
    readRequest();
}

void PeerConnection::reply(bool answered, const QString& text) {
    // A late reply, after a cut-off or a first reply, is dropped here.
    if (m_state != State::Waiting)
        return;
    const QByteArray frame = ddeframe::encodeReply(answered, text);
    send(frame.size() > ddeframe::headerSize + ddeframe::maxPayload
             ? ddeframe::encodeReply(false, QStringLiteral("the answer is too long"))
             : frame,
         false);
}

bool PeerConnection::sentOutOfTurn() const {
    return (m_state == State::Waiting || m_state == State::Writing) && peek() >= 0;
}

ssize_t PeerConnection::peek() const {
    char byte = 0;
    return ::recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
}

void PeerConnection::cutOff() {
    if (m_state == State::Closed)
        return;
    // The state changes first, so a second call returns early, and closed comes last, when nothing
    // is left to release.
    m_state = State::Closed;
    m_timeLimit.stop();
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    ::close(m_fd);
    m_fd = -1;
    m_buffer = QByteArray();
    emit closed(this);
}

void PeerConnection::readable() {
    if (m_state == State::Reading) {
        readRequest();
        return;
    }
    if (m_state == State::Closed)
        return;
    // The peer owes nothing while its request is served: bytes now are more than it may send, an end means it left.
    if (peek() < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    cutOff();
}

void PeerConnection::readRequest() {
    switch (socketio::readFrame(m_fd, m_buffer)) {
    // The time limit runs on across partial reads: a peer that trickles bytes gains no time by it.
    case socketio::Read::Incomplete:
        return;
    case socketio::Read::Closed:
        cutOff();
        return;
    case socketio::Read::TooLong:
        // The rest of the long frame stays unread, so no next frame could be found after it: the
        // connection ends with this refusal.
        send(ddeframe::encodeReply(false, QStringLiteral("the request is too long")), true);
        return;
    case socketio::Read::Whole:
        break;
    }
    m_state = State::Waiting;
    // A flood shows as soon as the frame ends: the next bytes are there already.
    if (peek() > 0) {
        cutOff();
        return;
    }
    m_timeLimit.stop();
    // The buffer is emptied before the signal, since a receiver may call reply at once and that
    // fills m_buffer again.
    QByteArray payload = std::move(m_buffer);
    m_buffer = QByteArray();
    payload.remove(0, ddeframe::headerSize);
    emit requested(this, payload);
}

void PeerConnection::send(const QByteArray& frame, bool last) {
    m_state = State::Writing;
    m_buffer = frame;
    m_written = 0;
    m_last = last;
    m_timeLimit.start();
    writePending();
}

void PeerConnection::writePending() {
    switch (socketio::sendRest(m_fd, m_buffer, m_written)) {
    case socketio::Sent::All:
        break;
    case socketio::Sent::Full:
        m_writeNotifier->setEnabled(true);
        return;
    case socketio::Sent::Closed:
        cutOff();
        return;
    }
    m_writeNotifier->setEnabled(false);
    if (m_last) {
        cutOff();
        return;
    }
    // The read notifier has stayed on, so the next request wakes readable without a read here.
    m_state = State::Reading;
    m_buffer = QByteArray();
    m_written = 0;
    m_timeLimit.start();
}
