#pragma once
// What the user's changes took out of a category (items deleted, cut or moved away, and the earlier forms of edited
// items), kept beside its file as "<name>.removed" so that merging a sync conflict copy does not bring them back.
// The file syncs with the category; an older version, which lists only "*.vtl", passes it over.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CategoryFolder;

class RemovalRecord {
public:
    // One item line that went out: the line as the program writes it (see itemline::format), the line that took its
    // place when an edit replaced it (empty when it was deleted), and when.
    struct Entry {
        QString removed;
        QString replacement;
        QString stamp;
        bool operator==(const Entry&) const = default;
    };

    RemovalRecord(const CategoryFolder& folder, const QString& category);

    // One change of the user's, once it is in the category file. removed and added are item lines or empty; a line
    // that remaining (the file's lines now) still holds is no item gone (a second copy of it was deleted), and an
    // added line that the record holds is struck from it (the item was put back). Raises what writing raises.
    void noteChange(const QString& removed, const QString& added, const QStringList& remaining,
                    const QDateTime& now = QDateTime::currentDateTime());
    // Lines that left the category all at once (a move of its items to another category).
    void noteRemoved(const QStringList& lines, const QDateTime& now = QDateTime::currentDateTime());
    // Lines appended to the category: any of them the record holds is struck from it. Reads nothing when the
    // category has no record.
    void noteAdded(const QStringList& lines);

    // The record follows its category: renamed with it, and removed with it (a category made anew under the name
    // starts with no record; one that a sync tool brings back brings the other machine's record along). Its
    // conflict copies go along. Best effort once the category file itself is renamed or removed: a record left
    // behind only lets a merge offer back what was deleted, and the merge question shows that.
    void renameTo(const QString& category) const;
    void remove() const;

    // Every entry of the record and of its sync conflict copies, as one set, oldest first. Reads only.
    QList<Entry> entries() const;
    // The record's sync conflict copies (file names).
    QStringList conflictCopies() const;
    // Takes the entries of the record's sync conflict copies into the record and removes the copies; answers every
    // entry, as entries() does. Raises what reading and writing raise; a copy is removed only once its entries are in
    // the record.
    QList<Entry> foldCopies(const QDateTime& now = QDateTime::currentDateTime());

    // The key by which lines are the same item: the line as the program writes it, so that a four-field line or one
    // without its closing "!" is the same item as its rewritten form.
    static QString keyOf(QStringView line);

    // The file's form: a comment line, then one entry a line, "- " stamp " " removed line, each replacement on the
    // line after its entry as "+ " line. An item line holds no line break, so no line of it can end an entry early.
    static QStringList encode(const QList<Entry>& entries, const QString& category);
    // Reads that form; a line of any other form (a comment, a line cut short) is passed over.
    static QList<Entry> decode(const QStringList& lines);
    // The set union: one entry for each removed line and replacement, the latest stamp kept, oldest first.
    static QList<Entry> unite(const QList<Entry>& entries);
    // The growth bound: entries older than keepDays are dropped, and of the rest at most maxEntries, the newest.
    static QList<Entry> bounded(QList<Entry> entries, const QDateTime& now);
    static constexpr int keepDays = 90;
    static constexpr qsizetype maxEntries = 10000;

    static inline const QString extension = QStringLiteral(".removed");

private:
    QString path() const;
    QString pathOf(const QString& baseName) const;
    // Changes the record file by edit, which answers false when nothing needs writing. Written only while the file
    // is still what was read, so that a record a sync tool brought in meanwhile is never written over.
    void update(const std::function<bool(QList<Entry>&)>& edit, const QDateTime& now) const;

    const CategoryFolder& m_folder;
    QString m_category;
};
