#include "trayexists.h"

#include <QSystemTrayIcon>

// A tray here is whatever the desktop offers now (an XEmbed tray or a status-notifier host); it may come and go.
bool trayExists() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}
