#pragma once
// Line-oriented text files as the program keeps them: the platform's 8-bit text, one record a line, CR LF ends.
// Every failure is raised as a RuntimeError with the matching run-time number.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace textfile {
// Splits bytes into lines at CR LF, LF or CR alone. A line that is not valid UTF-8 is read as Windows-1252, so
// files written by an older installation keep every character. Byte order marks are dropped only where they open
// the file.
QStringList decodeLines(const QByteArray& bytes);
// Calls visit with every line of bytes, decoded as decodeLines decodes it, until visit answers false. A view lasts
// only for its call: a large file is read without a copy of every line.
void forEachLine(const QByteArray& bytes, const std::function<bool(QStringView)>& visit);
// As forEachLine, with each line's bytes in the file beside its text (a view into bytes).
void forEachLineWithBytes(const QByteArray& bytes, const std::function<bool(QStringView, QByteArrayView)>& visit);
// As forEachLineWithBytes, with each line's text in UTF-8, as forEachUtf8LineOfFile gives it.
void forEachUtf8LineWithBytes(const QByteArray& bytes,
                              const std::function<bool(QByteArrayView, QByteArrayView)>& visit);
// The bytes of one line (without its line end) decoded as decodeLines decodes a line.
QString decodeLine(QByteArrayView bytes);
// One line in the platform's 8-bit encoding, followed by CR LF.
QByteArray encodeLine(const QString& line);
// Every line so, as a file holds them.
QByteArray encodeLines(const QStringList& lines);
// The length of encodeLine(line), line end included.
qsizetype encodedSize(QStringView line);

// All lines of a file; raises 53 when it does not exist.
QStringList readLines(const QString& path);
// The whole content of a file, for forEachLine; raises as readLines does.
QByteArray readBytes(const QString& path);
// Reads a file a block at a time, never whole: each block of its bytes goes to seen as it comes, and every line's
// text in UTF-8 to visit, until visit answers false. A line that is valid UTF-8 (nearly all) is handed over as the
// file holds it, without decoding; another one is read as decodeLines reads it (Windows-1252). Raises as readLines
// does.
void forEachUtf8LineOfFile(const QString& path, const std::function<void(QByteArrayView)>& seen,
                           const std::function<bool(QByteArrayView)>& visit, qsizetype blockSize = 1024 * 1024);
// Appends lines as one step, creating the file when it is missing; a failure or a kill leaves the file as it was.
// Answers the length the lines took in the file. With createWhenMissing false, raises 53 for a missing file.
qint64 appendLines(const QString& path, const QStringList& lines, bool createWhenMissing = true);
// Appends every line of from to to and empties from, as one step; both files are in the same folder. Lines another
// writer adds to from meanwhile stay in it.
void moveLines(const QString& from, const QString& to);
// Replaces the file's content as one step: either all of the new lines are there or the old content stays. With a
// backup path, the previous content replaces the backup in one step first, once the new lines are safely written.
void replaceAtomically(const QString& path, const QStringList& lines, const QString& backup = QString());
// As replaceAtomically, only when isExpected(file) answers true of the file the lines replace (see
// safefile::replaceIf); false when nothing was written.
bool replaceAtomicallyIf(const QString& path, const QStringList& lines,
                         const std::function<bool(const QString& file)>& isExpected, const QString& backup = QString());
} // namespace textfile
