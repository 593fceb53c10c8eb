/*
 * Carries requests both ways between a browser, reached through two file descriptors, and programs
 * on the same machine. Requests from socket peers wait in one queue and go to the browser one at a
 * time: the first entry is the active one while m_activeId is not 0, and the browser's answer, a
 * refusal or the deadline takes it out and lets the next go. Requests that come from the browser
 * skip that queue; each becomes a ProgramCall, several may run at once, and the result goes back
 * under the number the browser gave. start() has to succeed before anything flows in either
 * direction.
 */
#include "browserhost_unix.h"

#include "bridge/ddesocketfolder_unix.h"
#include "browserhost/browserrequest.h"
#include "browserhost/peerconnection_unix.h"
#include "browserhost/peerlistener_unix.h"
#include "browserhost/programcall_unix.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// One write may take only part of the bytes, so the loop goes on from where the last one stopped;
// an interrupted write is tried again, and false means the rest could not be written.
bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}
} // namespace

BrowserHost::BrowserHost(hostreply::Application application, int input, int output, int timeoutMs, QObject* parent)
    : QObject(parent), m_application(application), m_input(input), m_output(output), m_timeoutMs(timeoutMs) {
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this,
            [this] { finishRequest(false, QStringLiteral("the browser did not answer in time")); });
}

BrowserHost::~BrowserHost() = default;

bool BrowserHost::start() {
    // At the limit a peer makes room, or newcomers wait until one is done: turned away, the program's conversation
    // would fail.
    m_listener = new PeerListener(maxPeers, m_timeoutMs, true, this);
    connect(m_listener, &PeerListener::requested, this, &BrowserHost::takeRequest);
    connect(m_listener, &PeerListener::closed, this, &BrowserHost::letGo);
    if (!m_listener->start(hostreply::applicationName(m_application)))
        return false;
    // The browser is read only once the listener is up, so when start() fails nothing is taken
    // from the input.
    m_inputNotifier = new QSocketNotifier(m_input, QSocketNotifier::Read, this);
    connect(m_inputNotifier, &QSocketNotifier::activated, this, &BrowserHost::readBrowser);
    return true;
}

bool BrowserHost::isListening() const {
    return m_listener && m_listener->isListening();
}

// The deadline starts on arrival, so time spent in the queue counts against it. While another
// request is active, serveNext() does nothing and this one waits.
void BrowserHost::takeRequest(PeerConnection* peer, const QByteArray& payload) {
    m_queue.append({peer, payload, QDeadlineTimer(m_timeoutMs)});
    serveNext();
}

// Runs from the back so that a removal does not shift the entries still to be looked at. With
// three entries of one peer and the first active, entries 2 and 1 go and entry 0 stays, because
// replyToFirst() expects the active request at the front.
void BrowserHost::letGo(PeerConnection* peer) {
    // No one hears the answer to its waiting request: the browser need not be asked (the active one runs its course).
    for (qsizetype i = m_queue.size() - 1; i >= (m_activeId != 0 ? 1 : 0); --i)
        if (m_queue[i].peer == peer)
            m_queue.removeAt(i);
}

void BrowserHost::serveNext() {
    while (m_activeId == 0 && !m_queue.isEmpty()) {
        // This refers into the queue, and replyToFirst() removes the entry: after such a call the
        // loop must continue without touching request again.
        Request& request = m_queue.first();
        if (!request.peer) {
            m_queue.removeFirst();
            continue;
        }
        // The program waits from the moment it asked: a request that waited out its time behind others is refused.
        if (request.deadline.hasExpired()) {
            replyToFirst(false, QStringLiteral("the browser was busy with other requests"));
            continue;
        }
        // The payload is the topic, a line end and the item. Without a line end the topic comes
        // out empty and the request is refused below as an unknown one.
        const qsizetype lineEnd = request.payload.indexOf('\n');
        const QString topic = QString::fromUtf8(request.payload.left(lineEnd));
        const QString item = lineEnd < 0 ? QString() : QString::fromUtf8(request.payload.mid(lineEnd + 1));
        request.payload = QByteArray();
        // A number is used up even when the request is then refused, so none is shared by two
        // requests: if 7 times out and 8 has no address, the next is 9, and a late answer to 7
        // matches nothing.
        QJsonObject message{{QStringLiteral("id"), ++m_lastId}};
        if (topic.compare(QStringLiteral("WWW_GetWindowInfo"), Qt::CaseInsensitive) == 0) {
            message.insert(QStringLiteral("command"), QStringLiteral("windowInfo"));
        } else if (topic.compare(QStringLiteral("WWW_OpenURL"), Qt::CaseInsensitive) == 0) {
            const QString url = hostreply::addressOfOpenItem(item);
            if (url.isEmpty()) {
                replyToFirst(false, QStringLiteral("no address to show"));
                continue;
            }
            message.insert(QStringLiteral("command"), QStringLiteral("open"));
            message.insert(QStringLiteral("url"), url);
        } else {
            replyToFirst(false, QStringLiteral("only WWW_GetWindowInfo and WWW_OpenURL are answered"));
            continue;
        }
        if (!sendToBrowser(message)) {
            replyToFirst(false, QStringLiteral("the request is too long for the browser"));
            continue;
        }
        m_activeId = m_lastId;
        m_activeTopic = topic;
        // Only what is left of the request's own time: with a limit of 5000 ms and 2000 ms spent
        // waiting, the browser gets 3000. The floor of 1 covers time running out since the check
        // above.
        m_deadline.start(int(std::max<qint64>(1, request.deadline.remainingTime())));
    }
}

void BrowserHost::readBrowser() {
    char buffer[65536];
    const ssize_t n = ::read(m_input, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    // End of input or a real read error. A closed pipe stays readable, so without switching the
    // notifier off this would be called over and over.
    if (n <= 0) {
        m_inputNotifier->setEnabled(false);
        emit finished();
        return;
    }
    m_reader.feed(QByteArray(buffer, n));
    QJsonObject message;
    qsizetype size = 0;
    // One read can bring several messages or just a part of one, so messages are taken until the
    // reader has no whole one left.
    for (;;) {
        switch (m_reader.next(message, &size)) {
        case nativemessage::Reader::Result::None:
            return;
        case nativemessage::Reader::Result::Message:
            if (message.contains(QStringLiteral("request")))
                takeProgramRequest(message, size);
            else
                answerFromBrowser(message);
            break;
        // An unreadable message shows no id, so it is counted as the answer to the active request;
        // with none active, finishRequest() ignores it.
        case nativemessage::Reader::Result::Garbage:
            finishRequest(false, QStringLiteral("the browser's answer could not be read"));
            break;
        case nativemessage::Reader::Result::Broken:
            // Every later answer would be refused too: the peers hear it now, and a fresh host is the way out.
            m_inputNotifier->setEnabled(false);
            // Not finishRequest(), which would send the next waiting request to the browser.
            while (!m_queue.isEmpty())
                replyToFirst(false, QStringLiteral("the browser's messages could not be read"));
            emit failed();
            return;
        }
    }
}

// A missing id reads as 0, which cannot match an active request.
void BrowserHost::answerFromBrowser(const QJsonObject& message) {
    // A late answer to a request that already timed out is no answer to the current one.
    if (m_activeId == 0 || message.value(QStringLiteral("id")).toInt() != m_activeId)
        return;
    const QString error = message.value(QStringLiteral("error")).toString();
    if (!error.isEmpty()) {
        finishRequest(false, error);
        return;
    }
    // For an open request, any answer without an error is success, and the peer gets an empty
    // text.
    if (m_activeTopic.compare(QStringLiteral("WWW_OpenURL"), Qt::CaseInsensitive) == 0) {
        finishRequest(true, QString());
        return;
    }
    const QString url = message.value(QStringLiteral("url")).toString();
    const QString refusal = hostreply::refusalOf(url);
    if (!refusal.isEmpty()) {
        finishRequest(false, refusal);
        return;
    }
    finishRequest(true, hostreply::windowInfo(m_application, url, message.value(QStringLiteral("title")).toString()));
}

void BrowserHost::takeProgramRequest(const QJsonObject& message, qsizetype size) {
    const QJsonValue request = message.value(QStringLiteral("request"));
    const auto refuse = [&](const QString& error) { answerProgramRequest(request, browserrequest::error(error)); };
    // A fraction such as 2.5 turns into the integer 0 and fails the comparison; 0 and negative
    // numbers fail the last test.
    if (!request.isDouble() || request.toDouble() != double(request.toInteger()) || request.toInteger() < 1)
        return refuse(QStringLiteral("the request number must be a positive whole number"));
    if (size > browserrequest::maxRequest)
        return refuse(QStringLiteral("the request is longer than %1 KiB").arg(browserrequest::maxRequest / 1024));
    if (const QString problem = browserrequest::problemOf(message); !problem.isEmpty())
        return refuse(problem);
    if (m_programCalls >= maxProgramCalls)
        return refuse(QStringLiteral("too many requests at once"));
    const QByteArray forwarded =
        QJsonDocument(browserrequest::forProgram(message, m_application)).toJson(QJsonDocument::Compact);
    auto* call =
        new ProgramCall(forwarded, ddesocketfolder::socketPath(QStringLiteral("vantorel")),
                        ProgramCall::windowlessProgram(QCoreApplication::applicationDirPath()), programTimeoutMs, this);
    // Counted and connected before start(), so that a call that ends at once is still heard. The
    // number is captured by value, as the message is gone by then.
    ++m_programCalls;
    connect(call, &ProgramCall::done, this, [this, call, request](bool answered, const QString& text) {
        --m_programCalls;
        // The call is still emitting its signal here, so it is deleted later.
        call->deleteLater();
        answerProgramRequest(request, answered ? browserrequest::replyOf(text) : browserrequest::error(text));
    });
    call->start();
}

void BrowserHost::answerProgramRequest(const QJsonValue& request, const QJsonObject& reply) {
    QJsonObject message = reply;
    // Replaces any "request" field the reply brought, so the browser always finds its own number.
    message.insert(QStringLiteral("request"), request);
    // The refusal is short enough to go.
    if (!sendToBrowser(message))
        answerProgramRequest(request, browserrequest::error(QStringLiteral("the answer is too long for the browser")));
}

void BrowserHost::finishRequest(bool answered, const QString& text) {
    if (m_activeId == 0 || m_queue.isEmpty())
        return;
    replyToFirst(answered, text);
    serveNext();
}

// Needs a queue that is not empty. Also serves requests refused before they were sent, when there
// is no active state to clear. The timer stops first, so that it cannot end the next request.
void BrowserHost::replyToFirst(bool answered, const QString& text) {
    m_deadline.stop();
    m_activeId = 0;
    m_activeTopic.clear();
    const Request request = m_queue.takeFirst();
    if (!request.peer)
        return;
    request.peer->reply(answered, text);
    // The peer may be idle again and make room for a newcomer that waits.
    m_listener->resume();
}

// False means only that the message could not be encoded. A failed write still gives true:
// otherwise answerProgramRequest() would call itself again and again on a dead pipe.
bool BrowserHost::sendToBrowser(const QJsonObject& message) {
    const QByteArray bytes = nativemessage::encode(message);
    if (bytes.isEmpty())
        return false;
    if (!writeAll(m_output, bytes))
        emit finished(); // the browser went away; the pipe's end will say so too
    return true;
}
