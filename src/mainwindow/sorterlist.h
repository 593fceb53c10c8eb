#pragma once
// The hidden sorter list: the order of the item list's rows by a sort key, keys compared upper-cased code unit by
// code unit (the comparison the incremental search uses too). It keeps the rows' positions, not copies of them.

#include "store/itemline.h"

#include <QList>
#include <QString>
#include <QStringList>

class SorterList {
public:
    int count() const { return static_cast<int>(m_order.size()); }
    // The position, among the rows sorted, of the row at this place of the order.
    int itemData(int index) const { return m_order.at(index); }

    // Orders rows by their key: the cells in the given column order, each enclosed in "!" and joined by ",".
    // Rows of equal keys take the order of the lines they were read from when those are given (the order that
    // sorting the lines first would give), and otherwise keep their order. Without columns the lines alone decide,
    // so one of the two must be given.
    // A null line, or one beyond the list's end, stands for the row's own five-field line, so that a caller need
    // not keep that copy.
    void sort(const QList<ItemRow>& rows, const std::array<int, ColumnCount>* columns, const QStringList* lines);
    // Puts the rows just sorted into their order, in place: a second list of them would be the largest array the
    // window holds, twice.
    void arrange(QList<ItemRow>& rows) const;

    // The rows of lines, one a line; a line that its row gives back whole is made null, so that no second copy
    // of it is kept (sort() takes the row's own line for it), and when every line is, lines is left empty.
    static QList<ItemRow> takeRows(QStringList& lines);

    // The comparison key of a text: its upper-cased form (see textorder::key).
    static QString sortKey(const QString& text);

private:
    QList<int> m_order;
};
