#pragma once
// What every window is handed: the seams to the outside world and where the data lives.

#include "browser/browserfinder.h"
#include "shell/trayexists.h"
#include "support/qtfiledialog.h"
#include "support/windowsdirectory.h"

#include <QString>
#include <functional>
#include <memory>

class BrowserRequests;
class Ui;
class Clock;
class ErrorLog;
class SettingsStore;

struct AppContext {
    Ui& ui;
    Clock& clock;
    ErrorLog& log;
    SettingsStore& settings;
    // The folder of the category files, their backups and ERROR.LOG.
    QString programDirectory;
    // The platform's Windows directory, which the first run names the favorites folder after.
    std::function<QString()> windowsDirectory = &::windowsDirectory;
    // Whether the desktop offers a taskbar tray now.
    std::function<bool()> trayExists = &::trayExists;
    // Where this user's browsers and their bookmarks are.
    std::function<BrowserFinder()> browserFinder = &BrowserFinder::forThisUser;
    // The common file dialog of the file pickers.
    std::shared_ptr<FileDialog> fileDialog = std::make_shared<QtFileDialog>();
    // Lets the browser's popup reach the window's handler of its requests, once start-up has mended the files (the
    // program listens on its conversation socket; a test that needs no browser leaves it empty).
    std::function<void(BrowserRequests&)> serveBrowserRequests;
};
