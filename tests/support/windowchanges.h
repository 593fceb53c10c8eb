#pragma once
// The user's changes to the open category as the window makes them: its shown lines with the change made in them,
// handed to the store with the line taken out and the one put in.

#include "shownlines.h"

#include "store/categorystore.h"
#include "store/itemline.h"

#include <optional>

namespace windowchanges {
// Edits the title of the first item titled title into newTitle, or deletes that item when newTitle is null; nothing
// when the category holds no such item.
inline std::optional<CategoryStore::Outcome> change(CategoryStore& store, const QString& category, const QString& title,
                                                    const QString& newTitle) {
    QStringList lines = shownLines(store.open(category));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ItemRow row = itemline::parse(lines.at(i));
        if (row[ColTitle] != title)
            continue;
        const QString old = itemline::format(row);
        QString added;
        if (newTitle.isNull()) {
            lines.removeAt(i);
        } else {
            row.setCell(ColTitle, newTitle);
            added = lines[i] = itemline::format(row);
        }
        return store.rewrite(lines, old, added);
    }
    return std::nullopt;
}

// Puts line into the category as the window pastes an item.
inline CategoryStore::Outcome paste(CategoryStore& store, const QString& category, const QString& line) {
    QStringList lines = shownLines(store.open(category));
    lines.append(line);
    return store.rewrite(lines, QString(), line);
}
} // namespace windowchanges
