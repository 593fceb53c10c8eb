#pragma once
// The program's icon in the taskbar tray. A right-button press on it asks for the tray menu and a left double-click
// for the window; every other event does nothing. It also tells when the tray has gone while the icon was there,
// so that no window is left hidden with nothing to bring it back.

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>

class QTimer;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    // trayExists: whether the desktop offers a tray now.
    TrayIcon(QIcon icon, std::function<bool()> trayExists, QObject* parent = nullptr);

    // Puts the icon, with the tip "Vantorel", into the tray; adding it twice adds one icon.
    void add();
    // Takes the icon out of the tray; removing an icon that is not there does nothing.
    void remove();
    // True while the icon is added and a tray is there to show it.
    bool isShown() const;

    // What the tray reports of the mouse on the icon. A report that comes while an earlier one is still being
    // handled (its menu still open) is ignored.
    void handleActivation(QSystemTrayIcon::ActivationReason reason);
    // Looks whether the tray is still there, and reports trayLost once when it has gone.
    void checkTray();

signals:
    // The user pressed the right button on the icon. The receiver may show the menu modally: further reports
    // are ignored until it returns.
    void menuRequested(const QPoint& globalPosition);
    // The user double-clicked the icon with the left button.
    void showRequested();
    // The tray went away while the icon was there.
    void trayLost();

private:
    QIcon m_icon;
    std::function<bool()> m_trayExists;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QTimer* m_watch;
    bool m_handling = false;
    bool m_lost = false;
};
