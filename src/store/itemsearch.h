#pragma once
// Finds the items of every category whose title, URL or description holds every word typed, letter case and accents
// ignored, best matches first. It reads the category files through the category store, so that it follows every
// change to them, this program's or another's, as the duplicate check does.

#include "itemline.h"

#include <QList>
#include <QString>
#include <QStringList>

class CategoryStore;

class ItemSearch {
public:
    explicit ItemSearch(CategoryStore& store);

    struct Hit {
        int category = 0;
        int item = 0;
        // The field the least well placed word was found in: every word in the title (ColTitle), in the title or
        // the URL (ColURL), or one only in the description (ColDescription).
        int field = ColTitle;
    };

    // Takes in what changed in the category files since the last call, then answers the items that hold every word
    // of text (split at blanks): those with every word in the title first, then those with every word in the title
    // or URL, then the rest; within each, by category in listing order, then by title as the item list sorts it.
    // Raises what reading a category file raises. The hits stay valid until the next call.
    QList<Hit> find(const QString& text);
    // Whether the category files changed since the last find (so that its answer may be out of date).
    bool changed();

    QString category(const Hit& hit) const { return m_categories.at(hit.category).name; }
    const ItemRow& row(const Hit& hit) const { return m_categories.at(hit.category).rows.at(hit.item); }

    // A text as it is compared: accents dropped, letter case folded.
    static QString folded(QStringView text);

private:
    struct Category {
        QString name;
        quint64 version = 0;
        QList<ItemRow> rows;
        // The folded title, URL and description of every item, each followed by a line break.
        QString text;
        // Where each field begins in text: 3 an item (title, URL, description), and text's length at the end.
        QList<qsizetype> starts;
        // Each item's place among the category's items sorted by title.
        QList<int> titleRank;
    };

    // Reads the files that changed since the last call; true when anything changed.
    bool refresh();
    static Category read(CategoryStore& store, const QString& name, quint64 version);
    // The field (see Hit) where the item holds every word; -1 when it does not hold them all.
    int fieldOf(const Category& category, int item, const QStringList& words) const;

    CategoryStore& m_store;
    QList<Category> m_categories;
    qsizetype m_itemCount = 0;
    // The last question and its hits, which the next may narrow.
    QStringList m_words;
    QList<Hit> m_hits;
};
