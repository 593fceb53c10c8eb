#include "browserrequestserver.h"

#include "browser/browserrequests.h"
#include "browserhost/browserrequest.h"
#include "browserhost/peerconnection_unix.h"
#include "browserhost/peerlistener_unix.h"

#include <QJsonDocument>

namespace {
constexpr int kMaxPeers = 8;
// The most a host takes to send its request or to read the reply.
constexpr int kTimeLimitMs = 10000;
} // namespace

BrowserRequestServer::BrowserRequestServer(BrowserRequests& requests, QObject* parent)
    : QObject(parent), m_requests(requests) {
}

BrowserRequestServer::~BrowserRequestServer() = default;

bool BrowserRequestServer::start() {
    // At the limit, newcomers wait in the listen queue until a peer is done.
    m_listener = new PeerListener(kMaxPeers, kTimeLimitMs, false, this);
    connect(m_listener, &PeerListener::requested, this, &BrowserRequestServer::serve);
    return m_listener->start(QStringLiteral("vantorel"));
}

bool BrowserRequestServer::isListening() const {
    return m_listener && m_listener->isListening();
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
