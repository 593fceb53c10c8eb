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
// As replace(), but only when stillExpected() answers true: it is asked after everything slow (the sync, the
// backup), right before the new content takes the file's place. False, and the file is left alone, when it answers
// false (the backup may then hold the file's content of a moment ago).
bool replaceIf(const QString& path, const QByteArray& bytes, const std::function<bool()>& stillExpected,
               const QString& backup = QString());
// Appends bytes, creating the file when it is missing (never over a file that appears meanwhile); when the file's
// last line has no line end, CR LF is written first. On failure the file is as it was (absent when it was absent).
// When emptyAfter names a file of the same folder whose content movedOut was (the bytes' source), its lines are
// taken out of it once the bytes are in, as part of the same step: lines another writer added to it meanwhile stay.
// After a kill, recoverFolder() either completes both or undoes the append.
void append(const QString& path, const QByteArray& bytes, const QString& emptyAfter = QString(),
            const QByteArray& movedOut = QByteArray());
// Completes or cuts back the appends a kill interrupted and removes the temporary files of replacements that a kill
// interrupted. A journal that does not provably belong to its file as it is now is renamed (its name then ends in
// "-set-aside") and its file left alone; answers a sentence for each, for the error log. Call it only while no
// other writer of this program uses the folder (at start-up, under the single-copy lock). Never raises: what
// cannot be mended now stays for the next start.
QStringList recoverFolder(const QString& directory);
} // namespace safefile
