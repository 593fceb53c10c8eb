#include "favoritefile.h"

namespace favoritefile {

QString title(const QString& fileName) {
    return fileName.chopped(std::min<qsizetype>(4, fileName.size()));
}

QString url(const QStringList& lines) {
    static const QString kKey = QStringLiteral("URL=");
    QString found;
    // The last line that holds the key wins, so only that one needs to be cut and cleaned.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const qsizetype key = line->indexOf(kKey, 0, Qt::CaseSensitive);
        if (key < 0)
            continue;
        const QStringView value = QStringView(*line).sliced(key + kKey.size());
        found.reserve(value.size());
        for (const QChar c : value)
            if (c != u'!' && c != u',' && c != u'\'' && c != u'\r' && c != u'\n')
                found += c;
        break;
    }
    return found;
}

} // namespace favoritefile
