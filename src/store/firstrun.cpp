/*
 * Tells a first run by how many values the "System" section holds and fills "System" and
 * "Browsers" with what the caller found or fixed defaults.
 */
#include "firstrun.h"

#include "settingsstore.h"

#include <QDir>

namespace firstrun {

// Counts values without looking at their names or contents: 0 or 1 gives true, 2 or more false.
bool isFirstRun(const SettingsStore& store) {
    return store.listSection(settings::system).size() < 2;
}

namespace {
// Null and empty both count as not found, so callers can leave out the header's default arguments.
QString orDefault(const QString& found, const QString& defaultValue) {
    return found.isEmpty() ? defaultValue : found;
}
} // namespace

bool writeSystem(SettingsStore& store, const QString& windowsDirectory, bool trayExists,
                 const QString& navigatorBookmarks, const QString& explorerBookmarks) {
    store.save(settings::system, QStringLiteral("sys_NN_bkmrk"),
               orDefault(navigatorBookmarks, QStringLiteral("bookmark.htm")));
    // Stopping here leaves "System" with one value, so the next start is a first run again.
    if (windowsDirectory.isEmpty())
        return false;
    // Needs the check above: an empty directory would give a path starting at the separator.
    store.save(settings::system, QStringLiteral("sys_MS_bkmrk"),
               orDefault(explorerBookmarks, favoritesIn(windowsDirectory)));
    store.saveFlag(settings::system, QStringLiteral("sys_tray"), trayExists);
    store.saveFlag(settings::system, QStringLiteral("sys_Import_Load"), false);
    store.save(settings::system, QStringLiteral("sys_Duplicates"), QStringLiteral("0"));
    store.save(settings::system, QStringLiteral("sys_Sort"), QStringLiteral("0"));
    return true;
}

// Uses the platform's own separator, so on Windows "C:\Windows" gives "C:\Windows\favorites".
QString favoritesIn(const QString& windowsDirectory) {
    return windowsDirectory + QDir::separator() + QStringLiteral("favorites");
}

void writeBrowsers(SettingsStore& store, const QString& navigatorProgram, const QString& explorerProgram,
                   int defaultBrowser) {
    store.save(settings::browsers, QStringLiteral("NNPath"),
               orDefault(navigatorProgram, QStringLiteral("netscape.exe")));
    store.save(settings::browsers, QStringLiteral("MSIEPath"),
               orDefault(explorerProgram, QStringLiteral("iexplore.exe")));
    // Stored as decimal text exactly as passed; keeping to 1 or 2 is up to the caller.
    store.save(settings::browsers, QStringLiteral("Default Browser"), QString::number(defaultBrowser));
}

} // namespace firstrun
