#pragma once
// The peers of one application name's socket (see HostSocket): it takes their waiting connections, a few at a time
// and no more than it may hold, and hands on each request they send. A listener that makes room lets the oldest
// peer that owes its request go for a newcomer (or else one that sent out of turn), and asks again a little later
// when no file is left; one that does not leaves newcomers in the listen queue until a peer is done.

#include <QList>
#include <QObject>
#include <QTimer>

class HostSocket;
class PeerConnection;

class PeerListener : public QObject {
    Q_OBJECT
public:
    // timeLimitMs: the most a peer takes to send a request or to read its reply.
    PeerListener(int maxPeers, int timeLimitMs, bool makesRoom, QObject* parent = nullptr);
    ~PeerListener() override;

    // Listens for the application from now on (asking again while another holds its socket); false when the socket
    // folder cannot be used.
    bool start(const QString& application);
    bool isListening() const;
    // A peer may have room again (its reply is on its way): waiting connections are taken.
    void resume();

signals:
    // A whole request frame's payload: the topic, LF, the item; peer->reply() answers it.
    void requested(PeerConnection* peer, const QByteArray& payload);
    // The peer left or was cut off; it is deleted later.
    void closed(PeerConnection* peer);

private:
    void acceptPeers();
    // Lets go of the oldest peer that owes its request, or else of one that sent out of turn; false when every peer
    // waits for its reply as it should.
    bool makeRoom();
    void letGo(PeerConnection* peer);

    int m_maxPeers;
    int m_timeLimitMs;
    bool m_makesRoom;
    HostSocket* m_socket = nullptr;
    QTimer m_acceptRetry;
    // Oldest first.
    QList<PeerConnection*> m_peers;
};
