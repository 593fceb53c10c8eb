#pragma once
// The conversation on Windows: the system's own DDE client, with its outcomes as the program's run-time errors.

#include "browser/conversation.h"
#include "browser/ddemlclient_win.h"

class DdemlConversation : public Conversation {
public:
    explicit DdemlConversation(int timeoutMs);

    void initiate(const QString& application, const QString& topic) override;
    QString request(const QString& item) override;
    void terminate() override;

private:
    int m_timeoutMs;
    DdemlClient m_client;
};
