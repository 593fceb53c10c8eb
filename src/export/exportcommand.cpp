/*
 * Runs the bookmark export for the menu and the command line. Both go through write() and share
 * the failure text; they differ in where the path comes from and where the outcome goes.
 */
#include "exportcommand.h"

#include "bookmarkexport.h"

#include "support/errorlog.h"
#include "support/filedialog.h"
#include "support/runtimeerror.h"

#include <QDir>
#include <QTextStream>

namespace {
const QString kLocation = QStringLiteral("frmItemsList.mnuPExport_Click");

// Writes the file; the number of items written.
int write(const CategoryFolder& folder, const QString& path) {
    // All categories are read before the file is touched, so a failed read leaves an existing
    // export as it was.
    const BookmarkExport bookmarks(folder);
    bookmarks.writeTo(path);
    return bookmarks.itemCount();
}

QString success(int items, const QString& path) {
    return QStringLiteral("Successfully exported %1 items to %2.").arg(items).arg(QDir::toNativeSeparators(path));
}

QString failure(const RuntimeError& error, const QString& path) {
    return QStringLiteral("Can't export the bookmarks to %1: %2.")
        .arg(QDir::toNativeSeparators(path), error.description());
}
} // namespace

namespace exportcommand {

void fromMenu(const CategoryFolder& folder, FileDialog& files, QWidget* parent, ErrorLog& log) {
    const QString path = files.saveFile(parent, QStringLiteral("Export Bookmarks"),
                                        QStringLiteral("Bookmark files|*.html *.htm|All files|*"),
                                        QDir::home().filePath(QStringLiteral("bookmarks.html")));
    if (path.isEmpty())
        return;
    try {
        log.gsLogError(0, success(write(folder, path), path), kLocation, true);
    } catch (const RuntimeError& error) {
        log.gsLogError(error.number(), failure(error, path), kLocation, true);
    }
}

int fromCommandLine(const CategoryFolder& folder, const QString& path, QTextStream& err) {
    try {
        write(folder, path);
        return 0;
    } catch (const RuntimeError& error) {
        err << failure(error, path) << '\n';
        // The stream buffers its text, and the caller may exit right after this.
        err.flush();
        return 1;
    }
}

} // namespace exportcommand
