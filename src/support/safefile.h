#pragma once
// Writes that a kill, a full disk or a file-size limit never leave half done. A replacement is written whole to a
// temporary file beside the target, synced and renamed over it. An append first leaves a journal beside the target
// (its old and new length), so that recoverFolder() at the next start keeps a finished append and cuts back one that
// a kill interrupted; appends stay cheap (no sync, no rewrite). Every failure is raised as a RuntimeError and leaves
// the files as they were.
//
// Beside a target T in its folder, and only there: "T.tmp-" and six letters or digits (a replacement being
// written) and "T.append-journal" (an append under way). Neither ever names a category file or a backup.

#include <QByteArray>
#include <QString>

namespace safefile {
// Replaces the file's content in one step, keeping its permissions; a symbolic link is followed. With a backup
// path, the previous content (when there was a file) first replaces the backup in one step, once the new content is
// written: at every moment the backup is whole, and a failure leaves both files as they were.
void replace(const QString& path, const QByteArray& bytes, const QString& backup = QString());
// Appends bytes, creating the file when it is missing; when the file's last line has no line end, CR LF is written
// first. On failure the file is as it was (absent when it was absent). When emptyAfter names a file of the same
// folder, that file is emptied once the bytes are in, as part of the same step: after a kill, recoverFolder() either
// completes both or undoes the append.
void append(const QString& path, const QByteArray& bytes, const QString& emptyAfter = QString());
// Completes or cuts back the appends a kill interrupted and removes the temporary files of replacements that a kill
// interrupted. Call it only while no other writer uses the folder (at start-up, under the single-copy lock). Never
// raises: what cannot be mended now stays for the next start.
void recoverFolder(const QString& directory);
} // namespace safefile
