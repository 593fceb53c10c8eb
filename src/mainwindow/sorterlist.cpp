#include "sorterlist.h"

#include "store/textorder.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A key walked in place from its parts, the row's UTF-8 text, so that no key is built for the common case: the
// cells in the columns' order, each enclosed in "!" and joined by ",", or the row's line when there are no columns.
// A part is found when the walk reaches it, as most comparisons end within the first.
class KeyParts {
public:
    KeyParts(const ItemRow& row, const std::array<int, ColumnCount>* columns) : m_row(row), m_columns(columns) {}
    int count() const { return m_columns ? 2 * ColumnCount + 1 : 1; }
    QByteArrayView part(int index) const {
        if (!m_columns)
            return m_row.line();
        if (index % 2 == 1)
            return m_row.cell((*m_columns)[index / 2]);
        return index == 0 || index == 2 * ColumnCount ? QByteArrayView("!") : QByteArrayView("!,!");
    }

private:
    const ItemRow& m_row;
    const std::array<int, ColumnCount>* m_columns;
};

// Walks a key's UTF-8 text as the UTF-16 code units of the same text, the units the order compares.
class Cursor {
public:
    explicit Cursor(const KeyParts& key) : m_key(key), m_count(key.count()) { enterPart(); }
    bool atEnd() const { return m_part == m_count; }
    char16_t unit() const { return m_unit; }
    void next() {
        if (m_lowSurrogate) {
            m_unit = std::exchange(m_lowSurrogate, 0);
            return;
        }
        m_at += m_length;
        // Nearly every unit is ASCII, one byte.
        if (m_at < m_end && static_cast<unsigned char>(m_data[m_at]) < 0x80) {
            m_unit = static_cast<unsigned char>(m_data[m_at]);
            m_length = 1;
            return;
        }
        if (m_at == m_end) {
            ++m_part;
            enterPart();
            return;
        }
        decode();
    }

    // Moves this cursor and other over the bytes both have next, up to the first character where they differ or
    // where a part of either ends: equal bytes are equal units, and most keys compared share a long beginning.
    void skipCommonBytes(Cursor& other) {
        if (atEnd() || other.atEnd() || m_lowSurrogate || other.m_lowSurrogate)
            return;
        const char* const mine = m_data + m_at;
        const qsizetype shared = std::min(m_end - m_at, other.m_end - other.m_at);
        qsizetype same = std::mismatch(mine, mine + shared, other.m_data + other.m_at).first - mine;
        // A character that both begin alike and end apart is compared whole.
        if (same < shared)
            while (same > 0 && (static_cast<unsigned char>(mine[same]) & 0xC0) == 0x80)
                --same;
        if (same > 0) {
            skip(same);
            other.skip(same);
        }
    }

private:
    // Moves on by bytes that end on a character's end.
    void skip(qsizetype bytes) {
        m_at += bytes;
        if (m_at < m_end) {
            decode();
        } else {
            ++m_part;
            enterPart();
        }
    }
    // Moves to the first unit of the next part that is not empty, from m_part on.
    void enterPart() {
        for (; m_part < m_count; ++m_part) {
            const QByteArrayView part = m_key.part(m_part);
            m_data = part.data();
            m_end = part.size();
            m_at = 0;
            if (m_end > 0) {
                decode();
                return;
            }
        }
    }
    // The character at m_at: one unit, or a high surrogate whose low one comes next. The rows' text is valid
    // UTF-8; a byte that is not stands for itself.
    void decode() {
        const auto byte = [this](qsizetype i) { return static_cast<unsigned char>(m_data[m_at + i]); };
        const unsigned char lead = byte(0);
        m_length = 1;
        m_unit = lead;
        if (lead < 0x80)
            return;
        const int trailing = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        if (trailing == 0 || m_at + trailing >= m_end)
            return;
        char32_t point = lead & (0x3F >> trailing);
        for (int i = 1; i <= trailing; ++i) {
            if ((byte(i) & 0xC0) != 0x80)
                return;
            point = (point << 6) | (byte(i) & 0x3F);
        }
        m_length = 1 + trailing;
        if (point < 0x10000) {
            m_unit = static_cast<char16_t>(point);
            return;
        }
        m_unit = QChar::highSurrogate(point);
        m_lowSurrogate = QChar::lowSurrogate(point);
    }

    const KeyParts& m_key;
    const int m_count;
    int m_part = 0;
    const char* m_data = nullptr;
    qsizetype m_end = 0;
    qsizetype m_at = 0;
    qsizetype m_length = 0;
    char16_t m_unit = 0;
    // The low surrogate still to come of the character at m_at; 0 when none is.
    char16_t m_lowSurrogate = 0;
};

char16_t upperAscii(char16_t unit) {
    return unit >= u'a' && unit <= u'z' ? unit - (u'a' - u'A') : unit;
}

QString upperOf(char16_t unit) {
    return unit < 0x80 ? QString(QChar(upperAscii(unit))) : QString(QChar(unit)).toUpper();
}

// Upper-casing maps each character on its own, an ASCII one to one unit and another to one or more units (ß to
// SS), so the upper-cased keys compare character by character while the mappings stay in step. Empty when they
// fall out of step or a surrogate pair comes: the keys built whole decide.
std::optional<int> compareUpperCased(const KeyParts& a, const KeyParts& b) {
    Cursor x(a), y(b);
    for (;; x.next(), y.next()) {
        x.skipCommonBytes(y);
        if (x.atEnd() || y.atEnd())
            break;
        const char16_t u = x.unit(), v = y.unit();
        if (u == v)
            continue;
        if (u < 0x80 && v < 0x80) {
            if (upperAscii(u) != upperAscii(v))
                return upperAscii(u) < upperAscii(v) ? -1 : 1;
            continue;
        }
        if (QChar::isSurrogate(u) || QChar::isSurrogate(v))
            return std::nullopt;
        const QString upperU = upperOf(u), upperV = upperOf(v);
        if (upperU == upperV)
            continue;
        for (qsizetype k = 0; k < std::min(upperU.size(), upperV.size()); ++k)
            if (upperU[k] != upperV[k])
                return upperU[k] < upperV[k] ? -1 : 1;
        return std::nullopt;
    }
    return x.atEnd() ? (y.atEnd() ? 0 : -1) : 1;
}

QString joined(const KeyParts& key) {
    QByteArray text;
    for (int i = 0; i < key.count(); ++i)
        text += key.part(i);
    return itemline::decoded(text);
}

// The upper-cased form of each Latin-1 unit where that is one Latin-1 unit too (0 elsewhere: "ß" becomes "SS", "ÿ"
// a unit beyond Latin-1): the units whose upper-cased forms a head holds in a byte each, in their order.
const std::array<unsigned char, 256>& latin1UpperCase() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> upper{};
        for (char16_t unit = 1; unit < 256; ++unit) {
            const QString upperCased = QString(QChar(unit)).toUpper();
            if (upperCased.size() == 1 && upperCased.front().unicode() < 256)
                upper[unit] = static_cast<unsigned char>(upperCased.front().unicode());
        }
        return upper;
    }();
    return table;
}

// The first units of a key, upper-cased into bytes, so that most comparisons touch neither the rows nor their text:
// enough of them to reach past the words that many titles share ("Notes on ").
struct Head {
    static constexpr int kUnits = 24;
    std::array<quint64, kUnits / 8> bytes{};
    // How many leading units are in bytes: up to the first whose upper-cased form is not one Latin-1 unit.
    int known = 0;
    int row = 0;
};

Head headOf(const KeyParts& key, int row) {
    const std::array<unsigned char, 256>& upper = latin1UpperCase();
    Head head;
    head.row = row;
    for (Cursor at(key); !at.atEnd() && head.known < Head::kUnits && at.unit() < 256 && upper[at.unit()] != 0;
         at.next(), ++head.known)
        head.bytes[head.known / 8] |= quint64(upper[at.unit()]) << (56 - 8 * (head.known % 8));
    return head;
}

// 0 when the heads cannot tell (equal, or the first difference lies beyond what either knows).
int compareHeads(const Head& a, const Head& b) {
    for (int word = 0; word < Head::kUnits / 8; ++word) {
        const quint64 difference = a.bytes[word] ^ b.bytes[word];
        if (difference == 0)
            continue;
        const int at = word * 8 + std::countl_zero(difference) / 8;
        if (at >= std::min(a.known, b.known))
            return 0;
        return a.bytes[word] < b.bytes[word] ? -1 : 1;
    }
    return 0;
}

// The keys of all rows, taken apart when a comparison needs them; a key beyond ASCII is built and upper-cased once.
class Keys {
public:
    // Without columns, the rows' lines are the keys.
    Keys(const QList<ItemRow>& rows, const std::array<int, ColumnCount>* columns) : m_rows(rows), m_columns(columns) {}

    KeyParts parts(int row) const { return KeyParts(m_rows[row], m_columns); }

    int compare(int a, int b) {
        if (const std::optional<int> order = compareUpperCased(parts(a), parts(b)))
            return *order;
        return built(a).compare(built(b));
    }

private:
    // A copy: taking another key may move those the table holds.
    QString built(int row) {
        QString& key = m_built[row];
        if (key.isNull())
            key = SorterList::sortKey(joined(parts(row)));
        return key;
    }

    const QList<ItemRow>& m_rows;
    const std::array<int, ColumnCount>* m_columns;
    // Only keys beyond ASCII are built: most sorts build none, and a table for every row would be the largest
    // thing a sort holds.
    QHash<int, QString> m_built;
};
} // namespace

QString SorterList::sortKey(const QString& text) {
    return textorder::key(text);
}

void SorterList::arrange(QList<ItemRow>& rows) const {
    Q_ASSERT(rows.size() == m_order.size());
    // Each cycle of the order is walked once: a place takes the row its order names, the last place of the cycle
    // the row that stood first.
    std::vector<bool> placed(rows.size());
    for (qsizetype start = 0; start < rows.size(); ++start) {
        if (placed[start])
            continue;
        ItemRow first = std::move(rows[start]);
        qsizetype place = start;
        for (;;) {
            placed[place] = true;
            const qsizetype from = m_order.at(place);
            if (from == start) {
                rows[place] = std::move(first);
                break;
            }
            rows[place] = std::move(rows[from]);
            place = from;
        }
    }
}

void SorterList::sort(const QList<ItemRow>& rows, const std::array<int, ColumnCount>* columns, bool byLines) {
    Q_ASSERT(columns || byLines);
    // The first key decides; the lines, when asked for, break its ties.
    Keys firstKeys(rows, columns), tieKeys(rows, nullptr);
    std::vector<Head> heads;
    heads.reserve(rows.size());
    for (qsizetype row = 0; row < rows.size(); ++row)
        heads.push_back(headOf(firstKeys.parts(static_cast<int>(row)), static_cast<int>(row)));
    const bool breakTies = columns && byLines;
    // Rows of equal keys keep their order by their places: a stable sort without the buffer of half the rows that
    // std::stable_sort takes.
    std::sort(heads.begin(), heads.end(), [&](const Head& a, const Head& b) {
        int order = compareHeads(a, b);
        if (order == 0)
            order = firstKeys.compare(a.row, b.row);
        if (order == 0 && breakTies)
            order = tieKeys.compare(a.row, b.row);
        return order != 0 ? order < 0 : a.row < b.row;
    });
    m_order.resize(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        m_order[i] = heads[i].row;
}
