#include "textorder.h"

#include <algorithm>

namespace textorder {

QString key(const QString& text) {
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

bool lessThan(const QString& a, const QString& b) {
    const int order = QString::compare(key(a), key(b), Qt::CaseSensitive);
    return order != 0 ? order < 0 : a < b;
}

void sort(QStringList& names) {
    std::sort(names.begin(), names.end(), lessThan);
}

} // namespace textorder
