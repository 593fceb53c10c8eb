#pragma once
// The first-run test and the first-run values of the settings.

#include <QString>

class SettingsStore;

namespace firstrun {
// True when the section "System" holds fewer than two values.
bool isFirstRun(const SettingsStore& store);

// Writes the six values of "System" in their order. windowsDirectory is the platform's Windows directory (empty
// when the platform cannot give one): then only the first value is written and false is returned.
bool writeSystem(SettingsStore& store, const QString& windowsDirectory, bool trayExists);

// Internet Explorer's favorites folder under the platform's Windows directory.
QString favoritesIn(const QString& windowsDirectory);

// Writes the three values of "Browsers".
void writeBrowsers(SettingsStore& store);
} // namespace firstrun
