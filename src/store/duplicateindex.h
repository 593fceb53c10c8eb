#pragma once
// Answers which category file first holds a line beginning with a duplicate key, in listing order, without reading
// the folder again on every question: what was read from a file is kept until the folder watch says that the file
// (or the listing) may have changed, by this program or any other.

#include "folderwatch.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class CategoryFolder;

class DuplicateIndex {
public:
    explicit DuplicateIndex(const CategoryFolder& folder);

    // The first category, in the order the directory listing returns the files, with a line that begins with key
    // ("!" title "!,!" URL "!"); empty when there is none. Raises what reading a category file raises.
    QString firstHolding(const QString& key);
    // Appends a line to a category's file (see CategoryFolder::appendLines), keeping what is known of that file
    // when nobody else wrote to it meanwhile.
    void append(const QString& category, const QString& line);

private:
    struct File {
        // The part of each line that every duplicate key the line begins with shares (see keyPrefix()).
        QSet<QString> prefixes;
        qint64 size = 0;
        bool current = false;
    };

    void takeChanges();
    void apply(const FolderWatch::Changes& changes, const QString& ownFile = {});
    void relist();
    File& fileOf(const QString& category);
    QString rescanFor(const QString& key) const;

    const CategoryFolder& m_folder;
    FolderWatch m_watch;
    QStringList m_names;
    bool m_listingCurrent = false;
    QHash<QString, File> m_files;
};
