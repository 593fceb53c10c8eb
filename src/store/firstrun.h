#pragma once
// The first-run test and the first-run values of the settings.

#include <QString>

class SettingsStore;

namespace firstrun {
// True when the section "System" holds fewer than two values.
bool isFirstRun(const SettingsStore& store);

// Writes the six values of "System" in their order. windowsDirectory is the platform's Windows directory (empty
// when the platform cannot give one): then only the first value is written and false is returned. The bookmark
// locations found on this machine take the place of the defaults where they are given.
bool writeSystem(SettingsStore& store, const QString& windowsDirectory, bool trayExists,
                 const QString& navigatorBookmarks = QString(), const QString& explorerBookmarks = QString());

// Internet Explorer's favorites folder under the platform's Windows directory.
QString favoritesIn(const QString& windowsDirectory);

// Writes the three values of "Browsers": the browser programs found on this machine where they are given, and
// the default browser (1 Navigator, 2 Internet Explorer).
void writeBrowsers(SettingsStore& store, const QString& navigatorProgram = QString(),
                   const QString& explorerProgram = QString(), int defaultBrowser = 1);
} // namespace firstrun
