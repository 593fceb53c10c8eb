#pragma once
// One favorite of a favorites folder: a small INI-style text file whose name is the title and whose "URL=" line
// holds the URL.

#include <QString>
#include <QStringList>

namespace favoritefile {
// The file name without its last four characters (the extension, ".url" in any letter case).
QString title(const QString& fileName);
// The text after the first "URL=" (letter case counts, anywhere in the line) of the last line that holds one,
// without any "!", ",", "'", CR or LF; empty when no line holds "URL=". Pure, for any text.
QString url(const QStringList& lines);
} // namespace favoritefile
