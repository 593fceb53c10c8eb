#include "bookmarkexport.h"

#include "store/categoryfolder.h"
#include "store/itemline.h"
#include "support/safefile.h"

#include <QDateTime>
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

QString dateAttribute(const char* name, const QString& stamp) {
    const QString seconds = BookmarkExport::unixSeconds(stamp);
    return seconds.isEmpty() ? QString() : u' ' % QLatin1String(name) % QStringLiteral("=\"") % seconds % u'"';
}
} // namespace

BookmarkExport::BookmarkExport(const CategoryFolder& folder) {
    QString html = kHeader;
    for (const QString& name : folder.names()) {
        html += QStringLiteral("    <DT><H3>") % escaped(name) % QStringLiteral("</H3>\n    <DL><p>\n");
        folder.forEachLine(name, [&](QStringView line) {
            if (line.trimmed().isEmpty())
                return true;
            const ItemRow row = itemline::parse(line);
            html += QStringLiteral("        <DT><A HREF=\"") % escaped(row[ColURL]) % u'"' %
                    dateAttribute("ADD_DATE", row[ColDateEntered]) %
                    dateAttribute("LAST_MODIFIED", row[ColDateModified]) % u'>' % escaped(row[ColTitle]) %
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
    const QDateTime when = QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return when.isValid() ? QString::number(when.toSecsSinceEpoch()) : QString();
}
