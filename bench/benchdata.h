#pragma once
// The benchmark's own data: a generated web of numbered bookmarks, written as a store of category files, as a
// browser's bookmark file in today's export form, as the browsers' own stores, and as a favorites folder of shortcut
// files.

#include <QString>

namespace benchdata {

QString title(int bookmark);
QString url(int bookmark);

// count items, bookmarks first.. first + count - 1, dealt round-robin into categories "Category 00"...; with no
// categories an empty "~default".
void writeStore(const QString& directory, int categories, int count, int first);
// One category of count items.
void writeCategory(const QString& directory, const QString& name, int count, int first);
void writeBookmarkFile(const QString& path, int count, int first);
// The same links, in folders of 500 under the menu, as Firefox's places.sqlite and as a Chromium Bookmarks file.
void writePlacesDatabase(const QString& path, int count, int first);
void writeChromiumBookmarks(const QString& path, int count, int first);
// Four fifths of the files in the folder itself, the rest in ten subfolders.
void writeFavorites(const QString& directory, int count, int first);
// A settings file past its first run: window shown (no tray), the given duplicate policy, imports pointed at the
// given bookmark file and favorites folder.
void writeSettings(const QString& configDirectory, int policy, const QString& bookmarkFile, const QString& favorites);

} // namespace benchdata
