#pragma once
// The hidden sorter list: strings kept in ascending order, compared upper-cased code unit by code unit (the
// comparison the incremental search uses too). Each entry may carry a number, like a list box's item data.

#include <QList>
#include <QString>
#include <QStringList>

class SorterList {
public:
    void clear() { m_entries.clear(); }
    int count() const { return static_cast<int>(m_entries.size()); }
    QString item(int index) const { return m_entries.at(index).text; }
    int itemData(int index) const { return m_entries.at(index).data; }

    // Adds strings, sorting once: O(n log n) where one insertion a string would be O(n^2).
    // The i-th string carries the number i.
    void addItems(const QStringList& texts);

    // The comparison key of a text: its upper-cased form.
    static QString sortKey(const QString& text);

private:
    struct Entry {
        QString key;
        QString text;
        int data;
    };
    QList<Entry> m_entries;
};
