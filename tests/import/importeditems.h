#pragma once
// What an import leaves in a category file, as the tests compare it: the title and URL of each item line.

#include "store/itemline.h"

#include <QList>
#include <QPair>
#include <QStringList>

using TitleAndURL = QPair<QString, QString>;

inline QList<TitleAndURL> titlesAndURLs(const QStringList& lines) {
    QList<TitleAndURL> items;
    for (const QString& line : lines) {
        const ItemRow row = itemline::parse(line);
        items.append({row[ColTitle], row[ColURL]});
    }
    return items;
}
