#pragma once
// One peer's connection to the host: it reads one request frame, waits while the host serves it, writes the reply,
// then reads the next. A peer makes the host hold one frame at most and has the time limit for each frame it sends
// or reads; one that sends more before its reply, or stalls, is cut off.

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <sys/types.h>

class QSocketNotifier;

class PeerConnection : public QObject {
    Q_OBJECT
public:
    // Takes over fd, a connected non-blocking socket.
    PeerConnection(int fd, int timeLimitMs, QObject* parent = nullptr);
    ~PeerConnection() override;

    // Starts the time limit, and takes the request if the peer has sent it already.
    void start();
    // True while the peer owes its request: nothing of it waits for the browser and no reply is on its way.
    bool isIdle() const { return m_state == State::Reading; }
    // True when the peer sent bytes (or left) while its request is served: it is cut off at its next read anyway.
    bool sentOutOfTurn() const;
    // Sends the reply to the request the peer sent (the text when answered, else the reason; an answer longer than
    // a frame carries is refused instead), then reads its next request.
    void reply(bool answered, const QString& text);
    // Ends the connection now; closed() follows.
    void cutOff();

signals:
    // A whole request frame's payload: the topic, LF, the item.
    void requested(PeerConnection* peer, const QByteArray& payload);
    // The connection is over (the peer left or was cut off); the host lets go of it.
    void closed(PeerConnection* peer);

private:
    enum class State { Reading, Waiting, Writing, Closed };

    // One byte's look at what the peer sent: > 0 when bytes wait, 0 when it left, < 0 (errno) when neither.
    ssize_t peek() const;
    void readable();
    void readRequest();
    // Writes frame, then reads the next request, or ends the connection when last.
    void send(const QByteArray& frame, bool last);
    void writePending();

    int m_fd;
    State m_state = State::Reading;
    QSocketNotifier* m_readNotifier;
    QSocketNotifier* m_writeNotifier;
    QTimer m_timeLimit;
    // The request frame read so far, or the reply not yet written.
    QByteArray m_buffer;
    qsizetype m_written = 0;
    bool m_last = false;
};
