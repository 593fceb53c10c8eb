#pragma once
// Every category as a folder of a bookmark file in the form today's browsers write and import: one folder a
// category in the pane's order, one link an item in file order, its description below it.

#include <QByteArray>
#include <QString>

class CategoryFolder;

class BookmarkExport {
public:
    // Reads every category file of the folder; raises what reading raises.
    explicit BookmarkExport(const CategoryFolder& folder);

    // The file's bytes: UTF-8, every text escaped so that any title, URL or description comes back as it was.
    QByteArray bytes() const { return m_bytes; }
    int itemCount() const { return m_items; }
    // Writes the file whole or not at all: a failure, raised as a RuntimeError, leaves an existing file as it was.
    void writeTo(const QString& path) const;

    // Text as it stands in the file's markup: "&", "<", ">", '"' and "'" as references.
    static QString escaped(const QString& text);
    // A date stamp ("yyyy-mm-dd hh:mm:ss", local time) as Unix seconds; empty for a stamp that is none.
    static QString unixSeconds(const QString& stamp);

private:
    QByteArray m_bytes;
    int m_items = 0;
};
