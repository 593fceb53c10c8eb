// The real browsers' own stores, made by Debian's firefox-esr and chromium running headless in the test: Firefox
// imports Vantorel's export and adds a bookmark while the import reads its database; Chromium rewrites a Bookmarks
// file it is given.

#include "fakeimporthost.h"
#include "importeditems.h"
#include "testenvironment.h"

#include "browser/browseritemcleaning.h"
#include "export/bookmarkexport.h"
#include "import/bookmarkstore.h"
#include "import/navigatorimport.h"
#include "import/placesdatabase.h"
#include "store/categoryfolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr int kBrowserStart = 60000;

// Reads either kind of store, places.sqlite or Bookmarks. A RuntimeError gives back what was
// collected so far, so a polling caller simply tries again while the browser is still creating the
// file.
QList<TitleAndURL> linksOf(const QString& path) {
    QList<TitleAndURL> links;
    try {
        BookmarkStore(path).forEachLink([&](bookmarkline::Link& link) {
            links.append({link.title, link.url});
            return true;
        });
    } catch (const RuntimeError&) {
        // Not written yet.
    }
    return links;
}

QString findBrowser(const QStringList& names) {
    for (const QString& name : names)
        if (const QString found = QStandardPaths::findExecutable(name); !found.isEmpty())
            return found;
    return {};
}

// A headless browser with a throwaway home; ended when the test ends.
class Browser {
public:
    // The environment and channels must be set before start(), as a running process keeps what it
    // was given. start() does not wait, so a browser that fails to launch is noticed only by the
    // later waits.
    Browser(const QString& program, const QStringList& arguments, const QString& home) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("MOZ_HEADLESS"), QStringLiteral("1"));
        environment.remove(QStringLiteral("DISPLAY"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(program, arguments);
    }
    ~Browser() { end(); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    bool waitForEnd(int ms) { return m_process.waitForFinished(ms); }
    // Terminating first lets the browser finish writing its files; it is killed after 20 seconds.
    // The last wait gives the process time to be gone before its home is deleted.
    void end() {
        if (!running())
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(20000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

// Firefox's remote control (Marionette): frames of "length:JSON", commands [0, id, name, parameters].
class Marionette {
public:
    // The port file counts as ready only when it can be opened and is not empty, as it may exist
    // before the port is in it. It is still open when the loop ends and is read then.
    bool connect(const QString& profile) {
        QFile portFile(profile + QStringLiteral("/MarionetteActivePort"));
        // Written once Firefox has started; QTRY_ cannot answer a value, so the wait is spelt out.
        QDeadlineTimer deadline(kBrowserStart);
        while (!(portFile.open(QIODevice::ReadOnly) && portFile.size() > 0)) {
            portFile.close();
            if (deadline.hasExpired())
                return false;
            QTest::qWait(100);
        }
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(portFile.readAll().trimmed().toUInt()));
        if (!m_socket.waitForConnected(10000))
            return false;
        // Firefox speaks first. Its greeting has to be taken off the stream here, or the first
        // command would take it for its answer.
        return !read().isNull();
    }
    // The command's answer; null on an error or no answer.
    QJsonValue command(const QString& name, const QJsonObject& parameters) {
        // The first command becomes 31:[0,1,"WebDriver:NewSession",{}], the length counting the
        // UTF-8 bytes of the body and not its characters.
        const QByteArray body = QJsonDocument(QJsonArray{0, ++m_id, name, parameters}).toJson(QJsonDocument::Compact);
        m_socket.write(QByteArray::number(body.size()) + ':' + body);
        const QJsonArray answer = read().array();
        // The error stands third in an answer and the result fourth. After a timeout read() gives
        // a null document, whose array is empty, so the size check also guards the indexing.
        if (answer.size() < 4 || !answer[2].isNull()) {
            qWarning() << "Marionette" << name << answer;
            return {};
        }
        // A command may succeed without a result; it then answers true, so that null keeps meaning
        // failure to the callers.
        return answer[3].isNull() ? QJsonValue(true) : answer[3];
    }

private:
    // Takes single bytes up to the colon, so nothing of the body is swallowed with the length. The
    // body is then read in exactly that size, and bytes of a following frame stay in the socket.
    // The 30 seconds apply to each wait, not to the whole frame.
    QJsonDocument read() {
        QByteArray length;
        while (!length.endsWith(':')) {
            if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(30000))
                return {};
            length += m_socket.read(1);
        }
        const qsizetype size = length.chopped(1).toLongLong();
        while (m_socket.bytesAvailable() < size)
            if (!m_socket.waitForReadyRead(30000))
                return {};
        return QJsonDocument::fromJson(m_socket.read(size));
    }

    QTcpSocket m_socket;
    int m_id = 0;
};

// Firefox keeps an address in its parsed form: quotes and angle brackets in a query percent-encoded.
QString asFirefoxStoresIt(QString url) {
    // Works on the by-value copy, so the caller's text is unchanged: ?x=<y> gives ?x=%3Cy%3E.
    return url.replace(u'"', QStringLiteral("%22"))
        .replace(u'\'', QStringLiteral("%27"))
        .replace(u'<', QStringLiteral("%3C"))
        .replace(u'>', QStringLiteral("%3E"));
}

struct PlacedBookmark {
    QString folder;
    QString title;
    QString url;
    qint64 added;
    bool operator==(const PlacedBookmark&) const = default;
};

char* toString(const PlacedBookmark& b) {
    return QTest::toString(QStringList{b.folder, b.title, b.url, QString::number(b.added)}.join(u'|'));
}

// The bookmarks of the menu's folders as Firefox filed them, read from a private copy (with its log).
QList<PlacedBookmark> placedBookmarks(const QString& places) {
    QTemporaryDir copy;
    // SQLite looks for the log under the database's name plus "-wal", so both copies must share
    // the name p.sqlite. If there is no log, its copy just fails and the database is read alone.
    for (const QString& suffix : {QString(), QStringLiteral("-wal")})
        QFile::copy(places + suffix, copy.filePath(QStringLiteral("p.sqlite")) + suffix);
    QList<PlacedBookmark> found;
    {
        // The inner block ends the life of db and query before removeDatabase(), which must not
        // find the connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("placed"));
        db.setDatabaseName(copy.filePath(QStringLiteral("p.sqlite")));
        if (db.open()) {
            QSqlQuery query(db);
            // b is the bookmark, f the folder holding it and m the menu above that folder, so
            // links directly in the menu or nested deeper do not match. Joining moz_places leaves
            // out folders, which have no address. Dividing dateAdded by 1000000 turns microseconds
            // into seconds.
            query.exec(QStringLiteral("SELECT f.title, b.title, p.url, b.dateAdded FROM moz_bookmarks b "
                                      "JOIN moz_places p ON p.id = b.fk JOIN moz_bookmarks f ON f.id = b.parent "
                                      "JOIN moz_bookmarks m ON m.id = f.parent AND m.guid = 'menu________' "
                                      "ORDER BY f.position, b.position"));
            while (query.next())
                found.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                              query.value(3).toLongLong() / 1000000});
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("placed"));
    return found;
}
} // namespace

class TestRealBrowserStores : public QObject {
    Q_OBJECT

private slots:
    void firefoxImportsTheExportAndIsReadWhileItRuns();
    void chromiumBookmarksFile();
};

void TestRealBrowserStores::firefoxImportsTheExportAndIsReadWhileItRuns() {
    const QString firefox = findBrowser({QStringLiteral("firefox-esr"), QStringLiteral("firefox")});
    if (firefox.isEmpty())
        QSKIP("firefox-esr is not installed (scripts/install-deps.sh installs it)");
    TestEnvironment env;
    // Hostile titles, URLs and descriptions in two categories.
    env.writeCategory(QStringLiteral("Work & <Play>"),
                      {QStringLiteral("!Tom & Jerry <3 \"Café\" it's 日本語 😀 </A>!,!https://q.example/?a=1&b=\"2\"&c="
                                      "'3'!,!2021-02-03 04:05:06!,!2022-03-04 05:06:07!,!A <DD> & \"desc\"!"),
                       QStringLiteral("!Plain!,!https://plain.example/!,!2020-01-01 00:00:00!,!2020-01-01 00:00:00!")});
    env.writeCategory(QStringLiteral("Second"), {QStringLiteral("!Second's one!,!https://second.example/?x=<y>!,!"
                                                                "2019-05-06 07:08:09!,!2019-05-06 07:08:09!")});
    const CategoryFolder folder(env.programDir.path());
    const QString exported = env.path(QStringLiteral("export.html"));
    BookmarkExport(folder).writeTo(exported);
    QList<PlacedBookmark> expected;
    // Order matters: the list follows the folder's category order and the line order within each
    // category, and the comparisons below go by position.
    for (const QString& category : folder.names())
        for (const QString& line : folder.readLines(category)) {
            const ItemRow row = itemline::parse(line);
            expected.append({category, row[ColTitle], asFirefoxStoresIt(row[ColURL]),
                             BookmarkExport::unixSeconds(row[ColDateEntered]).toLongLong()});
        }

    QTemporaryDir home;
    const QString profile = home.filePath(QStringLiteral("profile"));
    QDir().mkpath(profile);
    // Firefox reads user.js at start, so it has to be complete and closed before the launch. The
    // first two settings make it import the exported file; port 0 lets a free port be picked,
    // which connect() then finds in the port file.
    QFile prefs(profile + QStringLiteral("/user.js"));
    QVERIFY(prefs.open(QIODevice::WriteOnly));
    prefs.write("user_pref(\"browser.places.importBookmarksHTML\", true);\n"
                "user_pref(\"browser.bookmarks.file\", \"" +
                exported.toUtf8() +
                "\");\n"
                "user_pref(\"marionette.port\", 0);\n"
                "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
                "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n");
    prefs.close();
    // Declared after home, so it is destroyed first and Firefox is ended before its profile is
    // deleted, also when a check fails halfway.
    Browser browser(firefox,
                    {QStringLiteral("--headless"), QStringLiteral("--no-remote"), QStringLiteral("--marionette"),
                     QStringLiteral("--remote-allow-system-access"), QStringLiteral("--profile"), profile,
                     QStringLiteral("about:blank")},
                    home.path());
    const QString places = profile + QStringLiteral("/places.sqlite");

    // Read while Firefox runs: every exported item in its category folder with its title, URL and date.
    QTRY_COMPARE_WITH_TIMEOUT(linksOf(places).size(), expected.size(), kBrowserStart);
    QCOMPARE(placedBookmarks(places), expected);
    QList<TitleAndURL> titlesAndURLs;
    for (const PlacedBookmark& bookmark : expected)
        titlesAndURLs.append({bookmark.title, bookmark.url});
    QCOMPARE(linksOf(places), titlesAndURLs);

    // A bookmark Firefox adds now lies in its write-ahead log only, and the import reads it from there.
    Marionette marionette;
    QVERIFY(marionette.connect(profile));
    // A session must be open before the other commands, and the chrome context must be set before
    // the script, as PlacesUtils is not reachable from page content.
    QVERIFY(!marionette.command(QStringLiteral("WebDriver:NewSession"), {}).isNull());
    QVERIFY(!marionette.command(QStringLiteral("Marionette:SetContext"), {{"value", "chrome"}}).isNull());
    // The last argument of an async script is the callback that ends it. It is given 'ok' or the
    // error's text, so a failure shows its cause in the comparison below.
    const QJsonValue inserted = marionette.command(
        QStringLiteral("WebDriver:ExecuteAsyncScript"),
        {{"script",
          "const done = arguments[arguments.length - 1];"
          "PlacesUtils.bookmarks.insert({parentGuid: PlacesUtils.bookmarks.toolbarGuid,"
          " url: 'https://fresh.example/?a=1&b=2', title: 'Fresh'}).then(() => done('ok'), e => done(String(e)));"},
         {"args", QJsonArray()}});
    QCOMPARE(inserted.toObject().value(QStringLiteral("value")).toString(), QStringLiteral("ok"));
    const TitleAndURL fresh(QStringLiteral("Fresh"), QStringLiteral("https://fresh.example/?a=1&b=2"));
    // A copy of the database without its log must lack the new bookmark; this shows that the
    // import below can have got it only from the log.
    QTemporaryDir withoutLog;
    QVERIFY(QFile::copy(places, withoutLog.filePath(QStringLiteral("places.sqlite"))));
    QVERIFY(!placesdatabase::links(withoutLog.filePath(QStringLiteral("places.sqlite")))
                 .contains(bookmarkline::Link{fresh.first, fresh.second}));

    FakeImportHost host;
    env.ui.answer(Ui::Answer::Ok);
    env.settings.save(settings::system, QStringLiteral("sys_NN_bkmrk"), places);
    NavigatorImport(host, host, env.settings, env.ui, env.log).msCheckForNNURL();
    // The intake is handed each link cleaned by Navigator's rules.
    QList<TitleAndURL> cleaned = titlesAndURLs + QList<TitleAndURL>{fresh};
    for (TitleAndURL& item : cleaned)
        item = {browseritemcleaning::navigatorTitle(item.first), browseritemcleaning::url(item.second)};
    QCOMPARE(host.offered, cleaned);
    // Guards the point of the test: the import read the database of a Firefox that was still
    // running.
    QVERIFY(browser.running());

    // Firefox ends as usual, its files whole: they read the same afterwards.
    marionette.command(QStringLiteral("Marionette:Quit"), {{"flags", QJsonArray{"eForceQuit"}}});
    QVERIFY(browser.waitForEnd(30000));
    QCOMPARE(linksOf(places), titlesAndURLs + QList<TitleAndURL>{fresh});
}

void TestRealBrowserStores::chromiumBookmarksFile() {
    const QString chromium = findBrowser({QStringLiteral("chromium"), QStringLiteral("chromium-browser")});
    if (chromium.isEmpty())
        QSKIP("chromium is not installed (scripts/install-deps.sh installs it)");
    QTemporaryDir home;
    // Chromium looks for the default profile's Bookmarks under the folder given as
    // --user-data-dir, so this path must agree with the "data" used at launch.
    const QString bookmarks = home.filePath(QStringLiteral("data/Default/Bookmarks"));
    QDir().mkpath(QFileInfo(bookmarks).path());
    QVERIFY(QFile::copy(QStringLiteral(VANTOREL_TEST_DATA "/import/stores/chromium-order.json"), bookmarks));
    // QFile::copy() takes over the source's permissions, so a read-only test file would give a
    // read-only copy; the owner's write permission is set so that it can be rewritten.
    QFile::setPermissions(bookmarks, QFile::ReadOwner | QFile::WriteOwner);
    // "guid" marks the rewritten form, so the wait means something only as long as the given file
    // has none. A file that cannot be opened counts as not yet written.
    const auto written = [&] {
        QFile file(bookmarks);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("\"guid\"");
    };
    {
        // The block ends the browser before the comparison, so the file is read when Chromium no
        // longer writes to it. Without --no-sandbox Chromium refuses to run as root.
        Browser browser(chromium,
                        {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                         QStringLiteral("--no-first-run"), QStringLiteral("--user-data-dir=") + home.filePath("data"),
                         QStringLiteral("about:blank")},
                        home.path());
        // Chromium rewrites the file in its own form (ids, guids, checksum) a moment after it loaded it.
        QTRY_VERIFY_WITH_TIMEOUT(written(), kBrowserStart);
    }
    // The order of the links counts too. "&amp;" stays as it is, because JSON text has no HTML
    // entities to decode.
    const QList<TitleAndURL> expected = {
        {"Bar one", "https://bar.example/1"},    {"Inside &amp; kept", "https://bar.example/folder?a=1&b=2"},
        {"Deep", "https://deep.example/"},       {"Bar two \"q\" <b> 😀", "https://bar.example/2"},
        {"Other one", "https://other.example/"}, {"Mobile one", "https://mobile.example/"}};
    QCOMPARE(linksOf(bookmarks), expected);
}

QTEST_MAIN(TestRealBrowserStores)
#include "tst_realbrowserstores.moc"
