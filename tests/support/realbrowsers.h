#pragma once
// Browser profiles as a user's machine has them: made by starting the real browser once, headless, with the test's
// home, never by writing a browser's files by hand. Each call waits for the browser to end.

#include <QString>

namespace realbrowsers {
// Whether Firefox ESR and Chromium are installed (scripts/install-deps.sh test installs them).
bool available();
// Firefox ESR started once as a new user whose home is home (configHome: XDG_CONFIG_HOME, unset when empty): it
// writes profiles.ini, installs.ini and its profiles. False when it fails.
bool makeFirefoxProfile(const QString& home, const QString& configHome = QString());
// Chromium started once with home/.config/chromium as its user-data folder.
bool makeChromiumProfile(const QString& home);
// The profile folder Firefox ESR made to start with (its name ends in ".default-esr") under folder; empty if none.
QString firefoxDefaultProfile(const QString& folder);
// A copy of a tree made once, so that each test starts from the same browser-made home.
bool copyTree(const QString& from, const QString& to);
} // namespace realbrowsers
