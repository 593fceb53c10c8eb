#pragma once
// A browser's bookmarks as an import reads them, from any of the three stores a location may name, recognised by
// their content: an HTML bookmark file (what browsers export), Firefox's "places.sqlite" database and the
// "Bookmarks" file of a Chromium-family browser.

#include "bookmarkline.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class BookmarkStore {
public:
    enum class Format { BookmarkFile, PlacesDatabase, ChromiumBookmarks };

    // Reads the store. A database or a Bookmarks file is read whole here, so that a damaged one raises 321
    // (invalid file format) before any link is taken; a missing file raises 53.
    explicit BookmarkStore(const QString& path);

    // The format of a file that begins with these bytes: an SQLite database, JSON (an object), else the bookmark
    // file, which any other text may be.
    static Format recognise(QByteArrayView head);

    Format format() const { return m_format; }
    // Calls visit with each link in the browser's order until visit answers false. The bookmark file's links come
    // with their character references decoded; the other stores hold plain text.
    void forEachLink(const std::function<bool(bookmarkline::Link&)>& visit) const;

private:
    Format m_format;
    QByteArray m_bookmarkFile;
    QList<bookmarkline::Link> m_links;
};
