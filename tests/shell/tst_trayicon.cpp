// The tray icon without a window: which reports ask for what, the guard while the menu is open, and the report of
// a tray that went away.

#include "shell/trayicon.h"

#include <QSignalSpy>
#include <QTest>

class tst_TrayIcon : public QObject {
    Q_OBJECT
private slots:
    void reportsAskForMenuOrWindow_data();
    void reportsAskForMenuOrWindow();
    void secondPressWhileTheMenuIsOpenIsIgnored();
    void goneTrayIsReportedOnce();
    void removingWithoutAnIconDoesNothing();
};

void tst_TrayIcon::reportsAskForMenuOrWindow_data() {
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("menus");
    QTest::addColumn<int>("shows");
    QTest::newRow("right-button press") << int(QSystemTrayIcon::Context) << 1 << 0;
    QTest::newRow("left double-click") << int(QSystemTrayIcon::DoubleClick) << 0 << 1;
    QTest::newRow("left click") << int(QSystemTrayIcon::Trigger) << 0 << 0;
    QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick) << 0 << 0;
    QTest::newRow("unknown") << int(QSystemTrayIcon::Unknown) << 0 << 0;
}

void tst_TrayIcon::reportsAskForMenuOrWindow() {
    QFETCH(int, reason);
    QFETCH(int, menus);
    QFETCH(int, shows);
    TrayIcon icon(QIcon(), [] { return true; });
    QSignalSpy menuRequests(&icon, &TrayIcon::menuRequested);
    QSignalSpy showRequests(&icon, &TrayIcon::showRequested);
    icon.handleActivation(QSystemTrayIcon::ActivationReason(reason));
    QCOMPARE(menuRequests.count(), menus);
    QCOMPARE(showRequests.count(), shows);
}

void tst_TrayIcon::secondPressWhileTheMenuIsOpenIsIgnored() {
    TrayIcon icon(QIcon(), [] { return true; });
    int menus = 0;
    int shows = 0;
    connect(&icon, &TrayIcon::showRequested, this, [&] { ++shows; });
    // The menu is open while the receiver runs: the reports that arrive meanwhile are ignored.
    connect(&icon, &TrayIcon::menuRequested, this, [&] {
        ++menus;
        icon.handleActivation(QSystemTrayIcon::Context);
        icon.handleActivation(QSystemTrayIcon::DoubleClick);
    });
    icon.handleActivation(QSystemTrayIcon::Context);
    QCOMPARE(menus, 1);
    QCOMPARE(shows, 0);
    // Once the menu has closed the icon answers again.
    icon.handleActivation(QSystemTrayIcon::DoubleClick);
    QCOMPARE(shows, 1);
}

void tst_TrayIcon::goneTrayIsReportedOnce() {
    bool trayThere = true;
    TrayIcon icon(QIcon(), [&] { return trayThere; });
    QSignalSpy lost(&icon, &TrayIcon::trayLost);
    icon.checkTray();
    QCOMPARE(lost.count(), 0); // no icon, nothing to lose
    icon.add();
    QVERIFY(icon.isShown());
    icon.checkTray();
    QCOMPARE(lost.count(), 0);
    trayThere = false;
    QVERIFY(!icon.isShown());
    icon.checkTray();
    icon.checkTray();
    QCOMPARE(lost.count(), 1);
    // Back, and gone again: reported again.
    trayThere = true;
    icon.checkTray();
    trayThere = false;
    icon.checkTray();
    QCOMPARE(lost.count(), 2);
    icon.remove();
    icon.checkTray();
    QCOMPARE(lost.count(), 2);
}

void tst_TrayIcon::removingWithoutAnIconDoesNothing() {
    TrayIcon icon(QIcon(), [] { return true; });
    icon.remove();
    QVERIFY(!icon.isShown());
    icon.add();
    icon.add();
    QCOMPARE(icon.findChildren<QSystemTrayIcon*>().size(), 1);
    icon.remove();
    QVERIFY(!icon.isShown());
}

QTEST_MAIN(tst_TrayIcon)
#include "tst_trayicon.moc"
