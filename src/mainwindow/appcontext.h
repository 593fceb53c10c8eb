#pragma once
// What every window is handed: the seams to the outside world and where the data lives.

#include "support/windowsdirectory.h"

#include <QString>
#include <functional>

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
};
