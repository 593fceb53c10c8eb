// Loading items into the browsers, starting them and the home-page link, against a real peer on a local socket and
// a stand-in browser program that records its arguments.

#include "ddetestpeer.h"
#include "mainwindowfixture.h"

#include "browser/browserloader.h"
#include "browser/browserstarter.h"
#include "mainwindow/itemgrid.h"
#include "support/product.h"
#include "support/runtimeerror.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {
const QString kNastyURL = QStringLiteral("http://x/?a=1&b=2;touch ~/pwned \"q\" $(id)");

// The main window over one category holding one item, with its own socket folder and a stand-in browser.
struct BrowserWorld {
    MainWindowFixture f;
    QTemporaryDir runtime;
    QString browserLog;

    // Points the socket folder and the log at a temporary folder. The tests create this object
    // before their DdeTestPeer, so that XDG_RUNTIME_DIR already names that folder when the peer is
    // made.
    explicit BrowserWorld(const QString& url = QStringLiteral("http://example.com/a b,c")) {
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        browserLog = QDir(runtime.path()).filePath(QStringLiteral("arguments.json"));
        qputenv("VANTOREL_FAKE_BROWSER_LOG", browserLog.toUtf8());
        // Fields are parted by "!,!", so the comma and the blank in the default address do not end
        // its field.
        f.env.writeCategory(
            QStringLiteral("Links"),
            {QStringLiteral("!Page!,!") + url + QStringLiteral("!,!2026-01-01 00:00:00!,!2026-01-01 00:00:00!,!!")});
        // A browser that must not start is one that does not exist: starting it would show a box nobody expects.
        setBrowsers(QStringLiteral("1"), QStringLiteral("/nonexistent/navigator"),
                    QStringLiteral("/nonexistent/explorer"));
    }
    // "1" selects Navigator with nnPath and "2" selects Internet Explorer with msiePath. Tests
    // call this again before start() to replace the values set by the constructor.
    void setBrowsers(const QString& defaultBrowser, const QString& nnPath, const QString& msiePath) {
        f.env.settings.save(settings::browsers, QStringLiteral("NNPath"), nnPath);
        f.env.settings.save(settings::browsers, QStringLiteral("MSIEPath"), msiePath);
        f.env.settings.save(settings::browsers, QStringLiteral("Default Browser"), defaultBrowser);
    }
    // Returns true once the grid shows exactly the one item, so a test stops here if the category
    // was not loaded as expected.
    bool start() {
        if (!f.start())
            return false;
        // The window may have opened the category by itself, in which case opening it again is
        // left out.
        if (f.grid()->caption() != QStringLiteral("Item List - Links"))
            f.openCategory(QStringLiteral("Links"));
        // The menu commands are triggered without a click on the grid, so the row has to be made
        // current here.
        f.grid()->setCurrentRow(0);
        return f.grid()->rowCount() == 1;
    }
    // Shows whether a load ran to its end: success empties this box, and a failure leaves the
    // typed text.
    QLineEdit* search() const { return f.control<QLineEdit>(QStringLiteral("txtSearch")); }
    void doubleClickRow() {
        QTableView* view = f.grid()->view();
        // visualRect() counts from the viewport's corner, so the mouse events go to the viewport
        // and not to the view around it.
        const QPoint centre = view->visualRect(view->model()->index(0, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
    }
    // The arguments the stand-in browser was started with; waits (briefly) for it to write them.
    QStringList startedWith() const {
        // The browser is a separate process and may write its log a little later. The marker keeps
        // "not started" apart from an empty list, which means started without arguments.
        if (!QTest::qWaitFor([&] { return QFile::exists(browserLog); }, 10000))
            return {QStringLiteral("<not started>")};
        QFile file(browserLog);
        file.open(QIODevice::ReadOnly);
        QStringList arguments;
        // The log is a JSON array, so blanks and quotes inside an argument arrive unchanged and
        // the arguments stay apart.
        for (const QJsonValue& argument : QJsonDocument::fromJson(file.readAll()).array())
            arguments.append(argument.toString());
        return arguments;
    }
};
} // namespace

class tst_BrowserLoader : public QObject {
    Q_OBJECT
private slots:
    void runningBrowserShowsTheItem_data();
    void runningBrowserShowsTheItem();
    void browserNotRunningIsStartedWithTheAddress_data();
    void browserNotRunningIsStartedWithTheAddress();
    void noDefaultBrowser_data();
    void noDefaultBrowser();
    void refusalPassedOverOnlyByExplorerLoad();
    void loadFailuresAreReportedByTheirCommand_data();
    void loadFailuresAreReportedByTheirCommand();
    void startFromTheTrayMenu_data();
    void startFromTheTrayMenu();
    void homePageIsASetting();
    void addressesThatLookLikeOptionsAreRefused();
};

// Pairs each value of the default browser setting with the application name under which that
// browser answers.
void tst_BrowserLoader::runningBrowserShowsTheItem_data() {
    QTest::addColumn<QString>("defaultBrowser");
    QTest::addColumn<QString>("application");
    QTest::newRow("Navigator") << "1"
                               << "netscape";
    QTest::newRow("Internet Explorer") << "2"
                                       << "iexplore";
}

void tst_BrowserLoader::runningBrowserShowsTheItem() {
    QFETCH(QString, defaultBrowser);
    QFETCH(QString, application);
    BrowserWorld w;
    w.setBrowsers(defaultBrowser, QStringLiteral("/nonexistent/navigator"), QStringLiteral("/nonexistent/explorer"));
    DdeTestPeer peer(application);
    // Any answer counts as success; its text has no effect on what is checked below.
    peer.answer(QStringLiteral("ignored"));
    QVERIFY(w.start());
    w.search()->setText(QStringLiteral("typed"));
    w.doubleClickRow();
    QCOMPARE(peer.requests.size(), 1);
    QCOMPARE(peer.requests[0].topic, QStringLiteral("WWW_OpenURL"));
    QCOMPARE(peer.requests[0].item, QStringLiteral("http://example.com/a b,c,,-1"));
    QCOMPARE(w.search()->text(), QString());
    QVERIFY(w.f.env.ui.events.isEmpty());
}

void tst_BrowserLoader::browserNotRunningIsStartedWithTheAddress_data() {
    QTest::addColumn<QString>("defaultBrowser");
    QTest::addColumn<QString>("pathArguments");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("Navigator") << "1" << QString() << QStringList{kNastyURL};
    QTest::newRow("Internet Explorer") << "2" << QString() << QStringList{kNastyURL};
    // Quotes in the setting hold words together: -P "work profile" gives two arguments, and the
    // address follows as the last one.
    QTest::newRow("program with arguments of its own")
        << "1"
        << " -P \"work profile\"" << QStringList{"-P", "work profile", kNastyURL};
}

// No peer is created, so no browser answers and the program has to be started instead.
void tst_BrowserLoader::browserNotRunningIsStartedWithTheAddress() {
    QFETCH(QString, defaultBrowser);
    QFETCH(QString, pathArguments);
    BrowserWorld w(kNastyURL);
    const QString browser = QStringLiteral(VANTOREL_FAKE_BROWSER) + pathArguments;
    // The path of the browser that is not selected stays empty, so starting the wrong one cannot
    // pass for success.
    w.setBrowsers(defaultBrowser, defaultBrowser == QStringLiteral("1") ? browser : QString(),
                  defaultBrowser == QStringLiteral("2") ? browser : QString());
    QVERIFY(w.start());
    w.doubleClickRow();
    QTEST(w.startedWith(), "arguments");
    QVERIFY(w.f.env.ui.events.isEmpty());
    // The address contains "touch ~/pwned" after a semicolon. A shell would run it and create this
    // file, so its absence shows the address was passed on as plain text.
    QVERIFY(!QFile::exists(QDir::home().filePath(QStringLiteral("pwned"))));
}

void tst_BrowserLoader::noDefaultBrowser_data() {
    QTest::addColumn<QString>("defaultBrowser");
    QTest::newRow("empty") << "";
    QTest::newRow("3") << "3";
    // The setting is compared exactly: a "1" followed by a blank is not trimmed into Navigator.
    QTest::newRow("1 with a blank") << "1 ";
}

void tst_BrowserLoader::noDefaultBrowser() {
    QFETCH(QString, defaultBrowser);
    BrowserWorld w;
    // Both paths lead to a working program and a peer is listening, so falling back to Navigator's
    // peer would be seen as a request.
    w.setBrowsers(defaultBrowser, QStringLiteral(VANTOREL_FAKE_BROWSER), QStringLiteral(VANTOREL_FAKE_BROWSER));
    DdeTestPeer peer(QStringLiteral("netscape"));
    QVERIFY(w.start());
    // Counted after start(), so lines logged while starting do not disturb the check for exactly
    // one new line.
    const int logLines = w.f.env.logLines().size();
    w.f.env.ui.answer(Ui::Answer::Ok);
    w.doubleClickRow();
    QCOMPARE(w.f.env.ui.events,
             QStringList({"beep", "box: System Error -- No default browser.  Please contact tech support."}));
    QCOMPARE(w.f.env.logLines().size(), logLines + 1);
    QCOMPARE(w.f.env.lastLogLocation(), QStringLiteral("frmItemsList.msLoadIntoDefault"));
    QVERIFY(peer.requests.isEmpty());
    // The home-page link says the same under the same location.
    w.f.env.ui.answer(Ui::Answer::Ok);
    QTest::mouseClick(w.f.control(QStringLiteral("Label2")), Qt::LeftButton);
    QCOMPARE(w.f.env.lastLogLocation(), QStringLiteral("frmItemsList.msLoadIntoDefault"));
    QVERIFY(peer.requests.isEmpty());
}

// The same refusal meets two commands. Loading from the Explorer menu passes over it and finishes
// as if it had succeeded, while the home-page link reports it.
void tst_BrowserLoader::refusalPassedOverOnlyByExplorerLoad() {
    BrowserWorld w;
    w.setBrowsers(QStringLiteral("2"), QString(), QStringLiteral("/nonexistent/explorer"));
    DdeTestPeer peer(QStringLiteral("iexplore"));
    peer.refuse(QStringLiteral("busy"));
    QVERIFY(w.start());
    w.search()->setText(QStringLiteral("typed"));
    w.f.action(QStringLiteral("mnuPLMS"))->trigger();
    QCOMPARE(peer.requests.size(), 1);
    QVERIFY(w.f.env.ui.events.isEmpty());
    // The box is emptied although the browser refused, so the steps after the load were still
    // carried out.
    QCOMPARE(w.search()->text(), QString());

    w.f.env.ui.answer(Ui::Answer::Ok);
    QTest::mouseClick(w.f.control(QStringLiteral("Label2")), Qt::LeftButton);
    // The peer keeps earlier requests, so the link's request is the second one, at index 1.
    QCOMPARE(peer.requests.size(), 2);
    QCOMPARE(peer.requests[1].item, product::homePageUrl + QStringLiteral(",,-1"));
    QCOMPARE(w.f.env.ui.events.size(), 2);
    QVERIFY(w.f.env.ui.events[1].startsWith(QStringLiteral("box: Error 285: ")));
    // The home-page link logs a refusal under its own name, unlike a missing default browser,
    // which noDefaultBrowser() finds under msLoadIntoDefault.
    QCOMPARE(w.f.env.lastLogLocation(), QStringLiteral("frmItemsList.label2_click"));
}

// how is either the name of a menu action or "double-click". peerMode says whether the browser
// refuses, stays silent or, with "none", is not running.
void tst_BrowserLoader::loadFailuresAreReportedByTheirCommand_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("peerMode");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("location");
    QTest::newRow("Navigator refuses") << "mnuPLNN"
                                       << "refuse" << rterr::DdeRefused << "frmItemsList.mnuPLNN_click";
    // A double-click that fails while talking to Navigator is logged under the menu command's
    // name.
    QTest::newRow("Navigator silent, by double-click") << "double-click"
                                                       << "silent" << rterr::DdeTimeout << "frmItemsList.mnuPLNN_click";
    QTest::newRow("Explorer silent") << "mnuPLMS"
                                     << "silent" << rterr::DdeTimeout << "frmItemsList.mnuPLMS_click";
    // When the program cannot be started, a double-click is logged under msLoadIntoDefault; the
    // row below shows the menu command keeping its own name for the same error.
    QTest::newRow("no program, by double-click") << "double-click"
                                                 << "none" << rterr::FileNotFound << "frmItemsList.msLoadIntoDefault";
    QTest::newRow("no program, from the menu") << "mnuPLNN"
                                               << "none" << rterr::FileNotFound << "frmItemsList.mnuPLNN_click";
}

void tst_BrowserLoader::loadFailuresAreReportedByTheirCommand() {
    QFETCH(QString, how);
    QFETCH(QString, peerMode);
    QFETCH(int, number);
    BrowserWorld w;
    // Keeps the wait short, since the rows with a silent peer must run into the timeout.
    w.f.env.settings.save(settings::browsers, QStringLiteral("DDETimeout"), QStringLiteral("100"));
    std::unique_ptr<DdeTestPeer> peer;
    // Default Browser is still "1" from the constructor, so a double-click goes to Navigator; just
    // the mnuPLMS row needs a peer for Explorer.
    const QString application =
        how == QStringLiteral("mnuPLMS") ? QStringLiteral("iexplore") : QStringLiteral("netscape");
    // Without a peer the load goes on to start the program, whose path does not exist, and this
    // gives FileNotFound.
    if (peerMode != QStringLiteral("none")) {
        peer = std::make_unique<DdeTestPeer>(application);
        if (peerMode == QStringLiteral("refuse"))
            peer->refuse();
        else
            peer->staySilent();
    }
    QVERIFY(w.start());
    w.search()->setText(QStringLiteral("typed"));
    w.f.env.ui.answer(Ui::Answer::Ok);
    if (how == QStringLiteral("double-click"))
        w.doubleClickRow();
    else
        w.f.action(how)->trigger();
    // Ends the test if the box is missing, so that reading events[1] below stays within the list.
    QCOMPARE(w.f.env.ui.events.size(), 2);
    QCOMPARE(w.f.env.ui.events[1], QStringLiteral("box: Error %1: %2").arg(number).arg(RuntimeError::describe(number)));
    QTEST(w.f.env.lastLogLocation(), "location");
    // A failure leaves the steps after it undone: the search box keeps its text.
    QCOMPARE(w.search()->text(), QStringLiteral("typed"));
}

// An empty box column means the browser starts; otherwise it holds the text of the box expected
// instead. The path "plain file" is a mark that startFromTheTrayMenu() replaces with a real file.
void tst_BrowserLoader::startFromTheTrayMenu_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("box");
    QTest::newRow("Navigator") << "mnuTLoadNN"
                               << "NNPath" << VANTOREL_FAKE_BROWSER << QString();
    QTest::newRow("Internet Explorer") << "mnuTLoadMSIE"
                                       << "MSIEPath" << VANTOREL_FAKE_BROWSER << QString();
    QTest::newRow("empty path") << "mnuTLoadNN"
                                << "NNPath" << QString() << RuntimeError::describe(rterr::InvalidProcedureCall);
    QTest::newRow("no such program") << "mnuTLoadMSIE"
                                     << "MSIEPath"
                                     << "/nonexistent/iexplore.exe" << RuntimeError::describe(rterr::FileNotFound);
    QTest::newRow("not executable") << "mnuTLoadNN"
                                    << "NNPath"
                                    << "plain file" << RuntimeError::describe(rterr::PermissionDenied);
}

void tst_BrowserLoader::startFromTheTrayMenu() {
    QFETCH(QString, entry);
    QFETCH(QString, key);
    QFETCH(QString, path);
    QFETCH(QString, box);
    BrowserWorld w;
    if (path == QStringLiteral("plain file")) {
        // Opening the file for writing creates it without permission to run, so it exists but
        // cannot be started. That separates this row from the one with no such program.
        path = QDir(w.runtime.path()).filePath(QStringLiteral("navigator"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    w.f.env.settings.save(settings::browsers, key, path);
    // A running Navigator is at hand, but these entries must start the program without sending it
    // anything.
    DdeTestPeer peer(QStringLiteral("netscape"));
    QVERIFY(w.start());
    const QStringList log = w.f.env.logLines();
    // An answer is queued just for the rows that expect a box.
    if (!box.isEmpty())
        w.f.env.ui.answer(Ui::Answer::Ok);
    w.f.action(entry)->trigger();
    QVERIFY(peer.requests.isEmpty());
    if (box.isEmpty()) {
        // An empty list means the program ran and was given no arguments; had it not run, the list
        // would hold "<not started>".
        QCOMPARE(w.startedWith(), QStringList());
        QVERIFY(w.f.env.ui.events.isEmpty());
        return;
    }
    // The box is the sole event and shows the bare description, without the beep or the "Error"
    // number that come with a failed load.
    QCOMPARE(w.f.env.ui.events, QStringList{QStringLiteral("box: ") + box});
    QCOMPARE(w.f.env.ui.boxes[0].title, product::name);
    // Failing to start from the tray menu is told to the user but adds nothing to the error log.
    QCOMPARE(w.f.env.logLines(), log);
}

void tst_BrowserLoader::homePageIsASetting() {
    BrowserWorld w;
    w.setBrowsers(QStringLiteral("1"), QStringLiteral(VANTOREL_FAKE_BROWSER), QString());
    // The saved address takes the place of product::homePageUrl. With no peer listening, it
    // arrives as the argument of the started program.
    w.f.env.settings.save(settings::browsers, browsersettings::homePageKey, QStringLiteral("http://home.example/"));
    QVERIFY(w.start());
    QTest::mouseClick(w.f.control(QStringLiteral("Label2")), Qt::LeftButton);
    QCOMPARE(w.startedWith(), QStringList{"http://home.example/"});
}

void tst_BrowserLoader::addressesThatLookLikeOptionsAreRefused() {
    QCOMPARE(browserstarter::commandLine(QStringLiteral("firefox -P work"), QStringLiteral("http://x/ y")),
             QStringList({"firefox", "-P", "work", "http://x/ y"}));
    // An address beginning with a dash would be read by the browser as an option, so commandLine()
    // must throw. The QFAIL is reached if it returns normally.
    try {
        browserstarter::commandLine(QStringLiteral("firefox"), QStringLiteral("--headless"));
        QFAIL("an option passed as an address");
    } catch (const RuntimeError& error) {
        QCOMPARE(error.number(), rterr::InvalidProcedureCall);
    }
}

QTEST_MAIN(tst_BrowserLoader)
#include "tst_browserloader.moc"
