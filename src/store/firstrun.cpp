#include "firstrun.h"

#include "settingsstore.h"

#include <QDir>

namespace firstrun {

bool isFirstRun(const SettingsStore& store) {
    return store.listSection(settings::system).size() < 2;
}

bool writeSystem(SettingsStore& store, const QString& windowsDirectory, bool trayExists) {
    store.save(settings::system, QStringLiteral("sys_NN_bkmrk"), QStringLiteral("bookmark.htm"));
    // Stopping here leaves "System" with one value, so the next start is a first run again.
    if (windowsDirectory.isEmpty())
        return false;
    store.save(settings::system, QStringLiteral("sys_MS_bkmrk"), favoritesIn(windowsDirectory));
    store.saveFlag(settings::system, QStringLiteral("sys_tray"), trayExists);
    store.saveFlag(settings::system, QStringLiteral("sys_Import_Load"), false);
    store.save(settings::system, QStringLiteral("sys_Duplicates"), QStringLiteral("0"));
    store.save(settings::system, QStringLiteral("sys_Sort"), QStringLiteral("0"));
    return true;
}

QString favoritesIn(const QString& windowsDirectory) {
    return windowsDirectory + QDir::separator() + QStringLiteral("favorites");
}

void writeBrowsers(SettingsStore& store) {
    store.save(settings::browsers, QStringLiteral("NNPath"), QStringLiteral("netscape.exe"));
    store.save(settings::browsers, QStringLiteral("MSIEPath"), QStringLiteral("iexplore.exe"));
    store.save(settings::browsers, QStringLiteral("Default Browser"), QStringLiteral("1"));
}

} // namespace firstrun
