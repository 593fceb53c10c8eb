/*
 * Builds the quoted, comma-separated window information from a page's URL and title, and takes the
 * URL out of an item that asks to open one. The functions keep no state; the host asks refusalOf
 * about a URL before windowInfo, which refuses nothing itself.
 */
#include "hostreply.h"

#include <QStringList>

namespace {
// Schemes of a browser's own pages and of its extensions: nothing a bookmark can bring back.
const QStringList kBrowserSchemes = {
    QStringLiteral("about"),
    QStringLiteral("chrome"),
    QStringLiteral("chrome-extension"),
    QStringLiteral("chrome-untrusted"),
    QStringLiteral("moz-extension"),
    QStringLiteral("resource"),
    QStringLiteral("devtools"),
    QStringLiteral("view-source"),
    QStringLiteral("edge"),
    QStringLiteral("brave"),
    QStringLiteral("vivaldi"),
    QStringLiteral("opera"),
};

QString escapedUrl(const QString& url) {
    // A "%" stays as it is, so a URL that already holds %2C is not encoded twice.
    QString escaped = url;
    escaped.replace(u'"', QStringLiteral("%22")).replace(u',', QStringLiteral("%2C"));
    return escaped;
}
} // namespace

namespace hostreply {

QString applicationName(Application application) {
    return application == Application::Navigator ? QStringLiteral("netscape") : QStringLiteral("iexplore");
}

QString addressOfOpenItem(const QString& item) {
    const QString suffix = QStringLiteral(",,-1");
    // Testing the whole suffix first keeps commas inside the URL: "a,b,,-1" gives "a,b", whereas
    // "a,b,0" is cut at its first comma to "a".
    if (item.endsWith(suffix))
        return item.chopped(suffix.size()).trimmed();
    return item.section(u',', 0, 0).trimmed();
}

QString refusalOf(const QString& url) {
    if (url.trimmed().isEmpty())
        return QStringLiteral("the window shows no page");
    const QString scheme = url.section(u':', 0, 0).toLower();
    // Without a colon, section returns the whole text, so a bare "about" would otherwise pass for
    // a scheme.
    if (url.contains(u':') && kBrowserSchemes.contains(scheme))
        return QStringLiteral("the window shows one of the browser's own pages, not a web page");
    return {};
}

QString windowInfo(Application application, const QString& url, const QString& title) {
    QString shownTitle = title;
    shownTitle.replace(u'"', u'\'');
    if (application == Application::Navigator)
        shownTitle = QStringLiteral("Netscape - [") + shownTitle + u']';
    return u'"' + escapedUrl(url) + QStringLiteral("\",\"") + shownTitle + u'"';
}

} // namespace hostreply
