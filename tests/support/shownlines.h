#pragma once
// The lines a window writes back for the rows it shows: each row's five-field line.

#include "store/itemline.h"

#include <QList>
#include <QStringList>

inline QStringList shownLines(const QList<ItemRow>& rows) {
    QStringList lines;
    lines.reserve(rows.size());
    for (const ItemRow& row : rows)
        lines.append(itemline::format(row));
    return lines;
}
