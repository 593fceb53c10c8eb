/*
 * Runs a whole conversation within one call of exchange(), with the time-out read from the
 * settings each time. Each call makes its own Conversation, so nothing carries over to the next.
 */
#include "ddelink.h"

#include "browser/conversation.h"
#include "store/settingsstore.h"
#include "support/runtimeerror.h"

namespace {
void runStep(bool passOverRefusal, const std::function<void()>& step) {
    try {
        step();
    } catch (const RuntimeError& error) {
        if (!passOverRefusal || error.number() != rterr::DdeRefused)
            throw;
    }
}
} // namespace

DdeLink::DdeLink(const SettingsStore& settings) : m_settings(settings) {
}

int browsersettings::timeoutMs(const SettingsStore& settings) {
    bool number = false;
    // toInt() clears the flag for text and for overflow: " 250 " gives 250, while "abc", "0" and
    // "-5" give 5000.
    const int value = settings.read(settings::browsers, browsersettings::timeoutKey).trimmed().toInt(&number);
    return number && value > 0 ? value : browsersettings::defaultTimeoutMs;
}

QString DdeLink::exchange(const QString& applicationAndTopic, const QString& item, bool passOverRefusal) {
    // Without a bar the index is -1, and left(-1) is the whole text. "App|A|B" splits into "App"
    // and "A|B".
    const qsizetype bar = applicationAndTopic.indexOf(u'|');
    const QString application = applicationAndTopic.left(bar);
    const QString topic = bar < 0 ? QString() : applicationAndTopic.mid(bar + 1);
    std::unique_ptr<Conversation> conversation = Conversation::create(browsersettings::timeoutMs(m_settings));
    runStep(passOverRefusal, [&] { conversation->initiate(application, topic); });
    QString reply;
    runStep(passOverRefusal, [&] { reply = conversation->request(item); });
    conversation->terminate();
    return reply;
}
