#pragma once
// Line-oriented text files as the program keeps them: the platform's 8-bit text, one record a line, CR LF ends.
// Every failure is raised as a RuntimeError with the matching run-time number.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace textfile {
// Splits bytes into lines at CR LF, LF or CR alone. A line that is not valid UTF-8 is read as Windows-1252, so
// files written by an older installation keep every character. Byte order marks are dropped only where they open
// the file.
QStringList decodeLines(const QByteArray& bytes);
// One line in the platform's 8-bit encoding, followed by CR LF.
QByteArray encodeLine(const QString& line);

// All lines of a file; raises 53 when it does not exist.
QStringList readLines(const QString& path);
// Appends lines, creating the file when it is missing.
void appendLines(const QString& path, const QStringList& lines);
// Replaces the file's content as one step: either all of the new lines are there or the old content stays.
void replaceAtomically(const QString& path, const QStringList& lines);
} // namespace textfile
