#pragma once
// The host a browser starts for its extension: it answers the program's conversations for that browser. Requests
// that arrive on the application's socket are served one at a time: each becomes a message to the extension on the
// browser's pipe, and the extension's answer (or the time-out, or the browser's silence) becomes the reply frame.
// The host ends when the browser closes its end of the pipe.

#include "browserhost/hostreply.h"
#include "browserhost/nativemessage.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class HostSocket;
class QLocalSocket;
class QSocketNotifier;

class BrowserHost : public QObject {
    Q_OBJECT
public:
    // input and output are the browser's pipe; a request waits timeoutMs at most for the extension's answer.
    BrowserHost(hostreply::Application application, int input, int output, int timeoutMs, QObject* parent = nullptr);
    ~BrowserHost() override;

    // Takes the application's socket, or waits for it while another browser of the same kind holds it; false when
    // the socket folder cannot be used.
    bool start();
    bool isListening() const;

signals:
    // The browser closed its end: the host's work is over.
    void finished();

private:
    struct Request {
        QPointer<QLocalSocket> socket;
        QString topic;
        QString item;
    };

    void claimSocket();
    void takeConnection(QLocalSocket* socket);
    void readConversation(QLocalSocket* socket);
    void serveNext();
    void readBrowser();
    void answerFromBrowser(const QJsonObject& message);
    void finishRequest(bool answered, const QString& text);
    bool sendToBrowser(const QJsonObject& message);

    hostreply::Application m_application;
    int m_input;
    int m_output;
    HostSocket* m_socket = nullptr;
    QSocketNotifier* m_inputNotifier = nullptr;
    nativemessage::Reader m_reader;
    QTimer m_claimRetry;
    QTimer m_deadline;
    QList<Request> m_queue;
    // The request the extension is working on (the queue's first); 0 while none.
    int m_activeId = 0;
    int m_lastId = 0;
};
