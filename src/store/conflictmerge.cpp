#include "conflictmerge.h"

#include "categoryfolder.h"
#include "itemline.h"

#include <QSet>

namespace {
QString keyOf(QStringView line) {
    const ItemRow row = itemline::parse(line);
    return u'!' + row[ColTitle] + QStringLiteral("!,!") + row[ColURL] + u'!';
}
} // namespace

namespace conflictmerge {

QStringList missingLines(const CategoryFolder& folder, const QString& category, const QString& copy) {
    QSet<QString> held;
    folder.forEachLine(category, [&held](QStringView line) {
        if (!line.isEmpty())
            held.insert(keyOf(line));
        return true;
    });
    QStringList missing;
    folder.forEachLine(copy, [&](QStringView line) {
        if (!line.isEmpty() && !held.contains(keyOf(line))) {
            held.insert(keyOf(line));
            missing.append(line.toString());
        }
        return true;
    });
    return missing;
}

void merge(const CategoryFolder& folder, const QString& category, const QString& copy) {
    const QStringList missing = missingLines(folder, category, copy);
    if (!missing.isEmpty())
        folder.appendLines(category, missing);
    folder.remove(copy);
}

} // namespace conflictmerge
