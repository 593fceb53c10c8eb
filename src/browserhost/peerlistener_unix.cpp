#include "peerlistener_unix.h"

#include "bridge/ddesocketfolder_unix.h"
#include "browserhost/hostsocket_unix.h"
#include "browserhost/peerconnection_unix.h"

#include <algorithm>

namespace {
// How soon a listener that ran out of files asks again for waiting connections, when no peer of its own could give
// one up: at once would wake it again and again for the same connection.
constexpr int kAcceptRetryMs = 250;
} // namespace

PeerListener::PeerListener(int maxPeers, int timeLimitMs, bool makesRoom, QObject* parent)
    : QObject(parent), m_maxPeers(maxPeers), m_timeLimitMs(timeLimitMs), m_makesRoom(makesRoom) {
    m_acceptRetry.setSingleShot(true);
    m_acceptRetry.setInterval(kAcceptRetryMs);
    connect(&m_acceptRetry, &QTimer::timeout, this, [this] {
        m_socket->setAccepting(true);
        acceptPeers();
    });
}

PeerListener::~PeerListener() {
    // The peers go before the socket, each closing its connection.
    qDeleteAll(m_peers);
}

bool PeerListener::start(const QString& application) {
    const QString path = ddesocketfolder::socketPath(application);
    if (path.isEmpty())
        return false;
    m_socket = new HostSocket(path, this);
    connect(m_socket, &HostSocket::pending, this, &PeerListener::acceptPeers);
    m_socket->keepClaiming();
    return true;
}

bool PeerListener::isListening() const {
    return m_socket && m_socket->isListening();
}

void PeerListener::resume() {
    if (m_socket)
        m_socket->setAccepting(true);
}

void PeerListener::acceptPeers() {
    // A few at a time: peers that reconnect as fast as they are let go would keep the listener here, deaf to the rest
    // of the event loop. The socket's next turn takes the rest.
    for (int taken = 0; taken < m_maxPeers; ++taken) {
        // At the limit a peer makes room, or newcomers wait in the listen queue until one is done (see resume and
        // letGo): turned away, their conversation would fail.
        if (m_peers.size() >= m_maxPeers && !makeRoom()) {
            m_socket->setAccepting(false);
            return;
        }
        const HostSocket::Accepted accepted = m_socket->accept();
        if (accepted.fd < 0) {
            if (!accepted.outOfResources || !m_makesRoom)
                return;
            // Out of files: a peer gives its file up. Failing that, the listener asks again a little later: at once,
            // the connection still waiting would wake it again and again.
            if (makeRoom())
                continue;
            m_socket->setAccepting(false);
            m_acceptRetry.start();
            return;
        }
        auto* peer = new PeerConnection(accepted.fd, m_timeLimitMs, this);
        connect(peer, &PeerConnection::requested, this, &PeerListener::requested);
        connect(peer, &PeerConnection::closed, this, &PeerListener::letGo);
        m_peers.append(peer);
        // A request sent with the connection is taken at once: a newcomer after it cannot push it out.
        peer->start();
    }
}

bool PeerListener::makeRoom() {
    if (!m_makesRoom)
        return false;
    auto chosen = std::find_if(m_peers.cbegin(), m_peers.cend(), [](PeerConnection* p) { return p->isIdle(); });
    if (chosen == m_peers.cend())
        chosen = std::find_if(m_peers.cbegin(), m_peers.cend(), [](PeerConnection* p) { return p->sentOutOfTurn(); });
    if (chosen == m_peers.cend())
        return false;
    (*chosen)->cutOff();
    return true;
}

void PeerListener::letGo(PeerConnection* peer) {
    m_peers.removeOne(peer);
    emit closed(peer);
    peer->deleteLater();
    // Its place and its file are free for a connection that waits.
    m_acceptRetry.stop();
    m_socket->setAccepting(true);
}
