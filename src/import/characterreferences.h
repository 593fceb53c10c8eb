#pragma once
// Character references in the text of an HTML bookmark file ("&amp;", "&#39;", "&#x1F600;"), as browsers write them
// in a link's title and address.

#include <QString>
#include <QStringView>

namespace characterreferences {
// The text with every reference a browser writes decoded: "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", decimal and
// hexadecimal numbers naming a character. Anything else that begins with "&" (an unknown name, a number naming
// no character, a reference without its ";") stays as it stands. Pure, for any text.
QString decode(QStringView text);
} // namespace characterreferences
