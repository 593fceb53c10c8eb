#pragma once
// A real peer on the local socket of an application name, in the test's own process: it records each request and
// answers, refuses, stays silent or sends raw bytes, as the test sets it. The client's wait runs its events.

#include <QByteArray>
#include <QList>
#include <QLocalServer>
#include <QString>

class DdeTestPeer : public QObject {
    Q_OBJECT
public:
    enum class Mode { Answer, Refuse, Silent, Raw };
    struct Request {
        QString topic;
        QString item;
    };

    explicit DdeTestPeer(const QString& application);
    bool isListening() const { return m_server.isListening(); }

    void answer(const QString& text);
    void refuse(const QString& reason = QString());
    void staySilent();
    // Sends bytes as they stand, then closes the connection.
    void sendRaw(const QByteArray& bytes);

    QList<Request> requests;

    static QByteArray frame(const QByteArray& payload);

private:
    void serve(QLocalSocket* socket);

    QLocalServer m_server;
    Mode m_mode = Mode::Answer;
    QByteArray m_bytes;
};
