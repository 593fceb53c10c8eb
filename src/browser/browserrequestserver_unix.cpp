#include "browserrequestserver.h"

#include "bridge/ddesocketfolder_unix.h"
#include "browser/browserrequests.h"
#include "browserhost/browserrequest.h"
#include "browserhost/hostsocket_unix.h"
#include "browserhost/peerconnection_unix.h"

#include <QJsonDocument>

namespace {
constexpr int kMaxPeers = 8;
// The most a host takes to send its request or to read the reply.
constexpr int kTimeLimitMs = 10000;
} // namespace

BrowserRequestServer::BrowserRequestServer(BrowserRequests& requests, QObject* parent)
    : QObject(parent), m_requests(requests) {
}

BrowserRequestServer::~BrowserRequestServer() {
    // The peers go before the socket, each closing its connection.
    qDeleteAll(m_peers);
}

bool BrowserRequestServer::start() {
    const QString path = ddesocketfolder::socketPath(QStringLiteral("vantorel"));
    if (path.isEmpty())
        return false;
    m_socket = new HostSocket(path, this);
    connect(m_socket, &HostSocket::pending, this, &BrowserRequestServer::acceptPeers);
    m_socket->keepClaiming();
    return true;
}

bool BrowserRequestServer::isListening() const {
    return m_socket && m_socket->isListening();
}

void BrowserRequestServer::acceptPeers() {
    while (m_peers.size() < kMaxPeers) {
        const HostSocket::Accepted accepted = m_socket->accept();
        if (accepted.fd < 0)
            return;
        auto* peer = new PeerConnection(accepted.fd, kTimeLimitMs, this);
        connect(peer, &PeerConnection::requested, this, &BrowserRequestServer::serve);
        connect(peer, &PeerConnection::closed, this, &BrowserRequestServer::letGo);
        m_peers.append(peer);
        peer->start();
    }
    // The rest wait in the listen queue until a peer is done.
    m_socket->setAccepting(false);
}

void BrowserRequestServer::serve(PeerConnection* peer, const QByteArray& payload) {
    const qsizetype lineEnd = payload.indexOf('\n');
    if (lineEnd < 0 || QString::fromUtf8(payload.left(lineEnd)) != browserrequest::topic) {
        peer->reply(false, QStringLiteral("only %1 is answered").arg(browserrequest::topic));
        return;
    }
    const QByteArray reply = QJsonDocument(m_requests.answer(payload.mid(lineEnd + 1))).toJson(QJsonDocument::Compact);
    peer->reply(true, QString::fromUtf8(reply));
}

void BrowserRequestServer::letGo(PeerConnection* peer) {
    m_peers.removeOne(peer);
    peer->deleteLater();
    m_socket->setAccepting(true);
}
