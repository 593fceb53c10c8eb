#pragma once
// Firefox's bookmark store, the SQLite database "places.sqlite" of a profile, read while Firefox may be running.
//
// Firefox keeps the database open with an exclusive lock and writes new bookmarks to its write-ahead log
// ("places.sqlite-wal") first, so the database is never opened where it lies: its files are copied into a private
// folder (log first, then the database, again when either changed meanwhile) and the copy is opened. The browser's
// files are only ever read; the copy sees everything the log holds.

#include "bookmarkline.h"

#include <QList>
#include <QString>

namespace placesdatabase {
// Every link of the bookmarks menu, the toolbar, the other bookmarks and the mobile bookmarks, in that order, each
// folder's entries by their position, depth first. Folders, separators, tags and "place:" queries are no links.
// Raises 321 (invalid file format), naming path, for a damaged database or one without Firefox's bookmarks, and
// the file errors of reading it.
QList<bookmarkline::Link> links(const QString& path);
} // namespace placesdatabase
