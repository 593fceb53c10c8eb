/*
 * Talks to an application over its local socket while looking synchronous to the caller.
 * initiate() connects and keeps the topic, request() sends topic and item in one frame and gathers
 * the reply, and terminate() drops the connection. Both waits go through waitFor(), which runs an
 * event loop until a condition holds or m_timeoutMs has passed; each wait gets the full time.
 */
#include "localsocketconversation_unix.h"

#include "bridge/ddeframe.h"
#include "bridge/ddesocketfolder_unix.h"
#include "bridge/localuser.h"
#include "support/runtimeerror.h"

#include <QEventLoop>
#include <QTimer>

namespace {
// A peer's reason goes to the log as one line of reasonable length.
QString printableReason(const QString& reason) {
    // Cut first, then cleaned: "no\nway" becomes "no way", and blanks left at the ends go last.
    QString line = reason.left(200);
    for (QChar& c : line)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return line.trimmed();
}
} // namespace

std::unique_ptr<Conversation> Conversation::create(int timeoutMs) {
    return std::make_unique<LocalSocketConversation>(timeoutMs);
}

LocalSocketConversation::LocalSocketConversation(int timeoutMs) : m_timeoutMs(timeoutMs) {
}

LocalSocketConversation::~LocalSocketConversation() {
    terminate();
}

void LocalSocketConversation::initiate(const QString& application, const QString& topic) {
    terminate();
    const QString path = ddesocketfolder::socketPath(application);
    if (path.isEmpty())
        throw RuntimeError(rterr::NoDdeAnswer);
    m_socket.connectToServer(path);
    // Settled means only that connecting is over; a failed attempt counts as well, so the state is
    // checked again below.
    const bool settled = waitFor([this] { return m_socket.state() != QLocalSocket::ConnectingState; });
    if (!settled) {
        terminate();
        throw RuntimeError(rterr::DdeTimeout);
    }
    // Someone else's program cannot pose as the browser.
    if (m_socket.state() != QLocalSocket::ConnectedState || !localuser::ownsPeer(m_socket.socketDescriptor())) {
        terminate();
        throw RuntimeError(rterr::NoDdeAnswer);
    }
    m_topic = topic;
}

QString LocalSocketConversation::request(const QString& item) {
    if (m_socket.state() != QLocalSocket::ConnectedState)
        throw RuntimeError(rterr::NoDdeAnswer);
    // The write is buffered; what is left of it goes out while waitFor() runs its loop.
    m_socket.write(ddeframe::encodeRequest(m_topic, item));
    QByteArray received;
    ddeframe::Reply reply;
    bool closed = false;
    // Replies may come in pieces, so all bytes so far are parsed again each time. Reading comes
    // before the look at the state, so a whole reply followed by a close still counts.
    const bool inTime = waitFor([&] {
        received += m_socket.readAll();
        reply = ddeframe::parseReply(received);
        closed = m_socket.state() == QLocalSocket::UnconnectedState;
        return reply.status != ddeframe::Reply::Status::Incomplete || closed;
    });
    switch (reply.status) {
    case ddeframe::Reply::Status::Answered:
        return reply.text;
    // A refusal is a whole reply, so the connection stays open and the caller may go on; the
    // failures below end it.
    case ddeframe::Reply::Status::Refused: {
        const QString reason = printableReason(reply.text);
        const QString description = RuntimeError::describe(rterr::DdeRefused);
        throw RuntimeError(rterr::DdeRefused,
                           reason.isEmpty() ? description : description + QStringLiteral(" (") + reason + u')');
    }
    case ddeframe::Reply::Status::Malformed:
        terminate();
        throw RuntimeError(rterr::DdeBadReply);
    case ddeframe::Reply::Status::Incomplete:
        break;
    }
    terminate();
    // A peer that closed halfway gives DdeBadReply; one still connected at the deadline gives
    // DdeTimeout.
    throw RuntimeError(closed || inTime ? rterr::DdeBadReply : rterr::DdeTimeout);
}

void LocalSocketConversation::terminate() {
    m_socket.abort();
    m_topic.clear();
}

bool LocalSocketConversation::waitFor(const std::function<bool()>& done) {
    // The condition may hold already, and then no signal might come to end the loop.
    if (done())
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    // Several signals can arrive for one change, so done() must bear being called repeatedly, even
    // after it has held.
    const auto check = [&] {
        if (done())
            loop.quit();
    };
    QObject::connect(&m_socket, &QLocalSocket::connected, &loop, check);
    QObject::connect(&m_socket, &QLocalSocket::readyRead, &loop, check);
    QObject::connect(&m_socket, &QLocalSocket::stateChanged, &loop, check);
    QObject::connect(&m_socket, &QLocalSocket::errorOccurred, &loop, check);
    deadline.start(m_timeoutMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // After a time-out the condition gets a last look, so a reply that arrived just at the
    // deadline is not lost.
    return !timedOut || done();
}
