#pragma once
// The order of names and titles: texts upper-cased and compared code unit by code unit, the order a Windows
// directory listing gives its files and the item list's title sort its rows (letter case ignored).

#include <QString>
#include <QStringList>

namespace textorder {
// The comparison key of a text: its upper-cased form.
QString key(const QString& text);
// Whether a comes before b; texts of equal keys ("Work", "work") by their own code units, so that the order is total.
bool lessThan(const QString& a, const QString& b);
// Sorts names into that order.
void sort(QStringList& names);
} // namespace textorder
