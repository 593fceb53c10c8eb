#include "browserrequestcommand.h"

#include "browser/browserrequests.h"
#include "browser/conversation.h"
#include "browserhost/browserrequest.h"
#include "store/categorystore.h"
#include "store/settingsstore.h"
#include "support/clock.h"
#include "support/globals.h"
#include "support/passovermismatch.h"
#include "support/runtimeerror.h"
#include "support/storewriterlock.h"

#include <QDeadlineTimer>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QThread>

namespace {
// How long a request waits while another writer holds the folder: another windowless request takes a moment, a
// program that is starting up mends its files and then listens. The host waits a little longer.
constexpr int kWaitMs = 15000;
constexpr int kPollMs = 50;
// The running program's reply to a request handed on.
constexpr int kConversationMs = 8000;

using browserrequest::error;

QByteArray readRequest(QIODevice& in) {
    QByteArray request;
    // One byte beyond the limit tells a request that is too long.
    while (request.size() <= browserrequest::maxForwarded) {
        const QByteArray chunk = in.read(browserrequest::maxForwarded + 1 - request.size());
        if (chunk.isEmpty())
            break;
        request += chunk;
    }
    return request;
}

QJsonObject answerHere(const QString& programDirectory, const QString& settingsPath, const QByteArray& request) {
    const SettingsStore settings(settingsPath);
    gnDuplicates = passOverMismatch<int>(
        [&] { return settings.readNumber(settings::system, QStringLiteral("sys_duplicates"), 0); }, 0);
    CategoryStore store(programDirectory);
    SystemClock clock;
    return BrowserRequests(store, clock, programDirectory, false).answer(request);
}

// The running program's reply, once it listens; false while none does.
bool answerFromProgram(const QByteArray& request, QJsonObject& reply) {
    const std::unique_ptr<Conversation> conversation = Conversation::create(kConversationMs);
    try {
        conversation->initiate(QStringLiteral("vantorel"), browserrequest::topic);
        const QString text = conversation->request(QString::fromUtf8(request));
        conversation->terminate();
        reply = browserrequest::replyOf(text);
    } catch (const RuntimeError& failure) {
        if (failure.number() == rterr::NoDdeAnswer)
            return false;
        reply = error(failure.description());
    }
    return true;
}
} // namespace

namespace browserrequestcommand {

int run(const QString& programDirectory, const QString& settingsPath, QIODevice& in, QTextStream& out) {
    const QByteArray request = readRequest(in);
    QJsonObject reply;
    StoreWriterLock lock(programDirectory);
    const QDeadlineTimer deadline(kWaitMs);
    for (;;) {
        // A program that started since the host looked answers itself.
        if (answerFromProgram(request, reply))
            break;
        if (lock.tryLock()) {
            reply = answerHere(programDirectory, settingsPath, request);
            lock.unlock();
            break;
        }
        // The program holds the folder but does not listen yet (or another request holds it, for a moment).
        if (deadline.hasExpired()) {
            reply = error(QStringLiteral("the category folder stays busy with another writer"));
            break;
        }
        QThread::msleep(kPollMs);
    }
    out << QJsonDocument(reply).toJson(QJsonDocument::Compact) << '\n';
    out.flush();
    return 0;
}

} // namespace browserrequestcommand
