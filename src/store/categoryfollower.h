#pragma once
// The open category's file as the window last read it, and the folder around it. Tells when another program (a
// sync tool, an editor) changed the file, removed it, or changed the folder's listing; and writes a change of the
// user's to the file's current content, never over a change it has not seen.

#include "folderwatch.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTimer>

class CategoryFolder;

class CategoryFollower : public QObject {
    Q_OBJECT
public:
    explicit CategoryFollower(const CategoryFolder& folder, QObject* parent = nullptr);

    // Reads the category's lines; what was read is what the window shows from now on. Raises 53 when the file is
    // missing, and what reading raises.
    QStringList open(const QString& name);
    // No category open: only the listing is followed.
    void close();
    QString name() const { return m_name; }

    enum class Outcome { Written, Merged, ItemGone, FileGone };
    // One change of the user's: removed (an item line, or empty) taken out and added (an item line, or empty) put
    // in. While the file is as last read, it is rewritten with shownLines (the window's lines, with the change made
    // in them): Written. Once another program changed it, the change is made in its current content instead:
    // Merged, and the window's lines are no longer the file's. ItemGone:
    // the removed item is no longer in the file. FileGone: the file was removed. Neither writes anything.
    // Raises what writing raises.
    Outcome write(const QStringList& shownLines, const QString& removed, const QString& added);
    // What the user is told of ItemGone, for the item line removed.
    static QString itemGoneMessage(const QString& removed);

    // Looks at once for what the regular look finds (see the signals); for tests that need no timer.
    void look();

signals:
    // The open category's file now holds other content than the window shows.
    void openCategoryChanged();
    // The open category's file was removed (or renamed) by another program.
    void openCategoryRemoved();
    // Category files came, went or were renamed.
    void listingChanged();

private:
    // Takes what the watch knows; true when the open file may have changed since it was last read.
    bool takeChanges();
    // Whether the file is still exactly what was last read or written: the watch rules most changes out, the
    // content decides the rest.
    bool unchanged();
    // The window's content from now on is what was just written, the user's change removed and added.
    void written(const QStringList& lines, const QString& removed, const QString& added);
    QStringList listing() const;

    const CategoryFolder& m_folder;
    FolderWatch m_watch;
    QTimer m_timer;
    QString m_name;
    // The file's content as last read or written, as its length and two hashes: enough to tell any other content
    // from it without a copy of a file that may hold a hundred thousand items. The file may differ only when
    // m_mayHaveChanged.
    struct Print {
        qsizetype size = -1;
        size_t first = 0;
        size_t second = 0;
        static Print of(QByteArrayView bytes);
        bool operator==(const Print&) const = default;
    };
    // Takes a content in pieces of any size, as it is read.
    class Printer {
    public:
        void add(QByteArrayView bytes);
        Print print();

    private:
        void addBlock(QByteArrayView block);
        Print m_print{0, kFirstSeed, kSecondSeed};
        QByteArray m_pending;
        static constexpr size_t kFirstSeed = size_t(0x9E3779B97F4A7C15ull);
        static constexpr size_t kSecondSeed = size_t(0xC2B2AE3D27D4EB4Full);
    };
    Print m_content;
    bool m_mayHaveChanged = false;
    // False when the file could not be watched: it then counts as changed at every question.
    bool m_watched = false;
    int m_missingLooks = 0;
    bool m_listingMayHaveChanged = false;
    QStringList m_listing;
};
