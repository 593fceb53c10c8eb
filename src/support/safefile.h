#pragma once
// Writes that a kill, a full disk or a file-size limit never leave half done. A replacement is written whole to a
// temporary file beside the target, synced and renamed over it. An append first leaves a journal beside the target
// (its old and new length, hashes of the bytes appended and of those before them, which file it is), so that
// recoverFolder() at the next start keeps a finished append and cuts back one that a kill interrupted, and sets
// aside a journal that does not provably belong to the file as it is (one a sync tool brought from another
// machine); appends stay cheap (no sync, no rewrite). Every failure is raised as a RuntimeError and leaves the files
// as they were.
//
// Beside a target T in its folder, and only there: "T.tmp-" and six letters or digits (a replacement being
// written), "T.append-journal" (an append under way) and "T.append-journal-set-aside" (a journal recovery did not
// trust). None ever names a category file or a backup.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace safefile {
// Replaces the file's content in one step, keeping its permissions; a symbolic link is followed. With a backup
// path, the previous content (when there was a file) first replaces the backup in one step, once the new content is
// written: at every moment the backup is whole, and a failure leaves both files as they were.
void replace(const QString& path, const QByteArray& bytes, const QString& backup = QString());
// As replace(), but only when isExpected(file) answers true of the very file that the new content replaces: where the
// file system can, the new content is exchanged with the file in one step and the file it displaced is asked about
// (and put back when the answer is no), so that no other writer's file that came in meanwhile is ever written over;
// elsewhere the file about to be replaced is asked about right before. file is empty when there is no file: the new
// content then comes in only when that is expected, and never over a file that appears meanwhile. False, and the
// file is left as the other writers left it, when the answer is no (the backup may then hold the file's content of
// a moment ago).
bool replaceIf(const QString& path, const QByteArray& bytes, const std::function<bool(const QString& file)>& isExpected,
               const QString& backup = QString());
// Appends bytes, creating the file when it is missing (never over a file that appears meanwhile); when the file's
// last line has no line end, CR LF is written first. On failure the file is as it was (absent when it was absent).
// When emptyAfter names a file of the same folder whose content movedOut was (the bytes' source), its lines are
// taken out of it once the bytes are in, as part of the same step: lines another writer added to it meanwhile stay.
// After a kill, recoverFolder() either completes both or undoes the append.
// With createWhenMissing false, a missing file is not made: the append fails with ENOENT (a file that a sync tool
// swaps is away for a moment, and a file made then would be written over by the one that comes back).
void append(const QString& path, const QByteArray& bytes, const QString& emptyAfter = QString(),
            const QByteArray& movedOut = QByteArray(), bool createWhenMissing = true);
// Completes or cuts back the appends a kill interrupted and removes the temporary files of replacements that a kill
// interrupted. A journal that does not provably belong to its file as it is now is renamed (its name then ends in
// "-set-aside") and its file left alone; answers a sentence for each, for the error log. Call it only while no
// other writer of this program uses the folder (at start-up, under the single-copy lock). Never raises: what
// cannot be mended now stays for the next start.
QStringList recoverFolder(const QString& directory);
} // namespace safefile
