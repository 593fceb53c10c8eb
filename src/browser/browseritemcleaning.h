#pragma once
// The cleaning that a title and URL taken from a browser (a running browser's page, a bookmark file, a favorites
// folder) get before they are offered to the duplicate check: each browser's own title rules, and a drive's "|" as
// ":" in an old file address.

#include <QString>

namespace browseritemcleaning {
// The title rules of the Navigator-side commands: "!", "'", CR and LF removed; ",", ":", "/", "?", "$" and "*"
// each a blank.
QString navigatorTitle(const QString& title);
// The title rules of the Internet Explorer-side commands: "!", "'", ",", CR and LF removed; ":", "/", "?" and "$"
// each a blank; "*" kept.
QString explorerTitle(const QString& title);
// The "|" of a drive letter in a file address becomes ":" (file:///C|/dir/page.htm); every other "|" stays. The
// result is also safe to store in an item line.
QString url(const QString& url);
} // namespace browseritemcleaning
