#include "browserhost_unix.h"

#include "browser/ddeframe.h"
#include "browser/ddesocketfolder_unix.h"
#include "browserhost/hostsocket_unix.h"

#include <QJsonObject>
#include <QLocalSocket>
#include <QSocketNotifier>

#include <cerrno>
#include <unistd.h>

namespace {
// How often a host that waits for another browser's socket asks again.
constexpr int kClaimRetryMs = 1000;
// The largest request frame a conversation may send, with its header.
constexpr qsizetype kMaxFrame = ddeframe::maxPayload + 4;

QByteArray replyFrame(bool answered, const QString& text) {
    const QByteArray frame = ddeframe::encodeReply(answered, text);
    if (frame.size() > kMaxFrame)
        return ddeframe::encodeReply(false, QStringLiteral("the answer is too long"));
    return frame;
}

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
    : QObject(parent), m_application(application), m_input(input), m_output(output) {
    m_claimRetry.setInterval(kClaimRetryMs);
    connect(&m_claimRetry, &QTimer::timeout, this, &BrowserHost::claimSocket);
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(timeoutMs);
    connect(&m_deadline, &QTimer::timeout, this,
            [this] { finishRequest(false, QStringLiteral("the browser did not answer in time")); });
}

BrowserHost::~BrowserHost() = default;

bool BrowserHost::start() {
    const QString path = ddesocketfolder::socketPath(hostreply::applicationName(m_application));
    if (path.isEmpty())
        return false;
    m_socket = new HostSocket(path, this);
    connect(m_socket, &HostSocket::connected, this, &BrowserHost::takeConnection);
    m_inputNotifier = new QSocketNotifier(m_input, QSocketNotifier::Read, this);
    connect(m_inputNotifier, &QSocketNotifier::activated, this, &BrowserHost::readBrowser);
    claimSocket();
    return true;
}

bool BrowserHost::isListening() const {
    return m_socket && m_socket->isListening();
}

void BrowserHost::claimSocket() {
    if (m_socket->claim())
        m_claimRetry.stop();
    else if (!m_claimRetry.isActive())
        m_claimRetry.start();
}

void BrowserHost::takeConnection(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readConversation(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    readConversation(socket);
}

void BrowserHost::readConversation(QLocalSocket* socket) {
    // A connection's bytes wait in its own buffer until they make a whole request frame.
    QByteArray payload;
    bool tooLong = false;
    while (socket->bytesAvailable() >= 4) {
        const QByteArray pending = socket->peek(kMaxFrame);
        if (!ddeframe::takePayload(pending, payload, tooLong)) {
            if (tooLong) {
                socket->write(replyFrame(false, QStringLiteral("the request is too long")));
                socket->disconnectFromServer();
            }
            return;
        }
        socket->skip(4 + payload.size());
        const qsizetype lineEnd = payload.indexOf('\n');
        m_queue.append({socket, QString::fromUtf8(payload.left(lineEnd)),
                        lineEnd < 0 ? QString() : QString::fromUtf8(payload.mid(lineEnd + 1))});
        serveNext();
    }
}

void BrowserHost::serveNext() {
    while (m_activeId == 0 && !m_queue.isEmpty()) {
        const Request& request = m_queue.first();
        if (!request.socket) {
            m_queue.removeFirst();
            continue;
        }
        QJsonObject message{{QStringLiteral("id"), ++m_lastId}};
        if (request.topic.compare(QStringLiteral("WWW_GetWindowInfo"), Qt::CaseInsensitive) == 0) {
            message.insert(QStringLiteral("command"), QStringLiteral("windowInfo"));
        } else if (request.topic.compare(QStringLiteral("WWW_OpenURL"), Qt::CaseInsensitive) == 0) {
            const QString url = hostreply::addressOfOpenItem(request.item);
            if (url.isEmpty()) {
                m_activeId = m_lastId;
                finishRequest(false, QStringLiteral("no address to show"));
                continue;
            }
            message.insert(QStringLiteral("command"), QStringLiteral("open"));
            message.insert(QStringLiteral("url"), url);
        } else {
            m_activeId = m_lastId;
            finishRequest(false, QStringLiteral("only WWW_GetWindowInfo and WWW_OpenURL are answered"));
            continue;
        }
        m_activeId = m_lastId;
        if (!sendToBrowser(message)) {
            finishRequest(false, QStringLiteral("the request is too long for the browser"));
            continue;
        }
        m_deadline.start();
    }
}

void BrowserHost::readBrowser() {
    char buffer[65536];
    const ssize_t n = ::read(m_input, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n <= 0) {
        m_inputNotifier->setEnabled(false);
        emit finished();
        return;
    }
    m_reader.feed(QByteArray(buffer, n));
    QJsonObject message;
    for (;;) {
        const nativemessage::Reader::Result result = m_reader.next(message);
        if (result == nativemessage::Reader::Result::None)
            return;
        if (result == nativemessage::Reader::Result::Message)
            answerFromBrowser(message);
        else if (m_activeId != 0)
            finishRequest(false, QStringLiteral("the browser's answer could not be read"));
    }
}

void BrowserHost::answerFromBrowser(const QJsonObject& message) {
    // A late answer to a request that already timed out is no answer to the current one.
    if (m_activeId == 0 || message.value(QStringLiteral("id")).toInt() != m_activeId)
        return;
    const QString error = message.value(QStringLiteral("error")).toString();
    if (!error.isEmpty()) {
        finishRequest(false, error);
        return;
    }
    const QString topic = m_queue.first().topic;
    if (topic.compare(QStringLiteral("WWW_OpenURL"), Qt::CaseInsensitive) == 0) {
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

void BrowserHost::finishRequest(bool answered, const QString& text) {
    m_deadline.stop();
    if (m_activeId == 0 || m_queue.isEmpty())
        return;
    const Request request = m_queue.takeFirst();
    m_activeId = 0;
    if (request.socket)
        request.socket->write(replyFrame(answered, text));
    serveNext();
}

bool BrowserHost::sendToBrowser(const QJsonObject& message) {
    const QByteArray bytes = nativemessage::encode(message);
    if (bytes.isEmpty())
        return false;
    if (!writeAll(m_output, bytes))
        emit finished(); // the browser went away; the pipe's end will say so too
    return true;
}
