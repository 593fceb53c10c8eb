/*
 * Turns one JSON request from the browser's popup into one JSON reply: the category names, the
 * outcome of saving a page, or search results. The request passes checks of its size, syntax and
 * fields before one of three private methods handles it, and a refusal or a RuntimeError comes
 * back as an error object. A save goes through the item intake, and whatever message or question
 * that leaves in m_ui becomes the reply. The target category reaches the intake through members
 * that the constructor's lambdas read and set, so their values hold for one add at a time.
 */
#include "browserrequests.h"

#include "browser/browseritemcleaning.h"
#include "browser/windowinforeply.h"
#include "browserhost/browserrequest.h"
#include "store/categorystore.h"
#include "store/itemline.h"
#include "support/runtimeerror.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// The most a search's results take, in UTF-8 at the worst, well within the 1 MiB a reply may take.
constexpr qsizetype kMaxResultsSize = 768 * 1024;

using browserrequest::error;
} // namespace

// The intake asks for its category through the first lambda at the time of an add, so save must
// set m_target beforehand. The second lambda only raises a flag, which save turns into an error
// reply afterwards.
BrowserRequests::BrowserRequests(CategoryStore& store, Clock& clock, const QString& programDirectory, bool running)
    : m_store(store), m_log(m_ui, clock, programDirectory),
      m_intake(
          store, m_ui, clock, m_log, [this] { return m_target; }, [this](const QString&) { m_targetGone = true; }),
      m_search(store), m_running(running) {
}

QJsonObject BrowserRequests::answer(const QByteArray& request) {
    // Tested before parsing, so an oversized request costs no JSON work. The windowless command
    // reads at most one byte beyond this limit, and that extra byte is what makes a cut-off
    // request fail here.
    if (request.size() > browserrequest::maxForwarded)
        return error(QStringLiteral("the request is longer than %1 KiB").arg(browserrequest::maxRequest / 1024));
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(request, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return error(QStringLiteral("the request is no JSON object"));
    const QJsonObject fields = document.object();
    if (const QString problem = browserrequest::problemOf(fields); !problem.isEmpty())
        return error(problem);
    const QString command = fields.value(QStringLiteral("command")).toString();
    try {
        if (command == QStringLiteral("categories"))
            return categories();
        if (command == QStringLiteral("save"))
            return save(fields);
        return search(fields);
    } catch (const RuntimeError& failure) {
        return error(QStringLiteral("Error %1: %2").arg(failure.number()).arg(failure.description()));
    }
}

QJsonObject BrowserRequests::categories() {
    return {{QStringLiteral("categories"), QJsonArray::fromStringList(m_store.names())},
            {QStringLiteral("running"), m_running}};
}

QJsonObject BrowserRequests::save(const QJsonObject& request) {
    hostreply::Application application{};
    if (!browserrequest::applicationOf(request, application))
        return error(QStringLiteral("the request names no browser"));
    const QString category = request.value(QStringLiteral("category")).toString();
    // The name must match an existing category exactly, including case. A missing or non-text
    // value reads as empty and is refused too.
    if (category.isEmpty() || !m_store.names().contains(category))
        return error(QStringLiteral("there is no category \"%1\"").arg(category));
    const QString address = request.value(QStringLiteral("url")).toString();
    if (const QString refusal = hostreply::refusalOf(address); !refusal.isEmpty())
        return error(refusal);

    // As capture takes the page: the host's window information, the program's cut, the browser's cleaning.
    const bool navigator = application == hostreply::Application::Navigator;
    const QString info = hostreply::windowInfo(application, address, request.value(QStringLiteral("title")).toString());
    windowinforeply::Page page = navigator ? windowinforeply::cutNavigator(info) : windowinforeply::cutExplorer(info);
    QString title =
        navigator ? browseritemcleaning::navigatorTitle(page.title) : browseritemcleaning::explorerTitle(page.title);
    QString url = browseritemcleaning::url(page.url);
    // Capture writes the four-field line; a description written in the popup makes it the five-field one.
    const QString description = request.value(QStringLiteral("description")).toString();
    const QVariantList otherArgs =
        description.isEmpty() ? QVariantList() : QVariantList{itemline::storableDescription(description)};

    // An import that holds its items would take this one into its block, and drop it should the import fail.
    if (m_store.index().isHolding())
        return error(QStringLiteral("Vantorel is importing bookmarks; save again when the import is done"));

    m_ui.begin(request.value(QStringLiteral("confirmed")).toBool());
    m_target = category;
    m_targetGone = false;
    // The reply reports the texts as they were offered, whatever add leaves in title and url.
    const QString storedTitle = title;
    const QString storedUrl = url;
    const int added = m_intake.add(title, url, otherArgs);
    m_target.clear();
    if (added != 0) {
        if (m_saved)
            m_saved(category);
        return {{QStringLiteral("result"), QStringLiteral("saved")},
                {QStringLiteral("category"), category},
                {QStringLiteral("title"), storedTitle},
                {QStringLiteral("url"), storedUrl},
                {QStringLiteral("running"), m_running}};
    }
    // The order decides which reason is given when nothing was added: a lost category first, then
    // a message, then an open question. Duplicate is what remains when none of these was recorded.
    if (m_targetGone)
        return error(QStringLiteral("the category \"%1\" is gone").arg(category));
    if (!m_ui.message().isEmpty())
        return error(m_ui.message());
    if (!m_ui.question().isEmpty())
        return {{QStringLiteral("result"), QStringLiteral("question")}, {QStringLiteral("question"), m_ui.question()}};
    return {{QStringLiteral("result"), QStringLiteral("duplicate")},
            {QStringLiteral("message"), QStringLiteral("URL not imported -- duplicate entry.")}};
}

QJsonObject BrowserRequests::search(const QJsonObject& request) {
    const qsizetype limit = request.value(QStringLiteral("limit")).toInteger();
    const QList<ItemSearch::Hit> hits = m_search.find(request.value(QStringLiteral("text")).toString());
    QJsonArray results;
    qsizetype size = 0;
    for (const ItemSearch::Hit& hit : hits) {
        const ItemRow& row = m_search.row(hit);
        const QString title = row[ColTitle];
        const QString url = row[ColURL];
        const QString category = m_search.category(hit);
        // A field may be megabytes long (a data: address): the reply stays within what the host and the browser
        // carry, and the hits left out count as more.
        size += 3 * (title.size() + url.size() + category.size()) + 64;
        // The size already includes this hit, so the one that crosses the cap is left out, and so
        // are smaller ones after it. A UTF-16 unit takes at most 3 bytes in UTF-8: a URL of
        // 300,000 characters counts as over 900,000, above the cap of 786,432, and as the first
        // hit it leaves the results empty.
        if (results.size() == limit || size > kMaxResultsSize)
            break;
        results.append(QJsonObject{
            {QStringLiteral("title"), title}, {QStringLiteral("url"), url}, {QStringLiteral("category"), category}});
    }
    // With a limit of 50, a 51st hit ends the loop and more is true; with exactly 50 hits the loop
    // runs out and more is false.
    return {{QStringLiteral("results"), results}, {QStringLiteral("more"), results.size() < hits.size()}};
}
