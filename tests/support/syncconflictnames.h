#pragma once
// The names that Syncthing gave the conflict copies of a category "Work" in a real run (tests/data/sync/README says
// how they were made), for tests that lay down a conflict copy as the tool leaves it.

#include <QFile>
#include <QString>
#include <QStringList>

namespace syncconflictnames {
// The names of the copies of Work.vtl (file names less ".vtl"), with "Work" replaced by category.
inline QStringList categoryCopies(const QString& category = QStringLiteral("Work")) {
    const QString made = QStringLiteral("Work");
    const QString extension = QStringLiteral(".vtl");
    QFile file(QStringLiteral(VANTOREL_TEST_DATA "/sync/syncthing-conflict-names.txt"));
    QStringList names;
    if (!file.open(QIODevice::ReadOnly))
        return names;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line.trimmed());
        if (name.startsWith(made) && name.endsWith(extension))
            names.append(category + name.sliced(made.size()).chopped(extension.size()));
    }
    return names;
}
} // namespace syncconflictnames
