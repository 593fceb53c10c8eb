/*
 * Carries each conversation step over to DdemlClient, turning texts into the local 8-bit encoding
 * and back, and outcomes into RuntimeError. The client holds the conversation; this class adds
 * only the time-out.
 */
#include "ddemlconversation_win.h"

#include "support/runtimeerror.h"

namespace {
// Failed leaves the switch for the last throw, so a DDEML instance that could not be set up is
// also raised as DdeBadReply.
void raiseUnlessDone(DdemlClient::Outcome outcome) {
    switch (outcome) {
    case DdemlClient::Outcome::Done:
        return;
    case DdemlClient::Outcome::NoAnswer:
        throw RuntimeError(rterr::NoDdeAnswer);
    case DdemlClient::Outcome::Refused:
        throw RuntimeError(rterr::DdeRefused);
    case DdemlClient::Outcome::TimedOut:
        throw RuntimeError(rterr::DdeTimeout);
    case DdemlClient::Outcome::Failed:
        break;
    }
    throw RuntimeError(rterr::DdeBadReply);
}
} // namespace

std::unique_ptr<Conversation> Conversation::create(int timeoutMs) {
    return std::make_unique<DdemlConversation>(timeoutMs);
}

DdemlConversation::DdemlConversation(int timeoutMs) : m_timeoutMs(timeoutMs) {
}

void DdemlConversation::initiate(const QString& application, const QString& topic) {
    raiseUnlessDone(m_client.connect(application.toLocal8Bit().toStdString(), topic.toLocal8Bit().toStdString()));
}

QString DdemlConversation::request(const QString& item) {
    std::string reply;
    // Anything but Done throws here, so a reply is converted only when it was received whole.
    raiseUnlessDone(m_client.request(item.toLocal8Bit().toStdString(), static_cast<unsigned long>(m_timeoutMs), reply));
    return QString::fromLocal8Bit(reply);
}

void DdemlConversation::terminate() {
    m_client.disconnect();
}
