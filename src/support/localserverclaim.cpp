#include "localserverclaim.h"

#include "localuser.h"

#include <QLocalSocket>

namespace {
// The system takes the connection for a living holder at once, even one busy in a long handler: the wait is
// only a bound.
constexpr int kAnswerMilliseconds = 2000;
} // namespace

LocalServerClaim::LocalServerClaim(QString name) : m_name(std::move(name)) {
    m_server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    // Callers only need the connection to succeed; closing it keeps the queue of waiting callers short.
    QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] {
        while (QLocalSocket* caller = m_server.nextPendingConnection()) {
            caller->disconnectFromServer();
            caller->deleteLater();
        }
    });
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
