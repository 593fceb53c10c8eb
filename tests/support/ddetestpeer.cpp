/*
 * Listens on the socket that belongs to an application name, gathers a connection's bytes until a
 * whole frame is in, records it as a request and replies in the mode set last. The mode and the
 * ready-made reply are shared by the connections, so a test sets them before its client asks.
 */
#include "ddetestpeer.h"

#include "bridge/ddeframe.h"
#include "bridge/ddesocketfolder_unix.h"

#include <QLocalSocket>
#include <QtEndian>

DdeTestPeer::DdeTestPeer(const QString& application) {
    const QString path = ddesocketfolder::socketPath(application);
    // A socket file left by a run that died would make listen fail.
    QLocalServer::removeServer(path);
    m_server.listen(path);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            // Bytes are kept per connection, as a frame may come in pieces, and freed on
            // disconnect.
            auto* received = new QByteArray;
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket, received] {
                *received += socket->readAll();
                QByteArray payload;
                bool tooLong = false;
                if (!ddeframe::takePayload(*received, payload, tooLong))
                    return;
                const qsizetype lineEnd = payload.indexOf('\n');
                requests.append(
                    {QString::fromUtf8(payload.left(lineEnd)), QString::fromUtf8(payload.mid(lineEnd + 1))});
                received->clear();
                serve(socket);
            });
            connect(socket, &QLocalSocket::disconnected, socket, [socket, received] {
                delete received;
                socket->deleteLater();
            });
        }
    });
}

QByteArray DdeTestPeer::frame(const QByteArray& payload) {
    // The length leaves out the header itself: "Aok" is sent as 0, 0, 0, 3 and then its three
    // bytes.
    QByteArray header(4, '\0');
    qToBigEndian(static_cast<quint32>(payload.size()), header.data());
    return header + payload;
}

void DdeTestPeer::answer(const QString& text) {
    m_mode = Mode::Answer;
    m_bytes = frame('A' + text.toUtf8());
}

void DdeTestPeer::refuse(const QString& reason) {
    m_mode = Mode::Refuse;
    m_bytes = frame('R' + reason.toUtf8());
}

void DdeTestPeer::staySilent() {
    m_mode = Mode::Silent;
}

void DdeTestPeer::sendRaw(const QByteArray& bytes) {
    m_mode = Mode::Raw;
    m_bytes = bytes;
}

void DdeTestPeer::serve(QLocalSocket* socket) {
    if (m_mode == Mode::Silent)
        return;
    socket->write(m_bytes);
    socket->flush();
    if (m_mode == Mode::Raw)
        socket->disconnectFromServer();
}
