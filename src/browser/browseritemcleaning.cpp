#include "browseritemcleaning.h"

#include "store/itemline.h"

#include <QRegularExpression>

namespace {
enum class Browser { Navigator, Explorer };

QString cleanTitle(const QString& title, Browser browser) {
    // Written in place: a character is dropped, kept or made a blank, so the title never grows.
    QString cleaned(title.size(), Qt::Uninitialized);
    QChar* out = cleaned.data();
    for (const QChar c : title) {
        switch (c.unicode()) {
        case u'!':
        case u'\'':
        case u'\r':
        case u'\n':
            break;
        case u',':
            if (browser == Browser::Navigator)
                *out++ = u' ';
            break;
        case u':':
        case u'/':
        case u'?':
        case u'$':
            *out++ = u' ';
            break;
        case u'*':
            *out++ = browser == Browser::Navigator ? QChar(u' ') : c;
            break;
        default:
            *out++ = c;
        }
    }
    cleaned.truncate(out - cleaned.constData());
    return cleaned;
}
} // namespace

namespace browseritemcleaning {

QString navigatorTitle(const QString& title) {
    return cleanTitle(title, Browser::Navigator);
}

QString explorerTitle(const QString& title) {
    return cleanTitle(title, Browser::Explorer);
}

QString url(const QString& url) {
    // Old file addresses wrote a drive's colon as "|" (file:///C|/web/a.htm); every other "|" is the page's own.
    static const QRegularExpression driveBar(QStringLiteral("^(file:/*[A-Za-z])\\|(?=[/\\\\]|$)"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Only a file address can hold one; a regular expression run over every link of an import would be its
    // costliest step.
    if (!url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return itemline::storableURL(url);
    QString cleaned = url;
    cleaned.replace(driveBar, QStringLiteral("\\1:"));
    return itemline::storableURL(cleaned);
}

} // namespace browseritemcleaning
