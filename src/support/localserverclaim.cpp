#include "localserverclaim.h"

#include "bridge/localuser.h"

#include <QLocalSocket>

namespace {
// The system takes the connection for a living holder at once, even one busy in a long handler: the wait is
// only a bound.
constexpr int kAnswerMilliseconds = 2000;
// The one request a caller may send; a caller that only tests the claim sends nothing.
const QByteArray kShowRequest = QByteArrayLiteral("show\n");
} // namespace

LocalServerClaim::LocalServerClaim(QString name) : m_name(std::move(name)) {
    m_server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] {
        while (QLocalSocket* caller = m_server.nextPendingConnection())
            answer(caller);
    });
}

void LocalServerClaim::answer(QLocalSocket* caller) {
    QObject::connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
    // A name in the abstract namespace is open to every user: only this user's callers are heard.
    if (!localuser::ownsPeer(caller->socketDescriptor())) {
        caller->abort();
        caller->deleteLater();
        return;
    }
    QObject::connect(caller, &QLocalSocket::readyRead, caller, [this, caller] {
        if (caller->bytesAvailable() < kShowRequest.size())
            return;
        const bool asked = caller->read(kShowRequest.size()) == kShowRequest;
        caller->disconnectFromServer();
        if (asked && m_show)
            m_show();
    });
}

bool LocalServerClaim::askHolderToShow() {
    QLocalSocket holder;
    holder.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    holder.connectToServer(m_name);
    if (!holder.waitForConnected(kAnswerMilliseconds) || !localuser::ownsPeer(holder.socketDescriptor()))
        return false;
    holder.write(kShowRequest);
    return holder.waitForBytesWritten(kAnswerMilliseconds);
}

LocalServerClaim::Result LocalServerClaim::take() {
    if (m_server.isListening())
        return Result::Taken;
    QLocalSocket holder;
    holder.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    holder.connectToServer(m_name);
    if (holder.waitForConnected(kAnswerMilliseconds))
        return localuser::ownsPeer(holder.socketDescriptor()) ? Result::HeldByAnother : Result::Unavailable;
    if (m_server.listen(m_name))
        return Result::Taken;
    // Taken by a copy that started in the moment between the two calls.
    return m_server.serverError() == QAbstractSocket::AddressInUseError ? Result::HeldByAnother : Result::Unavailable;
}
