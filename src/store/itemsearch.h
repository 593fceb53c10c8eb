#pragma once
// Finds the items of every category whose title, URL or description holds every word typed, letter case and accents
// ignored, best matches first. It reads the category files through the category store, so that it follows every
// change to them, this program's or another's, as the duplicate check does.

#include "itemline.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <unordered_map>
#include <vector>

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
    // The item of a hit, read from the very line the search matched; valid until the next call.
    const ItemRow& row(const Hit& hit) const;

    // A text as it is compared: accents dropped, letter case folded.
    static QString folded(QStringView text);

private:
    // What is kept of a category: its file's bytes and, to search, the folded fields in UTF-8 (a third of the text
    // as a list of rows would take); an item's row is made from its line when it is shown.
    struct Category {
        QString name;
        quint64 version = 0;
        QByteArray bytes;
        // Where each item's line begins and ends in bytes, two an item.
        QList<qsizetype> lines;
        // The folded title, URL and description of every item in UTF-8, each followed by a line break.
        QByteArray text;
        // Where each field begins in text: 3 an item (title, URL, description), and text's length at the end.
        QList<qsizetype> starts;
        // The items in the order of their titles as the item list sorts them.
        QList<int> byTitle;
        qsizetype itemCount() const { return lines.size() / 2; }
    };

    // Reads the files that changed since the last call; true when anything changed.
    bool refresh();
    static Category read(CategoryStore& store, const QString& name, quint64 version);
    // The field (see Hit) where the item holds every word; -1 when it does not hold them all.
    static int fieldOf(const Category& category, qsizetype item, const QList<QByteArray>& words);
    // The hits in their order: by field, then category, then title. field holds each item's field (or -1), the
    // categories' items one after the other.
    QList<Hit> ordered(const std::vector<qint8>& field, qsizetype count) const;

    CategoryStore& m_store;
    QList<Category> m_categories;
    qsizetype m_itemCount = 0;
    // The last question and its hits, which the next may narrow.
    QStringList m_words;
    QList<Hit> m_hits;
    // The rows of the hits shown lately, made from their lines.
    mutable std::unordered_map<quint64, ItemRow> m_rows;
};
