#include "localserverclaim.h"

#include "localuser.h"

#include <QLocalSocket>

namespace {
// A living holder accepts at once; the wait only covers a holder busy in a long handler.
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
