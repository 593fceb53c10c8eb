#include "sorterlist.h"

#include <algorithm>
#include <optional>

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
        key.parts[key.count++] = row[columns[i]];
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

// Upper-casing maps each ASCII unit to one unit, so up to the first unit beyond ASCII the upper-cased keys compare
// as the plain units do. Empty when such a unit comes first: full case mapping, which may change lengths, decides.
std::optional<int> compareAscii(const KeyParts& a, const KeyParts& b) {
    Cursor x(a), y(b);
    for (; !x.atEnd() && !y.atEnd(); x.next(), y.next()) {
        const char16_t u = x.unit(), v = y.unit();
        if (u >= 0x80 || v >= 0x80)
            return std::nullopt;
        if (upperAscii(u) != upperAscii(v))
            return upperAscii(u) < upperAscii(v) ? -1 : 1;
    }
    return x.atEnd() ? (y.atEnd() ? 0 : -1) : 1;
}

QString joined(const KeyParts& key) {
    QString text;
    for (int i = 0; i < key.count; ++i)
        text += key.parts[i];
    return text;
}

int compare(const KeyParts& a, const KeyParts& b) {
    if (const std::optional<int> order = compareAscii(a, b))
        return *order;
    return SorterList::sortKey(joined(a)).compare(SorterList::sortKey(joined(b)));
}
} // namespace

QString SorterList::sortKey(const QString& text) {
    // Full Unicode case mapping is slow; most keys are plain ASCII, which is upper-cased here directly.
    QString key(text.size(), Qt::Uninitialized);
    QChar* out = key.data();
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit >= 0x80)
            return text.toUpper();
        *out++ = QChar(upperAscii(unit));
    }
    return key;
}

void SorterList::sort(const QList<ItemRow>& rows, const std::array<int, ColumnCount>* columns,
                      const QStringList* lines) {
    m_order.resize(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        m_order[i] = static_cast<int>(i);
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        if (columns) {
            const int byKey = compare(rowKey(rows[a], *columns), rowKey(rows[b], *columns));
            if (byKey != 0)
                return byKey < 0;
        }
        return lines && compare(lineKey(lines->at(a)), lineKey(lines->at(b))) < 0;
    });
}
