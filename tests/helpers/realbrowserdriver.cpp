// Drives the program's own capture and load commands, through the main window's item menu, against a real browser
// that test_realbrowsers.sh started with the extension. The script names the browser and the addresses:
//   VANTOREL_E2E_APPLICATION  netscape (Firefox) or iexplore (Chromium)
//   VANTOREL_E2E_URL, VANTOREL_E2E_TITLE  the page the browser shows, as the capture stores it
//   VANTOREL_E2E_LOAD         an address to load into the running browser
//   VANTOREL_E2E_SESSION      set: no add-on answers; the page comes from Firefox's session file, and loading
//                             starts the browser program
// A browser started by the program (the "NNPath"/"MSIEPath" command) writes VANTOREL_FAKE_BROWSER_LOG. The browsers
// are looked for in the HOME the script gives.

#include "mainwindowfixture.h"

#include "mainwindow/itemgrid.h"
#include "store/settingsstore.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>

class RealBrowserDriver : public QObject {
    Q_OBJECT
private slots:
    void capturesTheShownPage();
    void loadsIntoTheRunningBrowser();

private:
    bool navigator() const { return qEnvironmentVariable("VANTOREL_E2E_APPLICATION") == QStringLiteral("netscape"); }
    bool fromSession() const { return qEnvironmentVariableIsSet("VANTOREL_E2E_SESSION"); }
    void startOn(MainWindowFixture& f, const QString& category, const QStringList& lines) const;
    void choose(MainWindowFixture& f, int row, const QString& entry) const;
};

void RealBrowserDriver::startOn(MainWindowFixture& f, const QString& category, const QStringList& lines) const {
    f.env.writeCategory(category, lines);
    // Were the program to start a browser, the stand-in would record it.
    f.env.settings.save(settings::browsers, QStringLiteral("NNPath"), QStringLiteral(VANTOREL_FAKE_BROWSER));
    f.env.settings.save(settings::browsers, QStringLiteral("MSIEPath"), QStringLiteral(VANTOREL_FAKE_BROWSER));
    // A busy machine may slow a headless browser down: the test waits longer than a user would.
    f.env.settings.save(settings::browsers, QStringLiteral("DDETimeout"), QStringLiteral("20000"));
    f.env.context.browserFinder = &BrowserFinder::forThisUser;
    QVERIFY(f.start());
    if (f.grid()->caption() != QStringLiteral("Item List - ") + category)
        f.openCategory(category);
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - ") + category);
}

void RealBrowserDriver::choose(MainWindowFixture& f, int row, const QString& entry) const {
    f.rightClickRow(row);
    f.control<QMenu>(QStringLiteral("mnuPopup"))->hide();
    f.action(entry)->trigger();
}

void RealBrowserDriver::capturesTheShownPage() {
    MainWindowFixture f;
    startOn(f, QStringLiteral("News"), {});
    f.env.ui.answer(Ui::Answer::Ok);
    choose(f, -1, navigator() ? QStringLiteral("mnuPImpNN") : QStringLiteral("mnuPImpMS"));
    QCOMPARE(f.env.ui.events.size(), 2);
    const QString success = navigator() ? QStringLiteral("box: URL imported successfully from Netscape Navigator.")
                                        : QStringLiteral("box: URL imported successfully from MS Internet Explorer.");
    if (fromSession())
        QVERIFY2(f.env.ui.events[1].startsWith(success) &&
                     f.env.ui.events[1].contains(QStringLiteral("as Firefox last saved it")),
                 qPrintable(f.env.ui.events[1]));
    else
        QCOMPARE(f.env.ui.events[1], success);
    const QStringList lines = f.env.categoryLines(QStringLiteral("News"));
    QCOMPARE(lines.size(), 1);
    const QString stored = u'!' + qEnvironmentVariable("VANTOREL_E2E_TITLE") + QStringLiteral("!,!") +
                           qEnvironmentVariable("VANTOREL_E2E_URL") + u'!';
    QVERIFY2(lines[0].startsWith(stored), qPrintable(lines[0] + QStringLiteral("\nexpected: ") + stored));
    QCOMPARE(f.grid()->rowCount(), 1);
}

void RealBrowserDriver::loadsIntoTheRunningBrowser() {
    MainWindowFixture f;
    const QString url = qEnvironmentVariable("VANTOREL_E2E_LOAD");
    startOn(f, QStringLiteral("Reading"),
            {QStringLiteral("!Later!,!%1!,!2026-01-01 00:00:00!,!2026-01-01 00:00:00!,!!").arg(url)});
    f.control<QLineEdit>(QStringLiteral("txtSearch"))->setText(QStringLiteral("typed"));
    choose(f, 0, navigator() ? QStringLiteral("mnuPLNN") : QStringLiteral("mnuPLMS"));
    QCOMPARE(f.env.ui.events, QStringList());
    QCOMPARE(f.control<QLineEdit>(QStringLiteral("txtSearch"))->text(),
             fromSession() ? QStringLiteral("typed") : QString());
}

QTEST_MAIN(RealBrowserDriver)
#include "realbrowserdriver.moc"
