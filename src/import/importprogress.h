#pragma once
// The texts an import shows while it runs and when it ends, the same for every browser.

#include <QString>

namespace importprogress {
inline const QString navigator = QStringLiteral("Netscape Navigator\u00AE");
inline const QString explorer = QStringLiteral("MS Internet Explorer\u00AE");

// "Importing from " browser ":", the status line as the import starts.
QString starting(const QString& browser);
// "Importing from " browser ": " imported ";  " duplicates " Duplicates".
QString counts(const QString& browser, int imported, int duplicates);
// "Successfully imported " count " items from " browser ".".
QString success(const QString& browser, int imported);
// "Importing from " browser " stopped; items added before: " added ".", told after the failure that stopped it.
QString stopped(const QString& browser, int added);
} // namespace importprogress
