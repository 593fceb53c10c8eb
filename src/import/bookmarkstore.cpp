/*
 * Loads one bookmark store and hands out its links in one form, whatever the format. The first
 * bytes decide whether the path goes to the database reader; otherwise the whole file is read and
 * judged again. Database and JSON links are held as a finished list, while an HTML file is kept as
 * bytes and parsed line by line at each visit.
 */
#include "bookmarkstore.h"

#include "characterreferences.h"
#include "chromiumbookmarks.h"
#include "placesdatabase.h"

#include "support/textfile.h"

#include <QFile>

namespace {
// What opens every SQLite database file.
constexpr QByteArrayView kSqliteHeader = "SQLite format 3";

QByteArray head(const QString& path) {
    QFile file(path);
    // A file that cannot be opened is left to the full read, which raises the matching error.
    if (!file.open(QIODevice::ReadOnly))
        return textfile::readBytes(path);
    return file.read(kSqliteHeader.size());
}
} // namespace

BookmarkStore::BookmarkStore(const QString& path) : m_format(recognise(head(path))) {
    if (m_format == Format::PlacesDatabase) {
        m_links = placesdatabase::links(path);
        return;
    }
    QByteArray bytes = textfile::readBytes(path);
    // The file may have been replaced since its first bytes were read.
    m_format = recognise(bytes);
    if (m_format == Format::ChromiumBookmarks)
        m_links = chromiumbookmarks::links(bytes, path);
    else if (m_format == Format::BookmarkFile)
        m_bookmarkFile = std::move(bytes);
    else
        m_links = placesdatabase::links(path);
}

// A byte order mark and blanks are passed over before the first character is judged, so an
// indented "{" still counts as JSON. Empty input counts as a bookmark file.
BookmarkStore::Format BookmarkStore::recognise(QByteArrayView head) {
    if (head.startsWith(kSqliteHeader))
        return Format::PlacesDatabase;
    QByteArrayView text = head;
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    text = text.trimmed();
    return text.startsWith('{') ? Format::ChromiumBookmarks : Format::BookmarkFile;
}

void BookmarkStore::forEachLink(const std::function<bool(bookmarkline::Link&)>& visit) const {
    if (m_format != Format::BookmarkFile) {
        // Copied because visit may change the link it gets, and the stored list must stay the same
        // for the next call.
        for (bookmarkline::Link link : m_links)
            if (!visit(link))
                return;
        return;
    }
    textfile::forEachLine(m_bookmarkFile, [&](QStringView line) {
        std::optional<bookmarkline::Link> link = bookmarkline::parse(line);
        if (!link)
            return true;
        link->title = characterreferences::decode(link->title);
        link->url = characterreferences::decode(link->url);
        return visit(*link);
    });
}
