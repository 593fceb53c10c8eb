#pragma once
// The host a browser starts for its extension: it answers the program's conversations for that browser, and hands
// the popup's requests (messages with a "request" number) on to the program (see ProgramCall). Requests
// that arrive on the application's socket are served one at a time, in turn: each becomes a message to the extension
// on the browser's pipe, and the extension's answer (or the time-out, or the browser's silence) becomes the reply
// frame. What peers make it hold is bounded: a few connections, one frame each. The host ends when the browser
// closes its end of the pipe, or fails when the browser's frames cannot be read.

#include "browserhost/hostreply.h"
#include "browserhost/nativemessage.h"

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class PeerConnection;
class PeerListener;
class QSocketNotifier;

class BrowserHost : public QObject {
    Q_OBJECT
public:
    // The most connections held at once.
    static constexpr int maxPeers = 32;
    // The most popup requests on their way to the program at once.
    static constexpr int maxProgramCalls = 8;
    // The most a popup request waits for the program's reply: a windowless program that meets a program starting
    // waits for it to listen. Less than the extension waits (30 s), so that the reason arrives.
    static constexpr int programTimeoutMs = 27000;

    // input and output are the browser's pipe; timeoutMs is the most a request waits for its reply from its arrival,
    // and the most a peer takes to send a request or to read its reply.
    BrowserHost(hostreply::Application application, int input, int output, int timeoutMs, QObject* parent = nullptr);
    ~BrowserHost() override;

    // Takes the application's socket, or waits for it while another browser of the same kind holds it; false when
    // the socket folder cannot be used.
    bool start();
    bool isListening() const;

signals:
    // The browser closed its end: the host's work is over.
    void finished();
    // The browser's frames can no longer be read: the host must end so that the extension starts a fresh one.
    void failed();

private:
    struct Request {
        QPointer<PeerConnection> peer;
        // The topic, LF, the item: kept as the peer's bytes until served.
        QByteArray payload;
        QDeadlineTimer deadline;
    };

    void takeRequest(PeerConnection* peer, const QByteArray& payload);
    void letGo(PeerConnection* peer);
    void serveNext();
    void readBrowser();
    void answerFromBrowser(const QJsonObject& message);
    // A popup request of size bytes: refused here when it is too long or its fields are wrong, else handed on.
    void takeProgramRequest(const QJsonObject& message, qsizetype size);
    void answerProgramRequest(const QJsonValue& request, const QJsonObject& reply);
    // Replies to the active request, then serves the next.
    void finishRequest(bool answered, const QString& text);
    // Replies to the queue's first request and lets it go.
    void replyToFirst(bool answered, const QString& text);
    bool sendToBrowser(const QJsonObject& message);

    hostreply::Application m_application;
    int m_input;
    int m_output;
    int m_timeoutMs;
    PeerListener* m_listener = nullptr;
    QSocketNotifier* m_inputNotifier = nullptr;
    nativemessage::Reader m_reader;
    QTimer m_deadline;
    QList<Request> m_queue;
    // The request the extension is working on (the queue's first), and its topic; 0 while none.
    int m_activeId = 0;
    QString m_activeTopic;
    int m_lastId = 0;
    int m_programCalls = 0;
};
