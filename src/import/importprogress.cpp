/*
 * Builds the status line and closing texts of an import from the browser name and the counts
 * passed in, keeping no state between calls.
 */
#include "importprogress.h"

#include <QStringBuilder>

namespace importprogress {

QString starting(const QString& browser) {
    return QStringLiteral("Importing from ") + browser + u':';
}

// With browser "X", 12 imported and 3 duplicates the text reads "Importing from X: 12;  3
// Duplicates".
QString counts(const QString& browser, int imported, int duplicates) {
    // Built in one piece: it is made again for every link of an import.
    return QStringLiteral("Importing from ") % browser % QStringLiteral(": ") % QString::number(imported) %
           QStringLiteral(";  ") % QString::number(duplicates) % QStringLiteral(" Duplicates");
}

QString success(const QString& browser, int imported) {
    return QStringLiteral("Successfully imported ") + QString::number(imported) + QStringLiteral(" items from ") +
           browser + u'.';
}

QString stopped(const QString& browser, int added) {
    return QStringLiteral("Importing from ") + browser + QStringLiteral(" stopped; items added before: ") +
           QString::number(added) + u'.';
}

} // namespace importprogress
