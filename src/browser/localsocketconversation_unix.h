#pragma once
// A conversation with an application that listens on a local socket of the user's own (see ddesocketfolder):
// one request frame out, one reply frame back. Only a peer running as the same user can answer. While it waits,
// the window keeps painting; user input waits until the reply or the time-out.

#include "browser/conversation.h"

#include <QByteArray>
#include <QLocalSocket>
#include <functional>

class LocalSocketConversation : public Conversation {
public:
    explicit LocalSocketConversation(int timeoutMs);
    ~LocalSocketConversation() override;

    void initiate(const QString& application, const QString& topic) override;
    QString request(const QString& item) override;
    void terminate() override;

private:
    // Runs pending events (but no user input) until done() holds or the time-out passes; false on time-out.
    bool waitFor(const std::function<bool()>& done);

    int m_timeoutMs;
    QString m_topic;
    QLocalSocket m_socket;
};
