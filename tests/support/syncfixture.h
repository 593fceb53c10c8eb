#pragma once
// The files that real Syncthing left in a shared data folder after machines changed the category Work apart, made
// before the tests run (tests/store/make_sync_conflicts.sh): <case>/kept-<side>/ holds one outcome, named for the
// machine whose version Syncthing kept as Work, and <case>/ops what each machine did.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace syncfixture {
inline QString folderOf(const QString& outcome) {
    return QStringLiteral(VANTOREL_SYNC_CONFLICTS "/") + outcome;
}

// The outcomes of a case ("kept-a", "kept-b", ...), one for each machine whose version was kept.
inline QStringList outcomes(const QString& caseName) {
    return QDir(folderOf(caseName)).entryList({QStringLiteral("kept-*")}, QDir::Dirs, QDir::Name);
}

// Copies an outcome ("<case>/kept-<side>") into directory, as the files lie in the data folder; false when it has none.
inline bool copyTo(const QString& outcome, const QString& directory) {
    const QDir from(folderOf(outcome));
    const QStringList files = from.entryList(QDir::Files);
    for (const QString& file : files)
        if (!QFile::copy(from.filePath(file), directory + u'/' + file))
            return false;
    return !files.isEmpty();
}

// The name (less ".vtl") that Syncthing gave a conflict copy of Work, with Work replaced by category.
inline QString copyName(const QString& category) {
    const QString made = QStringLiteral("Work.sync-conflict-");
    const QStringList copies = QDir(folderOf(QStringLiteral("added-on-either-side/kept-a")))
                                   .entryList({made + QStringLiteral("*.vtl")}, QDir::Files);
    return copies.isEmpty() ? QString() : category + copies.first().sliced(4).chopped(4);
}
} // namespace syncfixture
