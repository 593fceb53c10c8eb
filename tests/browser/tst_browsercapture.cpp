// Taking the page that a running browser shows: the cutting of its reply, and the two capture commands against a
// real peer on a local socket.

#include "ddetestpeer.h"
#include "filesizelimit.h"
#include "mainwindowfixture.h"

#include "browser/windowinforeply.h"
#include "mainwindow/itemgrid.h"
#include "support/runtimeerror.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>

// Checks the capture at two levels: the cuts of windowinforeply run straight on sample replies,
// and the popup menu's commands run in a started main window against a DdeTestPeer in the same
// process. Tests of the second kind share one path: startOnLinks opens a category with a single
// record, the peer is told how to behave, an answer is queued for the message box, and choose runs
// the command. The answer has to be queued first, because the box comes up while the command is
// still running. Boxes, files and the grid then show whether a page was added.
class tst_BrowserCapture : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cutsReplies_data();
    void cutsReplies();
    void refusesRepliesTooShortToCut_data();
    void refusesRepliesTooShortToCut();
    void capturesThePage_data();
    void capturesThePage();
    void failuresAddNothing_data();
    void failuresAddNothing();
    void duplicateIsNotAddedAndListStays();
    void writeFailureIsToldOnce();

private:
    bool startOnLinks(MainWindowFixture& f);
    // Held by the object, not by init, because QTemporaryDir deletes its directory when destroyed
    // and the path has to stay valid while the test runs.
    std::unique_ptr<QTemporaryDir> m_runtime;
};

namespace {
// The one record a category starts with. Its title and address are what
// duplicateIsNotAddedAndListStays has the peer send again, so changing either here means changing
// that reply too.
const QString kExisting = QStringLiteral("!Old!,!http://old/!,!2026-01-01 00:00:00!,!2026-01-01 00:00:00!,!!");

// Stands in for a click on a menu entry. Triggering an action from code does not close an open
// menu as a click does, so the menu is hidden first.
void choose(MainWindowFixture& f, const char* entry) {
    f.control<QMenu>(QStringLiteral("mnuPopup"))->hide();
    f.action(QLatin1String(entry))->trigger();
}
} // namespace

// Qt Test calls this before each test function and again before each of its data rows, so every
// row gets an empty runtime directory and finds nothing a previous row left there. The variable is
// set before a window or peer exists.
void tst_BrowserCapture::init() {
    m_runtime = std::make_unique<QTemporaryDir>();
    qputenv("XDG_RUNTIME_DIR", m_runtime->path().toUtf8());
}

// Answers false instead of using QVERIFY, which returns without a value and so does not fit a bool
// function; callers wrap the call in QVERIFY to stop there. The category and the timeout are
// written before the start, so the window finds both.
bool tst_BrowserCapture::startOnLinks(MainWindowFixture& f) {
    f.env.writeCategory(QStringLiteral("Links"), {kExisting});
    // Long enough for a peer of this process on a busy machine; the silent peer's case shortens it.
    f.env.settings.save(settings::browsers, QStringLiteral("DDETimeout"), QStringLiteral("20000"));
    if (!f.start())
        return false;
    // Opens the category only when the start has not already shown it; the caption is then checked
    // again, so true means that Links is really the list in view.
    if (f.grid()->caption() != QStringLiteral("Item List - Links"))
        f.openCategory(QStringLiteral("Links"));
    return f.grid()->caption() == QStringLiteral("Item List - Links");
}

void tst_BrowserCapture::cutsReplies_data() {
    QTest::addColumn<bool>("navigator");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");
    QTest::newRow("Navigator, bracketed") << true << "\"http://news/\",\"Netscape - [Daily News]\""
                                          << "Daily News"
                                          << "http://news/";
    // The Navigator cut takes two characters off the end, meant for the bracket and the quote.
    // With no bracket, Plain" loses n" and leaves Plai.
    QTest::newRow("Navigator, no bracket") << true << "\"http://a/\",\"Plain\""
                                           << "Plai"
                                           << "http://a/";
    QTest::newRow("Navigator, comma in the title") << true << "\"http://a/\",\"N - [A: B, C]\""
                                                   << "A: B, C"
                                                   << "http://a/";
    // The title is kept whole, so a comma alone does not end it; the next row shows that a further
    // quoted field does.
    QTest::newRow("Explorer, comma in the title") << false << "\"http://a/\",\"A: B, C\""
                                                  << "A: B, C"
                                                  << "http://a/";
    QTest::newRow("Explorer, more after the title")
        << false << "\"http://a/\",\"Title\",\"Microsoft Internet Explorer\""
        << "Title"
        << "http://a/";
    // The bar after the drive letter survives the cut. It becomes a colon only later, in the
    // capture command, as the Internet Explorer row of capturesThePage_data expects.
    QTest::newRow("Explorer, drive bar") << false << "\"file:///C|/web/a.htm\",\"Page\""
                                         << "Page"
                                         << "file:///C|/web/a.htm";
}

void tst_BrowserCapture::cutsReplies() {
    QFETCH(bool, navigator);
    QFETCH(QString, reply);
    const windowinforeply::Page page =
        navigator ? windowinforeply::cutNavigator(reply) : windowinforeply::cutExplorer(reply);
    QTEST(page.title, "title");
    QTEST(page.url, "url");
}

void tst_BrowserCapture::refusesRepliesTooShortToCut_data() {
    QTest::addColumn<QString>("reply");
    QTest::newRow("empty") << "";
    QTest::newRow("no comma") << "\"http://a/\" \"Title\"";
    QTest::newRow("comma first") << ",\"Title\"";
    // A single quote stands before the comma, too little for the cut to take both an opening and a
    // closing quote from the address.
    QTest::newRow("one character before the comma") << "\",\"Title\"";
    QTest::newRow("nothing after the comma") << "\"http://a/\",";
    QTest::newRow("one character after the comma") << "\"http://a/\",\"";
}

void tst_BrowserCapture::refusesRepliesTooShortToCut() {
    QFETCH(QString, reply);
    // Both cuts have to refuse each row, and the list compiles only while the two functions have
    // the same type.
    for (auto cut : {&windowinforeply::cutNavigator, &windowinforeply::cutExplorer}) {
        try {
            cut(reply);
            QFAIL("cut a reply too short for the cuts");
        } catch (const RuntimeError& error) {
            QCOMPARE(error.number(), rterr::InvalidProcedureCall);
        }
    }
}

// The line column is only the start of the expected record: it stops where the dates begin, since
// those depend on when the test runs.
void tst_BrowserCapture::capturesThePage_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("application");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("location");
    // Colon, comma and asterisk each turn into a space here, so "A: B, C *" becomes "A  B  C  "
    // with two spaces at each place, the last two at the end.
    QTest::newRow("Navigator") << "mnuPImpNN"
                               << "netscape"
                               << "\"http://news/\",\"Netscape - [A: B, C *]\""
                               << "!A  B  C  !,!http://news/!,!"
                               << "URL imported successfully from Netscape Navigator."
                               << "frmItemsList.mnuPImpNN_Click";
    // A bar that does not follow a drive letter stays in the address as it is.
    QTest::newRow("Navigator, a bar in the address") << "mnuPImpNN"
                                                     << "netscape"
                                                     << "\"http://host/k5.html?z=1|2\",\"Netscape - [K5]\""
                                                     << "!K5!,!http://host/k5.html?z=1|2!,!"
                                                     << "URL imported successfully from Netscape Navigator."
                                                     << "frmItemsList.mnuPImpNN_Click";
    // Cleaned differently from a Navigator title: the colon becomes a space, the comma is dropped
    // and the asterisk stays, so "A: B, C *" gives "A  B C *". In the address, C| becomes C:.
    QTest::newRow("Internet Explorer") << "mnuPImpMS"
                                       << "iexplore"
                                       << "\"file:///C|/web/a.htm\",\"A: B, C *\",\"Microsoft Internet Explorer\""
                                       << "!A  B C *!,!file:///C:/web/a.htm!,!"
                                       << "URL imported successfully from MS Internet Explorer."
                                       << "frmItemsList.mnuPImpMS_Click";
}

void tst_BrowserCapture::capturesThePage() {
    QFETCH(QString, entry);
    QFETCH(QString, application);
    QFETCH(QString, reply);
    QFETCH(QString, line);
    QFETCH(QString, message);
    MainWindowFixture f;
    QVERIFY(startOnLinks(f));
    DdeTestPeer peer(application);
    peer.answer(reply);
    // Text is put in the search field so that finding it empty at the end proves the capture
    // cleared it.
    f.control<QLineEdit>(QStringLiteral("txtSearch"))->setText(QStringLiteral("typed"));
    f.env.ui.answer(Ui::Answer::Ok);
    f.rightClickRow(-1);
    choose(f, qPrintable(entry));
    QCOMPARE(peer.requests.size(), 1);
    QCOMPARE(peer.requests[0].topic, QStringLiteral("WWW_GetWindowInfo"));
    // Both browsers are asked on the same topic, but each by its own item.
    QCOMPARE(peer.requests[0].item,
             application == QStringLiteral("netscape") ? QStringLiteral("-1") : QStringLiteral("DoGetWindowInfo"));
    QCOMPARE(f.env.ui.events, QStringList({"beep", "box: " + message}));
    QTEST(f.env.lastLogLocation(), "location");
    const QStringList lines = f.env.categoryLines(QStringLiteral("Links"));
    // The new record is added after the existing one, hence index 1 below.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[1].startsWith(line), qPrintable(lines[1]));
    QCOMPARE(f.grid()->rowCount(), 2);
    QCOMPARE(f.control<QLineEdit>(QStringLiteral("txtSearch"))->text(), QString());
}

void tst_BrowserCapture::failuresAddNothing_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("peerMode");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("location");
    // The location for a browser that is not running is spelled mnuPimp, with a small i, where the
    // other rows have mnuPImp. The comparison is case-sensitive, so the two spellings must be kept
    // apart.
    QTest::newRow("Navigator not running")
        << "mnuPImpNN"
        << "none"
        << "Netscape Navigator is not currently running.  You can not import the current URL of a browser that is "
           "not currently running."
        << "frmItemsList.mnuPimpNN_Click";
    QTest::newRow("Explorer not running")
        << "mnuPImpMS"
        << "none"
        << "Internet Explorer is not currently running.  You can not import the current URL of a browser that is "
           "not currently running."
        << "frmItemsList.mnuPimpMS_Click";
    QTest::newRow("silent") << "mnuPImpNN"
                            << "silent"
                            << "Error 286: Timeout occurred while waiting for DDE response"
                            << "frmItemsList.mnuPImpNN_Click";
    QTest::newRow("refused") << "mnuPImpMS"
                             << "refuse"
                             << "Error 285: Foreign application won't perform DDE method or operation"
                             << "frmItemsList.mnuPImpMS_Click";
    // The peer answers normally here; it is the cut that raises error 5, and the command shows it
    // in a box.
    QTest::newRow("no comma") << "mnuPImpNN"
                              << "answer"
                              << "Error 5: Invalid procedure call or argument"
                              << "frmItemsList.mnuPImpNN_Click";
    QTest::newRow("garbage") << "mnuPImpMS"
                             << "garbage"
                             << "Error 290: Data in wrong format"
                             << "frmItemsList.mnuPImpMS_Click";
}

void tst_BrowserCapture::failuresAddNothing() {
    QFETCH(QString, entry);
    QFETCH(QString, peerMode);
    QFETCH(QString, box);
    MainWindowFixture f;
    QVERIFY(startOnLinks(f));
    // Taken after the start, so files written while starting do not count as changes made by the
    // capture.
    const auto before = f.env.folderContents();
    // Declared outside the branch so that the peer lives until the capture is over; it stays null
    // for "none", which leaves nobody to answer.
    std::unique_ptr<DdeTestPeer> peer;
    if (peerMode != QStringLiteral("none")) {
        peer = std::make_unique<DdeTestPeer>(entry == QStringLiteral("mnuPImpNN") ? QStringLiteral("netscape")
                                                                                  : QStringLiteral("iexplore"));
        if (peerMode == QStringLiteral("silent")) {
            peer->staySilent();
            // Replaces the 20000 that startOnLinks saved, which this case would otherwise have to
            // wait out in full.
            f.env.settings.save(settings::browsers, QStringLiteral("DDETimeout"), QStringLiteral("100"));
        } else if (peerMode == QStringLiteral("refuse"))
            peer->refuse();
        else if (peerMode == QStringLiteral("garbage"))
            peer->sendRaw(QByteArray("\xde\xad\xbe\xef garbage"));
        else
            peer->answer(QStringLiteral("no comma here"));
    }
    f.env.ui.answer(Ui::Answer::Ok);
    f.rightClickRow(-1);
    choose(f, qPrintable(entry));
    QCOMPARE(f.env.ui.events, QStringList({"beep", "box: " + box}));
    QTEST(f.env.lastLogLocation(), "location");
    QCOMPARE(f.env.folderContents(), before);
    QCOMPARE(f.grid()->rowCount(), 1);
}

void tst_BrowserCapture::duplicateIsNotAddedAndListStays() {
    MainWindowFixture f;
    QVERIFY(startOnLinks(f));
    DdeTestPeer peer(QStringLiteral("netscape"));
    // Cut to the title Old and the address of kExisting, so the page matches the record already in
    // the list.
    peer.answer(QStringLiteral("\"http://old/\",\"Netscape - [Old]\""));
    const auto before = f.env.folderContents();
    f.grid()->setCurrentRow(0);
    f.env.ui.answer(Ui::Answer::Ok);
    f.rightClickRow(-1);
    choose(f, "mnuPImpNN");
    QCOMPARE(f.env.ui.events, QStringList({"beep", "box: URL not imported -- duplicate entry."}));
    QCOMPARE(f.env.lastLogLocation(), QStringLiteral("frmItemsList.mnuPImpNN_Click"));
    QCOMPARE(f.env.folderContents(), before);
    // Not reloaded: the current row stays where it was.
    QCOMPARE(f.grid()->currentRow(), 0);
}

// A page that cannot be written (here a file-size limit, as a full disk) is told once as the failure it is, never as
// a duplicate; the log, past the limit too, is said to be unwritable.
void tst_BrowserCapture::writeFailureIsToldOnce() {
    MainWindowFixture f;
    QVERIFY(startOnLinks(f));
    DdeTestPeer peer(QStringLiteral("netscape"));
    peer.answer(QStringLiteral("\"http://new/\",\"Netscape - [New]\""));
    // Makes the log 4098 bytes long, far past the limit set below, so that writing to it fails as
    // well.
    f.env.writeFile(QStringLiteral("ERROR.LOG"), QByteArray(4096, 'x') + "\r\n");
    const auto before = f.env.folderContents();
    // One answer for each of the two boxes expected: the failed capture, then the log.
    f.env.ui.answer(Ui::Answer::Ok);
    f.env.ui.answer(Ui::Answer::Ok);
    f.rightClickRow(-1);
    {
        // Lasts for this block only, so the checks below run without it. kExisting with its CR LF
        // takes 68 bytes; with that as the whole file the limit is 84. The 16 bytes left cannot
        // hold the new record, whose title and address fields alone need 19.
        const FileSizeLimit limit(before.value(QStringLiteral("Links.vtl")).size() + 16);
        choose(f, "mnuPImpNN");
    }
    QCOMPARE(f.env.ui.boxTexts(),
             QStringList({QStringLiteral("Error 61: Disk full"), QStringLiteral("Error opening Error log file.")}));
    QCOMPARE(f.env.folderContents(), before);
    QCOMPARE(f.grid()->rowCount(), 1);
}

QTEST_MAIN(tst_BrowserCapture)
#include "tst_browsercapture.moc"
