#include "conflictmerge.h"

#include "categorystore.h"
#include "itemline.h"

#include <QSet>

namespace {
QString keyOf(QStringView line) {
    const ItemRow row = itemline::parse(line);
    return itemline::duplicateKey(row.cell(ColTitle), row.cell(ColURL));
}
} // namespace

namespace conflictmerge {

QStringList missingLines(CategoryStore& folder, const QString& category, const QString& copy) {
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

QString question(const QString& category, const QString& copy, qsizetype missing) {
    const QString what = QStringLiteral("A file-sync tool left ") + copy + QStringLiteral(".vtl, a copy of the ") +
                         category + QStringLiteral(" category made on another machine.  ");
    if (missing == 0)
        return what + QStringLiteral("It holds no item that ") + category +
               QStringLiteral(" lacks.  Do you wish to remove the copy?");
    const QString items = missing == 1 ? QStringLiteral("the item") : QStringLiteral("the %1 items").arg(missing);
    return what + QStringLiteral("Do you wish to add ") + items + QStringLiteral(" of the copy that ") + category +
           QStringLiteral(" lacks to it, and then remove the copy?");
}

void merge(CategoryStore& folder, const QString& category, const QString& copy) {
    const QStringList missing = missingLines(folder, category, copy);
    if (!missing.isEmpty())
        folder.appendLines(category, missing);
    folder.remove(copy);
}

} // namespace conflictmerge
