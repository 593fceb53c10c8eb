#pragma once
// One line of a browser's bookmark file (the HTML page that Navigator writes and today's browsers still export):
// the link it holds, when it holds one the way the file writes them.

#include <QString>
#include <QStringView>
#include <optional>

namespace bookmarkline {
struct Link {
    QString title;
    QString url;
    bool operator==(const Link&) const = default;
};

// The link of a line holding "<A HREF=" (in exactly this letter case) followed by a double quote, the URL, a
// double quote, further attributes, ">", the title and "</" on the same line; nothing for any other line.
// Title and URL come as written: no character reference is decoded. Pure, for any text.
std::optional<Link> parse(QStringView line);
} // namespace bookmarkline
