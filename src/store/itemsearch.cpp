#include "itemsearch.h"

#include "categorystore.h"
#include "textorder.h"

#include "support/runtimeerror.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {
// Every old word lies within a new one: what holds the new words holds the old ones, so the new hits are among the
// old ones (the usual case: a letter typed at the end).
bool narrows(const QStringList& oldWords, const QStringList& newWords) {
    if (oldWords.isEmpty())
        return false;
    return std::all_of(oldWords.cbegin(), oldWords.cend(), [&](const QString& oldWord) {
        return std::any_of(newWords.cbegin(), newWords.cend(),
                           [&](const QString& newWord) { return newWord.contains(oldWord); });
    });
}

QStringList wordsOf(const QString& text) {
    QStringList words = ItemSearch::folded(text).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    words.removeDuplicates();
    // The longest first: it is the one searched for in every file, and the rarest as a rule.
    std::stable_sort(words.begin(), words.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return words;
}
} // namespace

ItemSearch::ItemSearch(CategoryStore& store) : m_store(store) {
}

QString ItemSearch::folded(QStringView text) {
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return text.toString().toLower();
    // Decomposed, an accented letter is its base letter and marks, which are dropped.
    QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    decomposed.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return decomposed.toCaseFolded();
}

bool ItemSearch::changed() {
    const QList<CategoryStore::FileVersion> versions = m_store.fileVersions();
    if (versions.size() != m_categories.size())
        return true;
    for (qsizetype i = 0; i < versions.size(); ++i)
        if (versions[i].category != m_categories[i].name || versions[i].version != m_categories[i].version)
            return true;
    return false;
}

bool ItemSearch::refresh() {
    const QList<CategoryStore::FileVersion> versions = m_store.fileVersions();
    QList<Category> next;
    next.reserve(versions.size());
    QHash<QString, int> placeOf;
    for (int place = 0; place < m_categories.size(); ++place)
        placeOf.insert(m_categories[place].name, place);
    bool anyChange = versions.size() != m_categories.size();
    for (const CategoryStore::FileVersion& file : versions) {
        const int known = placeOf.value(file.category, -1);
        if (known >= 0 && m_categories[known].version == file.version) {
            anyChange = anyChange || known != next.size();
            next.append(std::move(m_categories[known]));
            continue;
        }
        anyChange = true;
        try {
            next.append(read(m_store, file.category, file.version));
        } catch (const RuntimeError& error) {
            // Gone since the listing: the next call sees the listing without it.
            if (error.number() != rterr::FileNotFound)
                throw;
        }
    }
    m_categories = std::move(next);
    m_itemCount = 0;
    for (const Category& category : std::as_const(m_categories))
        m_itemCount += category.rows.size();
    return anyChange;
}

ItemSearch::Category ItemSearch::read(CategoryStore& store, const QString& name, quint64 version) {
    Category category;
    category.name = name;
    category.version = version;
    QStringList lines = store.readLines(name);
    lines.removeAll(QString());
    category.rows.reserve(lines.size());
    category.starts.reserve(3 * lines.size() + 1);
    for (const QString& line : std::as_const(lines)) {
        category.rows.append(itemline::parse(line));
        for (const int field : {ColTitle, ColURL, ColDescription}) {
            category.starts.append(category.text.size());
            category.text += folded(category.rows.last()[field]);
            category.text += u'\n';
        }
    }
    category.starts.append(category.text.size());

    QStringList keys;
    keys.reserve(category.rows.size());
    for (const ItemRow& row : std::as_const(category.rows))
        keys.append(textorder::key(row[ColTitle]));
    QList<int> byTitle(category.rows.size());
    std::iota(byTitle.begin(), byTitle.end(), 0);
    std::stable_sort(byTitle.begin(), byTitle.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    category.titleRank.resize(category.rows.size());
    for (int place = 0; place < byTitle.size(); ++place)
        category.titleRank[byTitle[place]] = place;
    return category;
}

int ItemSearch::fieldOf(const Category& category, int item, const QStringList& words) const {
    const qsizetype* starts = category.starts.constData() + 3 * item;
    int worst = ColTitle;
    for (const QString& word : words) {
        int found = -1;
        for (int field = 0; field < 3 && found < 0; ++field) {
            // The field without the line break after it.
            const QStringView text =
                QStringView(category.text).mid(starts[field], starts[field + 1] - starts[field] - 1);
            if (text.contains(word))
                found = field;
        }
        if (found < 0)
            return -1;
        worst = std::max(worst, found == 0 ? int(ColTitle) : found == 1 ? int(ColURL) : int(ColDescription));
    }
    return worst;
}

QList<ItemSearch::Hit> ItemSearch::find(const QString& text) {
    const QStringList words = wordsOf(text);
    const bool filesChanged = refresh();
    // A blank typed after a word asks the same again.
    if (!filesChanged && words == m_words)
        return m_hits;
    QList<Hit> hits;
    // Looking again at most of the items one by one takes longer than scanning the texts afresh.
    const bool fewHits = m_hits.size() * 4 < m_itemCount;
    if (!words.isEmpty() && !filesChanged && fewHits && narrows(m_words, words)) {
        for (const Hit& old : std::as_const(m_hits)) {
            const int field = fieldOf(m_categories[old.category], old.item, words);
            if (field >= 0)
                hits.append({old.category, old.item, field});
        }
    } else if (!words.isEmpty()) {
        // Every place of the first word in each category's text, one item at a time.
        const QString& first = words.first();
        for (int c = 0; c < m_categories.size(); ++c) {
            const Category& category = m_categories[c];
            int item = 0;
            for (qsizetype at = category.text.indexOf(first); at >= 0;) {
                while (category.starts[3 * (item + 1)] <= at)
                    ++item;
                const int field = fieldOf(category, item, words);
                if (field >= 0)
                    hits.append({c, item, field});
                at = category.text.indexOf(first, category.starts[3 * (item + 1)]);
            }
        }
    }
    // Sorted by one number each: field, then category, then the item's place by title.
    std::vector<std::pair<quint64, int>> order;
    order.reserve(hits.size());
    for (int i = 0; i < hits.size(); ++i) {
        const Hit& hit = hits[i];
        const quint64 rank = quint64(m_categories[hit.category].titleRank[hit.item]);
        order.emplace_back((quint64(hit.field) << 60) | (quint64(hit.category) << 32) | rank, i);
    }
    std::sort(order.begin(), order.end());
    QList<Hit> sorted;
    sorted.reserve(hits.size());
    for (const auto& [key, i] : order)
        sorted.append(hits[i]);
    m_words = words;
    m_hits = sorted;
    return sorted;
}
