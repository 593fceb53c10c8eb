// Reading the page a running Firefox shows from its session file: a file Firefox ESR wrote, files damaged in the
// ways a half-copied or foreign file is, and which window, tab and history entry is taken.

#include "browser/firefoxsession.h"
#include "support/runtimeerror.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Written by Firefox ESR started on two pages (the first shown) on its first run, which opened a third tab itself.
const QString kThreeTabs = QStringLiteral(VANTOREL_TEST_DATA "/browser/firefox-session-three-tabs.jsonlz4");

// A file that can't be opened gives empty bytes, which decompress refuses, so a missing data file
// fails readsWhatFirefoxWrote at its first check.
QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Overwrites the four bytes after the 8-byte magic, lowest byte first: 0x00012345 becomes 45 23 01
// 00. The file comes by value, so the caller's bytes stay as they were, and it has to hold at
// least 12 bytes.
QByteArray withLength(QByteArray file, quint32 length) {
    for (int i = 0; i < 4; ++i)
        file[8 + i] = char(length >> (8 * i));
    return file;
}

// A session of windows given as JSON text, the selected window named by selectedWindow.
QByteArray session(const QByteArray& windows, const QByteArray& selectedWindow = "1") {
    // selectedWindow goes in as bare JSON, which lets a row pass null, and it counts from 1. Empty
    // windows give an empty list.
    return "{\"version\":[\"sessionrestore\",1],\"selectedWindow\":" + selectedWindow + ",\"windows\":[" + windows +
           "]}";
}

QByteArray tab(const QByteArray& url, const QByteArray& title, const QByteArray& index = "1") {
    return "{\"entries\":[{\"url\":\"http://back/\",\"title\":\"Back\"},{\"url\":\"" + url + "\",\"title\":\"" + title +
           "\"}],\"index\":" + index + "}";
}
} // namespace

// Follows the two steps from file to page: decompress turns the bytes into JSON or returns
// nothing, and selectedPage picks the page or throws a RuntimeError. The rows for the second step
// build their JSON by hand, so they don't depend on the first.
class tst_FirefoxSession : public QObject {
    Q_OBJECT
private slots:
    void readsWhatFirefoxWrote();
    void refusesWhatIsNoSessionFile_data();
    void refusesWhatIsNoSessionFile();
    void takesTheSelectedPage_data();
    void takesTheSelectedPage();
    void noRunningFirefoxIsNotRunning();
};

void tst_FirefoxSession::readsWhatFirefoxWrote() {
    const std::optional<QByteArray> json = FirefoxSession::decompress(read(kThreeTabs));
    QVERIFY(json);
    const FirefoxSession::Page page = FirefoxSession::selectedPage(*json);
    QCOMPARE(page.url, QStringLiteral("file:///tmp/sess/b.html?x=1|2,3#f"));
    QCOMPARE(page.title, QStringLiteral("Second tab"));
}

void tst_FirefoxSession::refusesWhatIsNoSessionFile_data() {
    QTest::addColumn<QByteArray>("file");
    const QByteArray real = read(kThreeTabs);
    // The true decompressed size, from which the rows just above and below it are made. value_or
    // keeps a failed decompress from being dereferenced here.
    const quint32 length = quint32(FirefoxSession::decompress(real).value_or(QByteArray()).size());
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("the magic alone") << real.left(8);
    // Replaces seven bytes and keeps the eighth and what follows, so the magic alone is wrong.
    QTest::newRow("another magic") << "mozLz41" + real.mid(7);
    QTest::newRow("plain JSON") << QByteArray("{\"windows\":[]}");
    QTest::newRow("cut short") << real.left(real.size() / 2);
    QTest::newRow("a byte short") << real.chopped(1);
    QTest::newRow("a length too large") << withLength(real, length + 1);
    QTest::newRow("a length too small") << withLength(real, length - 1);
    QTest::newRow("a length of 4 GiB") << withLength(real, 0xFFFFFFFFu);
    QTest::newRow("a length of zero") << withLength(real, 0);
}

void tst_FirefoxSession::refusesWhatIsNoSessionFile() {
    QFETCH(QByteArray, file);
    QVERIFY(!FirefoxSession::decompress(file));
}

void tst_FirefoxSession::takesTheSelectedPage_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("error");
    const QByteArray a =
        "{\"tabs\":[" + tab("http://a/1", "A1") + "," + tab("http://a/2", "A2", "2") + "],\"selected\":2}";
    const QByteArray b = "{\"tabs\":[" + tab("http://b/1", "B1", "2") + "],\"selected\":1}";
    QTest::newRow("the selected window's selected tab, its current entry") << session(a + "," + b, "1") << "http://a/2"
                                                                           << "A2" << 0;
    QTest::newRow("the second window") << session(a + "," + b, "2") << "http://b/1"
                                       << "B1" << 0;
    QTest::newRow("an entry back in the tab's history")
        << session("{\"tabs\":[" + tab("http://a/", "A", "1") + "],\"selected\":1}") << "http://back/"
        << "Back" << 0;
    QTest::newRow("no selected window named: the first") << session(a + "," + b, "null") << "http://a/2"
                                                         << "A2" << 0;
    QTest::newRow("a selected window out of range: the first") << session(a + "," + b, "9") << "http://a/2"
                                                               << "A2" << 0;
    // The private window is also the selected one, so the answer has to come from the next window
    // in the list.
    QTest::newRow("a private window is passed over")
        << session("{\"isPrivate\":true,\"tabs\":[" + tab("http://secret/", "S") + "],\"selected\":1}," + b, "1")
        << "http://b/1"
        << "B1" << 0;
    QTest::newRow("a page without a title: its address")
        << session("{\"tabs\":[{\"entries\":[{\"url\":\"http://t/\"}],\"index\":1}],\"selected\":1}") << "http://t/"
        << "http://t/" << 0;
    QTest::newRow("an empty new tab") << session("{\"tabs\":[{\"entries\":[],\"index\":0}],\"selected\":1}") << ""
                                      << "" << rterr::DdeRefused;
    QTest::newRow("the browser's own page")
        << session("{\"tabs\":[" + tab("about:newtab", "New Tab", "2") + "],\"selected\":1}") << ""
        << "" << rterr::DdeRefused;
    QTest::newRow("no window") << session("") << ""
                               << "" << rterr::DdeRefused;
    QTest::newRow("only a private window")
        << session("{\"isPrivate\":true,\"tabs\":[" + tab("http://secret/", "S") + "],\"selected\":1}") << ""
        << "" << rterr::DdeRefused;
    QTest::newRow("a window without tabs") << session("{\"tabs\":[]}") << ""
                                           << "" << rterr::DdeRefused;
    // Text that can't be parsed has a number of its own, apart from the refusals above, where the
    // session is readable but has no page to give.
    QTest::newRow("no JSON") << QByteArray("{\"windows\":[") << ""
                             << "" << rterr::DdeBadReply;
}

void tst_FirefoxSession::takesTheSelectedPage() {
    QFETCH(QByteArray, json);
    QFETCH(int, error);
    try {
        const FirefoxSession::Page page = FirefoxSession::selectedPage(json);
        // Reached when nothing was thrown, so a row that expects an error fails here.
        QCOMPARE(error, 0);
        QTEST(page.url, "url");
        QTEST(page.title, "title");
    } catch (const RuntimeError& raised) {
        QCOMPARE(raised.number(), error);
        // The reason is told, as a host's refusal is.
        QVERIFY2(raised.description().contains(u'('), qPrintable(raised.description()));
    }
}

void tst_FirefoxSession::noRunningFirefoxIsNotRunning() {
    // A profile that Firefox left (its lock file stays behind) is no running Firefox.
    QTemporaryDir profile;
    // The lock file is there but no process holds it, so its existence alone must not count as
    // running. The second folder handed over below does not exist, and must not count either.
    QFile lock(profile.filePath(QStringLiteral(".parentlock")));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.close();
    QVERIFY(!FirefoxSession({profile.path(), profile.filePath(QStringLiteral("none"))}).isRunning());
}

QTEST_MAIN(tst_FirefoxSession)
#include "tst_firefoxsession.moc"
