#pragma once
// Exporting the bookmarks as a command: from the item menu (the file chosen in the file dialog, the outcome
// reported through the log) and from the command line (no window; the outcome in the exit status and on stderr).

#include <QString>

class CategoryFolder;
class ErrorLog;
class FileDialog;
class QTextStream;
class QWidget;

namespace exportcommand {
// Asks for the file and writes it; a cancelled dialog does nothing. Success and failure are reported under the
// menu entry's location.
void fromMenu(const CategoryFolder& folder, FileDialog& files, QWidget* parent, ErrorLog& log);
// Writes the file; 0 on success, 1 with a message on err on failure.
int fromCommandLine(const CategoryFolder& folder, const QString& path, QTextStream& err);
} // namespace exportcommand
