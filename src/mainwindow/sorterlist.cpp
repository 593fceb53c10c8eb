#include "sorterlist.h"

#include "store/textorder.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <optional>
#include <vector>

namespace {

// A key walked in place from its parts, so that no key is built for the common case.
struct KeyParts {
    std::array<QStringView, 2 * ColumnCount + 1> parts;
    int count = 0;
};

KeyParts rowKey(const ItemRow& row, const std::array<int, ColumnCount>& columns) {
    KeyParts key;
    key.parts[key.count++] = u"!";
    for (int i = 0; i < ColumnCount; ++i) {
        if (i > 0)
            key.parts[key.count++] = u"!,!";
        key.parts[key.count++] = row.cell(columns[i]);
    }
    key.parts[key.count++] = u"!";
    return key;
}

KeyParts lineKey(const QString& line) {
    KeyParts key;
    key.parts[key.count++] = line;
    return key;
}

class Cursor {
public:
    explicit Cursor(const KeyParts& key) : m_key(key) { skipEmpty(); }
    bool atEnd() const { return m_part == m_key.count; }
    char16_t unit() const { return m_key.parts[m_part][m_at].unicode(); }
    void next() {
        ++m_at;
        skipEmpty();
    }

private:
    void skipEmpty() {
        while (m_part < m_key.count && m_at == m_key.parts[m_part].size()) {
            ++m_part;
            m_at = 0;
        }
    }
    const KeyParts& m_key;
    int m_part = 0;
    qsizetype m_at = 0;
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
    for (; !x.atEnd() && !y.atEnd(); x.next(), y.next()) {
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
    QString text;
    for (int i = 0; i < key.count; ++i)
        text += key.parts[i];
    return text;
}

// The first units of a key, upper-cased into bytes, so that most comparisons touch neither the rows nor their text.
struct Head {
    std::array<quint64, 2> bytes{};
    // How many leading units are in bytes: up to the first unit beyond ASCII.
    int known = 0;
    int row = 0;
};

Head headOf(const KeyParts& key, int row) {
    Head head;
    head.row = row;
    for (Cursor at(key); !at.atEnd() && head.known < 16 && at.unit() < 0x80; at.next(), ++head.known)
        head.bytes[head.known / 8] |= quint64(upperAscii(at.unit())) << (56 - 8 * (head.known % 8));
    return head;
}

// 0 when the heads cannot tell (equal, or the first difference lies beyond what either knows).
int compareHeads(const Head& a, const Head& b) {
    for (int word = 0; word < 2; ++word) {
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
    Keys(const QList<ItemRow>& rows, const std::array<int, ColumnCount>* columns, const QStringList* lines)
        : m_rows(rows), m_columns(columns), m_lines(lines) {}

    KeyParts parts(int row) const {
        if (m_columns)
            return rowKey(m_rows[row], *m_columns);
        if (row < m_lines->size() && !m_lines->at(row).isNull())
            return lineKey(m_lines->at(row));
        return rowKey(m_rows[row], itemline::lineOrder);
    }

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
    const QStringList* m_lines;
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

namespace {
// Whether the five-field line of row is line itself, for a row just parsed from line: its cells are slices of line
// then, and line is their line exactly when it opens with "!" and holds nothing beside them but the four separators
// and the closing "!" (a line with a field less or without its closing "!" is shorter; see ItemRow::fromLine).
bool isOwnLine(const ItemRow& row, const QString& line) {
    qsizetype cells = 0;
    for (int column = 0; column < ColumnCount; ++column)
        cells += row.cell(column).size();
    return line.startsWith(u'!') && line.size() == cells + 2 + 3 * (ColumnCount - 1);
}
} // namespace

QList<ItemRow> SorterList::takeRows(QStringList& lines) {
    QList<ItemRow> rows;
    rows.reserve(lines.size());
    for (QString& line : lines) {
        rows.append(itemline::parse(line));
        Q_ASSERT(isOwnLine(rows.last(), line) == itemline::formatsTo(rows.last(), line));
        if (isOwnLine(rows.last(), line))
            line = QString();
    }
    // Nearly always every line is its row's own: the list itself goes too.
    if (std::all_of(lines.cbegin(), lines.cend(), [](const QString& line) { return line.isNull(); }))
        lines = QStringList();
    return rows;
}

void SorterList::sort(const QList<ItemRow>& rows, const std::array<int, ColumnCount>* columns,
                      const QStringList* lines) {
    Q_ASSERT(columns || lines);
    // The first key decides; the lines, when given, break its ties.
    Keys firstKeys(rows, columns, columns ? nullptr : lines), tieKeys(rows, nullptr, lines);
    std::vector<Head> heads;
    heads.reserve(rows.size());
    for (qsizetype row = 0; row < rows.size(); ++row)
        heads.push_back(headOf(firstKeys.parts(static_cast<int>(row)), static_cast<int>(row)));
    const bool breakTies = columns && lines;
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
