#include "browseritemcleaning.h"

#include "store/itemline.h"

namespace {
enum class Browser { Navigator, Explorer };

QString cleanTitle(const QString& title, Browser browser) {
    QString cleaned;
    cleaned.reserve(title.size());
    for (const QChar c : title) {
        switch (c.unicode()) {
        case u'!':
        case u'\'':
        case u'\r':
        case u'\n':
            break;
        case u',':
            if (browser == Browser::Navigator)
                cleaned += u' ';
            break;
        case u':':
        case u'/':
        case u'?':
        case u'$':
            cleaned += u' ';
            break;
        case u'*':
            cleaned += browser == Browser::Navigator ? QChar(u' ') : c;
            break;
        default:
            cleaned += c;
        }
    }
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
    QString cleaned = url;
    cleaned.replace(u'|', u':');
    return itemline::storableURL(cleaned);
}

} // namespace browseritemcleaning
