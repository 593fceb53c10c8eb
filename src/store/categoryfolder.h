#pragma once
// The category folder: one file a category (name + ".vtl") and its backup (name + ".bmk") in the program
// directory. Every failure is raised as a RuntimeError with the matching run-time number.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

class CategoryFolder {
public:
    explicit CategoryFolder(const QString& directory);

    // What follows a category's name in its file's name.
    static inline const QString extension = QStringLiteral(".vtl");
    // The file name (no folder) of a category.
    static QString fileName(const QString& name) { return name + extension; }

    QString directory() const { return m_directory; }
    // The paths of a category's file and backup; raise 52 for a name whose file would lie outside the folder.
    QString filePath(const QString& name) const;
    QString backupPath(const QString& name) const;

    // The category names in listing order: a Windows directory listing's, letter case ignored (see textorder).
    // A sync tool's conflict copy of a listed category is no category of its own and is left out.
    QStringList names() const;
    // The conflict copies of a category, named as categories are (the file name less ".vtl"), in name order.
    QStringList conflictCopiesOf(const QString& name) const;
    // Every category file of the folder as a name (the file name less ".vtl"), conflict copies included, in name
    // order: the one listing that names() and conflictCopiesOf() are made from.
    QStringList files() const;
    static QStringList namesIn(const QStringList& files);
    static QStringList conflictCopiesIn(const QStringList& files, const QString& name);
    // The category whose conflict copy a file of this name (less ".vtl") is, in the forms of the sync tools
    // (Syncthing "N.sync-conflict-<date>-<time>-<device>", Nextcloud and Dropbox "N (conflicted copy <date>...)" and
    // "N (<host>'s conflicted copy <date>...)"); empty for any other name.
    static QString conflictCopyOwner(const QString& name);
    bool exists(const QString& name) const;

    // Raises 53 when the category file is missing.
    QStringList readLines(const QString& name) const;
    // Reads the file whole, then calls visit with each line until it answers false (see textfile::forEachLine);
    // answers the file's length as read.
    qint64 forEachLine(const QString& name, const std::function<bool(QStringView)>& visit) const;
    // Appends lines as one step, creating the file when it is missing: after a failure or a kill the file is as it
    // was or holds every line. (While an append is under way a journal file lies beside the category file; the
    // next start completes or undoes it, see recoverInterruptedWrites.)
    // Answers the length the lines took in the file. With createWhenMissing false, raises 53 for a missing file.
    qint64 appendLines(const QString& name, const QStringList& lines, bool createWhenMissing = true) const;
    // Appends every line of the source to the target and empties the source, as one step.
    void moveLines(const QString& source, const QString& target) const;
    // Keeps the previous content as the backup, then replaces the category file with the lines in one step.
    // When the rewrite fails the category file keeps its previous content; the backup always holds a whole file.
    void rewrite(const QString& name, const QStringList& lines) const;

    // A new empty category; raises 58 when one of that name exists already.
    void create(const QString& name) const;
    // Gives the category file and its removal record a new name (its backup keeps the old one); raises 58 when
    // the new name is taken by another category and 53 when the category file has gone.
    void rename(const QString& from, const QString& to) const;
    // Deletes the category file and its removal record, and leaves its backup; raises 53 when it has gone.
    void remove(const QString& name) const;
    // Replaces the category file with an empty one.
    void empty(const QString& name) const;

    // Completes or undoes writes that a kill interrupted, and removes their temporary files. Only while this copy
    // holds the single-copy claim and before anything reads the folder; never raises.
    // Answers a sentence for the error log for each journal it did not trust and set aside.
    QStringList recoverInterruptedWrites() const;

    // Raises 52 (bad file name) for a name that would leave the folder or that no file name can hold:
    // empty, "." or "..", a leading ":", a path separator or a control character.
    static void checkName(const QString& name);

private:
    // Every path of the folder's files comes from here, checked to lie in the folder once built.
    QString pathInFolder(const QString& fileName) const;

    QString m_directory;
};
