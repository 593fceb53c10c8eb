#pragma once
// The one owner of the category folder: the only code that reads or writes category files. It holds the folder,
// its one watch, the listing, the duplicate index and the fingerprint of the category the window shows, and tells
// the windows what changed (that category's content, the listing, that category gone), whoever changed it.

#include "categoryfolder.h"
#include "duplicateindex.h"
#include "folderwatch.h"
#include "itemline.h"

#include "support/fileplatform.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class CategoryStore : public QObject {
    Q_OBJECT
public:
    explicit CategoryStore(const QString& directory, QObject* parent = nullptr);
    ~CategoryStore() override;

    QString directory() const { return m_folder.directory(); }
    // Paths and names only; every read and write goes through the store.
    const CategoryFolder& folder() const { return m_folder; }

    // How long a category file may be missing before it counts as deleted: a sync tool that swaps a file renames
    // the old one away and the new one in, and for that moment there is no file. The tools take milliseconds for
    // it; a second leaves room for a machine busy with other work, and is short enough that a category another
    // program deleted is told as deleted while the user still looks at it. A read that another writer keeps
    // overtaking is given up after the same time.
    static constexpr int kMomentMs = 1000;
    // How long a file must have been left alone before a read of it counts as whole: a write is seen by a reader
    // a little before the watch tells of it, and the gap, a few microseconds, grows to a share of the processor's
    // time (tens of milliseconds) on a machine busy with other work.
    static constexpr int kQuietMs = 50;

    // ---- The listing
    // The categories in listing order (see CategoryFolder::names), with every change up to now taken in.
    QStringList names();
    QStringList conflictCopiesOf(const QString& name);
    // Whether the category's file is there: now, or once it comes back within a moment (waited for with the watch).
    // False only for a file that stays missing.
    bool present(const QString& name);

    // ---- Reading
    // The category's lines as a whole file holds them: a read that another writer may have caught half-written is
    // read again once the file is quiet. Raises 53 when the file is missing (after a moment), and what reading raises.
    QStringList readLines(const QString& name);
    // The same read, as the file's bytes.
    QByteArray readBytes(const QString& name);
    // Reads the file, then calls visit with each line and where it begins in the file until it answers false;
    // answers the file's length as read.
    qint64 forEachLine(const QString& name, const std::function<bool(QStringView, qint64)>& visit);
    // The line that begins at offset of the file (see forEachLine), as forEachLine decodes it. Raises what reading
    // raises.
    QString lineAt(const QString& name, qint64 offset);

    // ---- The category the window shows
    // Reads the category's lines; what was read is what the window shows from now on. Raises 53 when the file stays
    // missing, and what reading raises.
    QList<ItemRow> open(const QString& name);
    // No category shown: only the listing is followed.
    void close();
    QString openName() const { return m_openName; }

    enum class Outcome { Written, Merged, ItemGone, FileGone };
    // The user's one change to the shown category: removed (an item line, or empty) taken out and added (an item
    // line, or empty) put in. While the file is as last read, it is rewritten with shownLines (the window's lines,
    // with the change made in them): Written. Once another program changed it, the change is made in its current
    // content instead: Merged. ItemGone: the removed item is no longer in the file. FileGone: the file stays
    // missing. Neither writes anything. Raises what writing raises.
    Outcome rewrite(const QStringList& shownLines, const QString& removed, const QString& added);
    // What the user is told of ItemGone, for the item line removed.
    static QString itemGoneMessage(const QString& removed);

    // ---- Writing
    // Replaces the category's lines (keeping its backup) while its file holds expected, as checked of the very file
    // the lines replace (see safefile::replaceIf); false, and nothing written, when another program changed or took
    // the file meanwhile. Raises what writing raises.
    bool replaceIfHolding(const QString& name, const QStringList& lines, const QByteArray& expected);
    // Appends lines as one step, creating the file when it is missing (see CategoryFolder::appendLines). When
    // another program swaps the file meanwhile, the lines end in the file that comes back.
    void appendLines(const QString& name, const QStringList& lines);
    // Appends every line of source to target and empties source, as one step.
    void moveLines(const QString& source, const QString& target);
    // See CategoryFolder.
    void create(const QString& name);
    void rename(const QString& from, const QString& to);
    void remove(const QString& name);
    QStringList recoverInterruptedWrites();

    // ---- The duplicate index, and the versions of the files for other readers (the find)
    DuplicateIndex& index() { return m_index; }
    using FileVersion = DuplicateIndex::FileVersion;
    QList<FileVersion> fileVersions() { return m_index.fileVersions(); }

    // Looks at once for what the regular look finds (see the signals); for tests that need no timer.
    void look();

signals:
    // The shown category's file now holds other content than was read.
    void categoryChanged(const QString& name);
    // The shown category's file is gone, and stayed gone for a moment.
    void categoryGone(const QString& name);
    // Category files came, went or were renamed.
    void listingChanged();

private:
    friend class DuplicateIndex;

    // Takes what the watch knows, notes it for the listing and the shown category, and hands it to the index, with
    // ownFile (a file name) as the index's own write. Answers it.
    FolderWatch::Changes takeChanges(const QString& ownFile = {});
    // The listing as of the last change taken in; read again only when the watch says it may have changed.
    const QStringList& listing();
    bool watchFile(const QString& name) { return m_watch.watchFile(CategoryFolder::fileName(name)); }
    void forgetFile(const QString& name) { m_watch.forgetFile(CategoryFolder::fileName(name)); }
    // The index's append: answers the length the lines took and sets seen to what the watch saw meanwhile.
    qint64 appendToFile(const QString& name, const QStringList& lines, const QString& ownFile,
                        FolderWatch::Changes& seen);

    enum class Presence { Present, Away, Gone };
    // Whether the file is there; Away while it has been missing for less than a moment. With wait, waits for it
    // (on the watch) until it comes back or the moment is over, so the answer is never Away.
    Presence presence(const QString& name, bool wait);
    // Whether another program is between two writes to the file (a replacement now would take its next write away).
    bool betweenWrites(const QString& name);
    // Waits (at most a moment) while another program is between two writes to the file, which would write over
    // lines appended meanwhile.
    void waitWhileWritten(const QString& name);
    enum class Read { Whole, Missing, Unsettled };
    struct Print;
    // Reads the file with read (asked again as often as needed, and answering the content's print) until a read is
    // of a whole file: nothing wrote to it while it was read, no writer is between two writes, and it then stays
    // quiet until its last change is kQuietMs old, its stamp the same. Where no watch tells, two reads a pause apart
    // must agree as well. Missing: the file is not there. Past a moment of other writers' writes, two reads that
    // agree are taken (a writer that keeps the file open and writes no more); Unsettled when not even they do.
    Read readQuiet(const QString& name, const std::function<Print(const QString& path)>& read);
    // Whether the file keeps its stamp, with no write seen, until its last change is kQuietMs old.
    bool staysQuiet(const QString& fileName, const QString& path, const fileplatform::FileStamp& stamp);
    // The file's bytes, read as readQuiet reads; false when it is missing. Raises 75 when other writers never let
    // it settle.
    bool readSettled(const QString& name, QByteArray& bytes);
    // Whether the watch saw the file come or go within the last moment: missing now, it may be on its way back.
    bool mayComeBack(const QString& name) const;
    // Whether the shown file is still exactly what was last read or written.
    bool unchanged();
    // See replaceIfHolding; expected is the content's print.
    bool replaceIf(const QString& name, const QStringList& lines, const Print& expected);
    // The shown content from now on is what was just written, the user's change removed and added.
    void written(const QStringList& lines, const QString& removed, const QString& added);

    CategoryFolder m_folder;
    FolderWatch m_watch;
    DuplicateIndex m_index;
    QTimer m_timer;

    QStringList m_files;
    QStringList m_names;
    bool m_listingCurrent = false;
    // The listing as last told to the windows, and whether it may differ now.
    QStringList m_toldFiles;
    bool m_listingMayHaveChanged = false;

    // Since when each file found missing has been missing.
    QHash<QString, QElapsedTimer> m_missingSince;
    // Since when each file last came or went, as the watch told.
    QHash<QString, QElapsedTimer> m_cameOrWent;
    // The stamp of each category file (by file name) right after this store last appended to it.
    QHash<QString, fileplatform::FileStamp> m_ownWrites;

    QString m_openName;
    // The shown file's content as last read or written, as its length and two hashes: enough to tell any other
    // content from it without a copy of a file that may hold a hundred thousand items. The file may differ only when
    // m_openMayHaveChanged.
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
    Print m_openPrint;
    bool m_openMayHaveChanged = false;
    // False when the shown file could not be watched: it then counts as changed at every question.
    bool m_openWatched = false;
};
