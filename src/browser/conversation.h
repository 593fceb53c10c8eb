#pragma once
// One short conversation with a named application about a topic: initiate, request an item as text, terminate.
// Each platform has its own; application names match without regard to letter case.
// Failures raise RuntimeError: 282 when no application answers, 285 when it refuses, 286 when no whole reply
// arrives in time, 290 when the reply cannot be read.

#include <QString>
#include <memory>

class Conversation {
public:
    virtual ~Conversation() = default;

    virtual void initiate(const QString& application, const QString& topic) = 0;
    virtual QString request(const QString& item) = 0;
    // Ends the conversation; harmless when none was initiated.
    virtual void terminate() = 0;

    // This platform's conversation; a request waits at most timeoutMs for its reply.
    static std::unique_ptr<Conversation> create(int timeoutMs);
};
