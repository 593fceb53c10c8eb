#pragma once
// The "Bookmarks" file of a Chromium-family browser profile: JSON whose "roots" object holds the bookmark bar, the
// other bookmarks and the synced (mobile) bookmarks, each a tree of folders and links.

#include "bookmarkline.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace chromiumbookmarks {
// Every link, in the order the browser shows them: the bookmark bar, other bookmarks, then synced bookmarks, each
// depth first. Folders are no links. Raises 321 (invalid file format), naming path, for text that is no JSON or
// holds no "roots" object.
QList<bookmarkline::Link> links(const QByteArray& json, const QString& path);
} // namespace chromiumbookmarks
