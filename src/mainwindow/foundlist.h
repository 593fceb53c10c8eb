#pragma once
// The find window's list of found items: title, URL and category, one row an item. A table, not a tree: it lays
// out tens of thousands of rows at once without visiting each.

#include "store/itemsearch.h"

#include <QTableView>

class FoundItemsModel;

class FoundList : public QTableView {
    Q_OBJECT
public:
    FoundList(const ItemSearch& search, QWidget* parent);
    ~FoundList() override;

    // Lists hits, the first one current; false, and the list and its current row left as they are, when they are
    // the list's already (the same answer, as after a blank typed behind a word).
    bool showHits(QList<ItemSearch::Hit> hits);
    int count() const;
    // The hit of the current row, or the first when none is current; nullptr when the list is empty.
    const ItemSearch::Hit* chosenHit() const;

private:
    FoundItemsModel* m_model;
};
