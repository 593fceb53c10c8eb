#include "bookmarkline.h"

namespace bookmarkline {

std::optional<Link> parse(QStringView line) {
    static constexpr QStringView kMarker = u"<A HREF=";
    const qsizetype marker = line.indexOf(kMarker, 0, Qt::CaseSensitive);
    if (marker < 0)
        return std::nullopt;
    // The marker and the one character after it, the URL's opening quote, are skipped.
    QStringView rest = line.sliced(std::min(marker + kMarker.size() + 1, line.size()));
    const qsizetype urlEnd = rest.indexOf(u'"');
    if (urlEnd < 0)
        return std::nullopt;
    const QStringView url = rest.first(urlEnd);
    // The ">" is looked for from the URL's start, as the file has always been read.
    const qsizetype tagEnd = rest.indexOf(u'>');
    if (tagEnd < 0)
        return std::nullopt;
    rest = rest.sliced(tagEnd + 1);
    const qsizetype titleEnd = rest.indexOf(u"</");
    if (titleEnd < 0)
        return std::nullopt;
    return Link{rest.first(titleEnd).toString(), url.toString()};
}

} // namespace bookmarkline
