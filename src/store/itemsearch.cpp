#include "itemsearch.h"

#include "categorystore.h"
#include "textorder.h"

#include "support/runtimeerror.h"
#include "support/textfile.h"

#include <QByteArrayMatcher>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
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

// Finds one word in a text again and again. The first keystroke looks for a single byte in nearly every item, where
// a plain byte search is several times faster than the matcher's skip table.
class WordFinder {
public:
    explicit WordFinder(const QByteArray& word) : m_word(word), m_matcher(word) {}
    qsizetype indexIn(const QByteArray& text, qsizetype from = 0) const {
        if (m_word.size() != 1)
            return m_matcher.indexIn(text, from);
        if (from >= text.size())
            return -1;
        const void* found = std::memchr(text.constData() + from, m_word.front(), size_t(text.size() - from));
        return found ? static_cast<const char*>(found) - text.constData() : -1;
    }

private:
    QByteArray m_word;
    QByteArrayMatcher m_matcher;
};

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
        m_itemCount += category.itemCount();
    if (anyChange)
        m_rows.clear();
    return anyChange;
}

namespace {
bool isAscii(QByteArrayView text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The folded field (UTF-8) in UTF-8: a plain ASCII one (nearly all) lower-cased as it is copied.
void appendFolded(QByteArray& text, QByteArrayView field) {
    if (!isAscii(field)) {
        text += ItemSearch::folded(QString::fromUtf8(field)).toUtf8();
        return;
    }
    const qsizetype at = text.size();
    text.resize(at + field.size());
    char* out = text.data() + at;
    for (const char c : field)
        *out++ = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}
} // namespace

ItemSearch::Category ItemSearch::read(CategoryStore& store, const QString& name, quint64 version) {
    Category category;
    category.name = name;
    category.version = version;
    category.bytes = store.readBytes(name);
    // About a third of a line is dates and separators, which are not searched.
    category.text.reserve(category.bytes.size() * 3 / 4);
    QStringList keys;
    textfile::forEachUtf8LineWithBytes(category.bytes, [&](QByteArrayView line, QByteArrayView bytes) {
        if (line.isEmpty())
            return true;
        category.lines.append(bytes.data() - category.bytes.constData());
        category.lines.append(bytes.size());
        // A row over the line's text, for this call alone.
        const ItemRow row = ItemRow::fromUtf8(QByteArray::fromRawData(line.data(), line.size()));
        for (const int field : {ColTitle, ColURL, ColDescription}) {
            category.starts.append(category.text.size());
            appendFolded(category.text, row.cell(field));
            category.text += '\n';
        }
        keys.append(textorder::key(row[ColTitle]));
        return true;
    });
    category.starts.append(category.text.size());
    category.text.squeeze();
    category.lines.squeeze();
    category.starts.squeeze();

    category.byTitle.resize(keys.size());
    std::iota(category.byTitle.begin(), category.byTitle.end(), 0);
    std::stable_sort(category.byTitle.begin(), category.byTitle.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    return category;
}

const ItemRow& ItemSearch::row(const Hit& hit) const {
    const quint64 key = (quint64(hit.category) << 32) | quint32(hit.item);
    if (const auto known = m_rows.find(key); known != m_rows.end())
        return known->second;
    // The rows of a list shown, not of every hit: a user who scrolls through them all does not keep them all.
    if (m_rows.size() >= 4096)
        m_rows.clear();
    const Category& category = m_categories.at(hit.category);
    const QByteArrayView line =
        QByteArrayView(category.bytes).sliced(category.lines.at(2 * hit.item), category.lines.at(2 * hit.item + 1));
    return m_rows.emplace(key, itemline::parse(textfile::decodeLine(line))).first->second;
}

int ItemSearch::fieldOf(const Category& category, qsizetype item, const QList<QByteArray>& words) {
    const qsizetype* starts = category.starts.constData() + 3 * item;
    int worst = ColTitle;
    for (const QByteArray& word : words) {
        int found = -1;
        for (int field = 0; field < 3 && found < 0; ++field) {
            // The field without the line break after it.
            const QByteArrayView text =
                QByteArrayView(category.text).sliced(starts[field], starts[field + 1] - starts[field] - 1);
            if (text.contains(word))
                found = field;
        }
        if (found < 0)
            return -1;
        worst = std::max(worst, found == 0 ? int(ColTitle) : found == 1 ? int(ColURL) : int(ColDescription));
    }
    return worst;
}

QList<ItemSearch::Hit> ItemSearch::ordered(const std::vector<qint8>& field, qsizetype count) const {
    // One walk of each category's title order for each field: no sort of the hits, however many there are.
    QList<Hit> sorted;
    sorted.reserve(count);
    for (const int wanted : {int(ColTitle), int(ColURL), int(ColDescription)}) {
        qsizetype first = 0;
        for (int c = 0; c < m_categories.size(); ++c) {
            const Category& category = m_categories[c];
            for (const int item : category.byTitle)
                if (field[first + item] == wanted)
                    sorted.append({c, item, wanted});
            first += category.itemCount();
        }
    }
    return sorted;
}

QList<ItemSearch::Hit> ItemSearch::find(const QString& text) {
    const QStringList words = wordsOf(text);
    const bool filesChanged = refresh();
    // A blank typed after a word asks the same again.
    if (!filesChanged && words == m_words)
        return m_hits;
    QList<QByteArray> utf8Words;
    for (const QString& word : words)
        utf8Words.append(word.toUtf8());
    // The field of every item, the categories' items one after the other; -1 for no hit.
    std::vector<qint8> field(m_itemCount, -1);
    std::vector<qsizetype> firstOf(m_categories.size() + 1, 0);
    for (int c = 0; c < m_categories.size(); ++c)
        firstOf[c + 1] = firstOf[c] + m_categories[c].itemCount();
    qsizetype count = 0;
    // Looking again at most of the items one by one takes longer than scanning the texts afresh.
    const bool fewHits = m_hits.size() * 4 < m_itemCount;
    if (!words.isEmpty() && !filesChanged && fewHits && narrows(m_words, words)) {
        for (const Hit& old : std::as_const(m_hits)) {
            const int found = fieldOf(m_categories[old.category], old.item, utf8Words);
            if (found >= 0) {
                field[firstOf[old.category] + old.item] = qint8(found);
                ++count;
            }
        }
    } else if (!words.isEmpty()) {
        // Every place of the first word in each category's text, one item at a time.
        const WordFinder first(utf8Words.first());
        const bool oneWord = utf8Words.size() == 1;
        for (int c = 0; c < m_categories.size(); ++c) {
            const Category& category = m_categories[c];
            qsizetype item = 0;
            for (qsizetype at = first.indexIn(category.text); at >= 0;) {
                while (category.starts[3 * (item + 1)] <= at)
                    ++item;
                // The fields come in order, so the item's first place of a word alone is its best field (the
                // first keystroke, which finds nearly every item).
                const qsizetype* starts = category.starts.constData() + 3 * item;
                const int found = !oneWord         ? fieldOf(category, item, utf8Words)
                                  : at < starts[1] ? int(ColTitle)
                                  : at < starts[2] ? int(ColURL)
                                                   : int(ColDescription);
                if (found >= 0) {
                    field[firstOf[c] + item] = qint8(found);
                    ++count;
                }
                at = first.indexIn(category.text, category.starts[3 * (item + 1)]);
            }
        }
    }
    m_words = words;
    m_hits = count == 0 ? QList<Hit>() : ordered(field, count);
    return m_hits;
}
