#include "bookmarkexport.h"

#include "store/categoryfolder.h"
#include "store/itemline.h"
#include "support/safefile.h"

#include <QDateTime>
#include <QHash>
#include <QStringBuilder>

namespace {
const QString kHeader = QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                                       "<!-- This is an automatically generated file.\n"
                                       "     It will be read and overwritten.\n"
                                       "     DO NOT EDIT! -->\n"
                                       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                                       "<TITLE>Bookmarks</TITLE>\n"
                                       "<H1>Bookmarks</H1>\n"
                                       "\n"
                                       "<DL><p>\n");

// The local time's offset from UTC for each hour met: asking the platform for every stamp would make an export of
// many items slow (the C library reads the time-zone file again on every conversion).
class LocalOffsets {
public:
    int at(const QDate& date, int hour) {
        const qint64 key = date.toJulianDay() * 24 + hour;
        auto found = m_offsets.constFind(key);
        if (found == m_offsets.constEnd())
            found = m_offsets.insert(key, QDateTime(date, QTime(hour, 0), Qt::LocalTime).offsetFromUtc());
        return *found;
    }

private:
    QHash<qint64, int> m_offsets;
};

// The number of the digits at from..from+count-1, -1 when one of them is no digit.
int digits(QStringView text, qsizetype from, qsizetype count) {
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

QString secondsOf(QStringView stamp, LocalOffsets& offsets) {
    // "yyyy-mm-dd hh:mm:ss"
    if (stamp.size() != 19 || stamp[4] != u'-' || stamp[7] != u'-' || stamp[10] != u' ' || stamp[13] != u':' ||
        stamp[16] != u':')
        return {};
    const QDate date(digits(stamp, 0, 4), digits(stamp, 5, 2), digits(stamp, 8, 2));
    const QTime time(digits(stamp, 11, 2), digits(stamp, 14, 2), digits(stamp, 17, 2));
    if (!date.isValid() || !time.isValid())
        return {};
    const qint64 utc = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
    return QString::number(utc - offsets.at(date, time.hour()));
}

QString dateAttribute(const char* name, const QString& stamp, LocalOffsets& offsets) {
    const QString seconds = secondsOf(stamp, offsets);
    return seconds.isEmpty() ? QString() : u' ' % QLatin1String(name) % QStringLiteral("=\"") % seconds % u'"';
}
} // namespace

BookmarkExport::BookmarkExport(const CategoryFolder& folder) {
    QString html = kHeader;
    LocalOffsets offsets;
    for (const QString& name : folder.names()) {
        html += QStringLiteral("    <DT><H3>") % escaped(name) % QStringLiteral("</H3>\n    <DL><p>\n");
        folder.forEachLine(name, [&](QStringView line) {
            if (line.trimmed().isEmpty())
                return true;
            const ItemRow row = itemline::parse(line);
            html += QStringLiteral("        <DT><A HREF=\"") % escaped(row[ColURL]) % u'"' %
                    dateAttribute("ADD_DATE", row[ColDateEntered], offsets) %
                    dateAttribute("LAST_MODIFIED", row[ColDateModified], offsets) % u'>' % escaped(row[ColTitle]) %
                    QStringLiteral("</A>\n");
            if (!row[ColDescription].isEmpty())
                html += QStringLiteral("        <DD>") % escaped(row[ColDescription]) % u'\n';
            ++m_items;
            return true;
        });
        html += QStringLiteral("    </DL><p>\n");
    }
    html += QStringLiteral("</DL>\n");
    m_bytes = html.toUtf8();
}

void BookmarkExport::writeTo(const QString& path) const {
    safefile::replace(path, m_bytes);
}

QString BookmarkExport::escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString BookmarkExport::unixSeconds(const QString& stamp) {
    LocalOffsets offsets;
    return secondsOf(stamp, offsets);
}
