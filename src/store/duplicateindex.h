#pragma once
// Answers which category file first holds a line beginning with a duplicate key, in listing order, without reading
// the folder again on every question: what was read from a file is kept until the store's folder watch says that the
// file (or the listing) may have changed, by this program or any other. Part of the category store, which hands it
// every change its watch takes in.

#include "folderwatch.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

class CategoryStore;

class DuplicateIndex {
public:
    explicit DuplicateIndex(CategoryStore& store);

    // The first category, in listing order (see CategoryFolder::names), with a line that begins with key
    // ("!" title "!,!" URL "!"); empty when there is none. Raises what reading a category file raises.
    QString firstHolding(const QString& key);
    // Whether the category's file is in the folder's listing, with every change up to now taken in. A question
    // (firstHolding) asked right after it uses what it took in, so that a question about a category costs one look at
    // the folder watch.
    bool lists(const QString& category);
    // Appends a line to a category's file (see CategoryStore::appendLines), keeping what is known of that file
    // when nobody else wrote to it meanwhile.
    void append(const QString& category, const QString& line);

    // For a run of many appends, such as an import: from beginHeldAppends() to endHeldAppends() the lines appended
    // are held in memory and written a block at a time; while a block is held, other programs' changes are taken
    // in once for the block. They count for firstHolding at once, and they reach the
    // file before anything here reads the folder again, when a block is full, at writeHeldAppends() and at
    // endHeldAppends(). A kill loses at most the block being held; the file is never torn.
    void beginHeldAppends();
    // Writes the lines held so far. On failure they stay held, to be written with the next block.
    void writeHeldAppends();
    // Writes the lines held and stops holding. On failure the lines held are dropped and the failure raised.
    void endHeldAppends();
    // Whether a run of held appends is under way.
    bool holdingAppends() const { return m_holdingRuns > 0; }
    // The lines held and not yet written.
    int heldCount() const { return static_cast<int>(m_heldLines.size()); }
    // Whether a run holds its appends now (an import under way).
    bool isHolding() const { return m_holdingRuns > 0; }
    // Forgets the lines held without writing them: the run that held them has ended with a failure.
    void dropHeldAppends();

    // For a reader that keeps its own view of the category files (the find): every listed category in listing
    // order, with a number that changes whenever its file may have changed, by this program or another, since the
    // last call. Outside changes are taken in and held lines written first.
    struct FileVersion {
        QString category;
        quint64 version = 0;
    };
    QList<FileVersion> fileVersions();

private:
    friend class CategoryStore;
    // A key prefix (see keyPrefix()) is known by its 64-bit hash: the text stays in the file, and a hash that
    // matches is checked against the line itself before it counts.
    using PrefixHash = quint64;
    // A file that holds a prefix: its category (see m_categories) and where its first line with the prefix begins
    // in the file, or kHeldOffset for a line that this index appended and whose place is not known yet.
    struct Holder {
        qint32 category = 0;
        qint64 offset = 0;
    };
    static constexpr qint64 kHeldOffset = -1;
    struct File {
        // The hash of each prefix the file's lines begin with, each once: what to take out of the holders when the
        // file changes.
        QList<PrefixHash> prefixes;
        qint64 size = 0;
        bool current = false;
        // Taken anew whenever what is known of the file is read or added to (see fileVersions()).
        quint64 version = 0;
    };

    // held: the lines were held, so that their prefixes are known already.
    void appendNow(const QString& category, const QStringList& lines, bool held);
    void takeChanges();
    void takeChangesAndRelist();
    // What the store's watch took in; changes to ownFile (a file name) are this index's own write.
    void apply(const FolderWatch::Changes& changes, const QString& ownFile = {});
    void relist();
    File& fileOf(const QString& category);
    QString rescanFor(const QString& key);

    // offset: where the line begins in the file, or kHeldOffset.
    void addPrefix(const QString& category, File& file, QStringView prefix, qint64 offset);
    // The held line's prefix was written at offset.
    void placeHeld(const QString& category, QStringView prefix, qint64 offset);
    void forgetPrefixes(const QString& category, File& file);
    // Whether the holder's file (or the lines held for it) really has a line that key begins: the hash matched.
    bool holds(const Holder& holder, const QString& key);
    qint32 categoryId(const QString& category);
    void markChanged(File& file);

    CategoryStore& m_store;
    QStringList m_names;
    // Each listed category's place in the listing.
    QHash<QString, int> m_placeOf;
    bool m_listingCurrent = false;
    QHash<QString, File> m_files;
    // Every prefix of the files read, with the files that hold it: one look-up answers a question.
    QHash<PrefixHash, QVarLengthArray<Holder, 1>> m_holders;
    // The categories the holders name, by their number, and the number of each.
    QStringList m_categories;
    QHash<QString, qint32> m_categoryIds;
    // Every listed file is current, so that a question need not look at them one by one.
    bool m_everyFileCurrent = false;
    // lists() has just taken every change in: the question that follows it need not.
    bool m_changesJustTaken = false;

    // The last version given to a file.
    quint64 m_lastVersion = 0;

    // The lines appended and not yet written, all of one category.
    int m_holdingRuns = 0;
    QString m_heldCategory;
    QStringList m_heldLines;
    // The folder's changes were taken in since the first line of the block was held (see takeChanges()).
    bool m_blockTookChanges = false;
};
