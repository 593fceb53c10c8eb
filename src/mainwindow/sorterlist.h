#pragma once
// The hidden sorter list: the order of the item list's rows by a sort key, keys compared upper-cased code unit by
// code unit (the comparison the incremental search uses too). It keeps the rows' positions, not copies of them.

#include "store/itemline.h"

#include <QList>
#include <QString>

class SorterList {
public:
    int count() const { return static_cast<int>(m_order.size()); }
    // The position, among the rows sorted, of the row at this place of the order.
    int itemData(int index) const { return m_order.at(index); }

    // Orders rows by their key: the cells in the given column order, each enclosed in "!" and joined by ",".
    // With byLines, rows of equal keys take the order of the lines they were read from (the order that sorting the
    // lines first would give), and otherwise keep their order. Without columns the lines alone decide, so one of
    // the two must be given.
    void sort(const QList<ItemRow>& rows, const std::array<int, ColumnCount>* columns, bool byLines);
    // Puts the rows just sorted into their order, in place: a second list of them would be the largest array the
    // window holds, twice.
    void arrange(QList<ItemRow>& rows) const;

    // The comparison key of a text: its upper-cased form (see textorder::key).
    static QString sortKey(const QString& text);

private:
    QList<int> m_order;
};
