#include "sorterlist.h"

#include <algorithm>

namespace {
template <typename Entry> bool keyLess(const Entry& a, const Entry& b) {
    return a.key < b.key;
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
        *out++ = QChar(unit >= u'a' && unit <= u'z' ? unit - (u'a' - u'A') : unit);
    }
    return key;
}

void SorterList::addItems(const QStringList& texts) {
    const qsizetype before = m_entries.size();
    m_entries.reserve(before + texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        m_entries.append({sortKey(texts[i]), texts[i], static_cast<int>(i)});
    std::stable_sort(m_entries.begin() + before, m_entries.end(), keyLess<Entry>);
    std::inplace_merge(m_entries.begin(), m_entries.begin() + before, m_entries.end(), keyLess<Entry>);
}
