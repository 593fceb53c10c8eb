// The three stores a bookmark location may name (bookmark file, Firefox's database, Chromium's Bookmarks file):
// recognised by content, read in the browser's order, damaged ones refused whole, and both imports reading them.

#include "fakeimporthost.h"
#include "importeditems.h"
#include "placesfixture.h"
#include "testenvironment.h"

#include "import/bookmarkstore.h"
#include "import/characterreferences.h"
#include "import/favoritesimport.h"
#include "import/navigatorimport.h"
#include "support/runtimeerror.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// Ends with a slash, so file names are appended as they are.
const QString kStores = QStringLiteral(VANTOREL_TEST_DATA "/import/stores/");

// Gathers the links in the order the store hands them out. The callback returns true each time so
// that the walk goes on to the last link; an error in reading passes through to the caller.
QList<TitleAndURL> linksOf(const QString& path) {
    QList<TitleAndURL> links;
    BookmarkStore(path).forEachLink([&](bookmarkline::Link& link) {
        links.append({link.title, link.url});
        return true;
    });
    return links;
}

// The places database of the order test: ids out of position order, a folder before the menu's links, and every
// kind of entry that is no link.
void fillPlaces(PlacesFixture& places) {
    using P = PlacesFixture;
    // Inserted first but at position 1, so it must come after folder 10 and all its links. An
    // order by id or by insertion would put it in front.
    places.add(20, P::Bookmark, P::menu, 1, "Menu second", "https://menu.example/2");
    places.add(10, P::Folder, P::menu, 0, "Folder");
    // Entry 33 is inserted before entry 30 but has the higher position, so the order inside a
    // folder is tested as well.
    places.add(33, P::Bookmark, 10, 3, "In folder two", "https://folder.example/2");
    places.add(30, P::Bookmark, 10, 0, "In folder", "https://folder.example/1");
    places.add(31, P::Separator, 10, 1, QString());
    // Stored as a bookmark with a URL, so its type does not give it away; the place: address is
    // what marks it as a query.
    places.add(32, P::Bookmark, 10, 2, "Most visited", "place:sort=8&maxResults=10");
    places.add(21, P::Bookmark, P::menu, 2, "Menu third & <raw>", "https://menu.example/3?a=1&amp;b");
    places.add(40, P::Bookmark, P::toolbar, 0, "Toolbar one", "https://toolbar.example/");
    places.add(50, P::Folder, P::tags, 0, "a tag");
    places.add(51, P::Bookmark, 50, 0, QString(), "https://menu.example/2");
    // The null title is stored as NULL and has to come out as an empty title, with the link kept.
    places.add(61, P::Bookmark, P::unfiled, 1, QString(), "https://other.example/untitled");
    places.add(60, P::Bookmark, P::unfiled, 0, "Other one", "https://other.example/");
    places.add(70, P::Bookmark, P::mobile, 0, "Mobile one", "https://mobile.example/");
}

// A folder's links stand where the folder stands, and the roots follow as menu, toolbar, unfiled
// and mobile. Of the 13 entries 8 are links; the two folders, the separator, the query and the
// tagged entry drop out.
const QList<TitleAndURL> kPlacesOrder = {
    {"In folder", "https://folder.example/1"},   {"In folder two", "https://folder.example/2"},
    {"Menu second", "https://menu.example/2"},   {"Menu third & <raw>", "https://menu.example/3?a=1&amp;b"},
    {"Toolbar one", "https://toolbar.example/"}, {"Other one", "https://other.example/"},
    {"", "https://other.example/untitled"},      {"Mobile one", "https://mobile.example/"}};

// Used to show that reading leaves a file unchanged byte for byte; a file that cannot be opened
// gives an empty array.
QByteArray fileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}
} // namespace

class TestBookmarkStores : public QObject {
    Q_OBJECT

private slots:
    void characterReferences_data();
    void characterReferences();
    void recognisedByContent_data();
    void recognisedByContent();
    void placesInTheBrowsersOrderWhileItHoldsTheDatabase();
    void chromiumInTheBrowsersOrder();
    void bookmarkFileReferencesDecoded();
    void damagedStoresAddNothing_data();
    void damagedStoresAddNothing();
    void explorerImportReadsAFile();
};

void TestBookmarkStores::characterReferences_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("the five a browser writes") << "&amp; &lt; &gt; &quot; &#39;"
                                               << "& < > \" '";
    QTest::newRow("query string") << "?a=1&amp;b=2&amp;c"
                                  << "?a=1&b=2&c";
    // Decimal and hexadecimal numbers are read, with a small or a capital x. The number 1F600 lies
    // beyond 16 bits and becomes a surrogate pair in the QString.
    QTest::newRow("numbers") << "&#233;&#xE9;&#X1f600;&apos;"
                             << "éé😀'";
    // Decoded text is not scanned again: the first reference becomes "&", and the "amp;" after it
    // stays as plain text.
    QTest::newRow("decoded once") << "&amp;amp;"
                                  << "&amp;";
    // What is no complete, valid reference stays as it is: an unknown name, a missing semicolon or
    // number, zero, half of a surrogate pair, a sign or a blank. 1114112 is hexadecimal 110000,
    // one past the last Unicode code point.
    QTest::newRow("left as written") << "&nbsp; & &amp &#; &#x; &#0; &#xD800; &#1114112; &#-5; &# 5;"
                                     << "&nbsp; & &amp &#; &#x; &#0; &#xD800; &#1114112; &#-5; &# 5;";
    QTest::newRow("no reference") << "plain"
                                  << "plain";
}

void TestBookmarkStores::characterReferences() {
    QFETCH(QString, text);
    QTEST(characterreferences::decode(text), "decoded");
}

void TestBookmarkStores::recognisedByContent_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("format");
    using F = BookmarkStore::Format;
    // The length is given because the bytes contain nulls, at which the text would otherwise end.
    // The 19 are the 18 bytes written here and the literal's closing null.
    QTest::newRow("database") << QByteArray("SQLite format 3\0\x10\0", 19) << int(F::PlacesDatabase);
    QTest::newRow("JSON") << QByteArray("{\n   \"checksum\"") << int(F::ChromiumBookmarks);
    // A UTF-8 byte order mark and the blanks and line ends after it are skipped before the brace
    // is looked for.
    QTest::newRow("JSON after a mark and blanks") << QByteArray("\xEF\xBB\xBF  \r\n{") << int(F::ChromiumBookmarks);
    QTest::newRow("bookmark file") << QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1>") << int(F::BookmarkFile);
    // The start of the database header, but cut short. Less than the whole header does not count,
    // and what is neither database nor JSON is read as a bookmark file, even when empty.
    QTest::newRow("any other text") << QByteArray("SQLite forma") << int(F::BookmarkFile);
    QTest::newRow("empty") << QByteArray() << int(F::BookmarkFile);
}

void TestBookmarkStores::recognisedByContent() {
    QFETCH(QByteArray, head);
    QTEST(int(BookmarkStore::recognise(head)), "format");
}

// Firefox holds its database locked and its newest bookmarks in the write-ahead log; both are read, neither changes.
void TestBookmarkStores::placesInTheBrowsersOrderWhileItHoldsTheDatabase() {
    TestEnvironment env;
    // Named as the browser names it, to show the name plays no part.
    const QString path = env.path(QStringLiteral("Bookmarks"));
    PlacesFixture places(path);
    fillPlaces(places);
    // Makes sure that there are rows in the write-ahead log; with an empty log the test would not
    // show that the log is read.
    QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
    const QByteArray database = fileHash(path);
    const QByteArray log = fileHash(path + QStringLiteral("-wal"));

    QCOMPARE(BookmarkStore(path).format(), BookmarkStore::Format::PlacesDatabase);
    QCOMPARE(linksOf(path), kPlacesOrder);
    QCOMPARE(fileHash(path), database);
    QCOMPARE(fileHash(path + QStringLiteral("-wal")), log);
    // The browser writes on as before.
    places.add(80, PlacesFixture::Bookmark, PlacesFixture::mobile, 1, "Later", "https://later.example/");
    // A new store is opened for this reading, so it sees the row just added. The mobile root comes
    // last and the row has the higher position there, so it ends the list.
    QCOMPARE(linksOf(path).last(), TitleAndURL("Later", "https://later.example/"));
}

void TestBookmarkStores::chromiumInTheBrowsersOrder() {
    const QString path = kStores + QStringLiteral("chromium-order.json");
    QCOMPARE(BookmarkStore(path).format(), BookmarkStore::Format::ChromiumBookmarks);
    // Plain text: a "&amp;" in a name stays as it is.
    const QList<TitleAndURL> expected = {
        {"Bar one", "https://bar.example/1"},    {"Inside &amp; kept", "https://bar.example/folder?a=1&b=2"},
        {"Deep", "https://deep.example/"},       {"Bar two \"q\" <b> 😀", "https://bar.example/2"},
        {"Other one", "https://other.example/"}, {"Mobile one", "https://mobile.example/"}};
    // Names and addresses in the JSON file are taken without decoding references, unlike those of
    // a bookmark file.
    QCOMPARE(linksOf(path), expected);
}

void TestBookmarkStores::bookmarkFileReferencesDecoded() {
    const QList<TitleAndURL> expected = {
        {"Tom & Jerry <3 \"Café\" '日本語' 😀 😀", "https://q.example/?a=1&b=2&c=\"x\""},
        {"Unknown &nbsp; &amp stays &#0; &#xD800; &#1114112;", "https://q.example/&&"}};
    // Here the references are decoded on the way through the store, in titles and addresses alike,
    // and those that are not valid stay as written.
    QCOMPARE(linksOf(kStores + QStringLiteral("escaping.html")), expected);
}

// A bare file name is a database the test builds itself; the other rows name files in the test
// data. The second column is a part of the message expected.
void TestBookmarkStores::damagedStoresAddNothing_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("says");
    QTest::newRow("truncated database") << "places.sqlite"
                                        << "is damaged or is no bookmark database";
    QTest::newRow("database without bookmarks") << "other.sqlite"
                                                << "no such table: moz_bookmarks";
    QTest::newRow("invalid JSON") << kStores + "chromium-truncated.json"
                                  << "is damaged:";
    QTest::newRow("JSON without roots") << kStores + "json-without-roots.json"
                                        << "holds no \"roots\"";
}

void TestBookmarkStores::damagedStoresAddNothing() {
    QFETCH(QString, file);
    QFETCH(QString, says);
    TestEnvironment env;
    QString path = file;
    if (file == QLatin1String("places.sqlite")) {
        path = env.path(file);
        {
            // The fixture must be gone before the file is cut: closing the last connection moves
            // the write-ahead log into the database file.
            PlacesFixture places(path);
            // 400 titles of 200 characters make about 80000 bytes, so the database spans many
            // pages and loses some of them when it is halved.
            for (int i = 0; i < 400; ++i)
                places.add(100 + i, PlacesFixture::Bookmark, PlacesFixture::menu, i, QString(200, u'x'),
                           QStringLiteral("https://x.example/%1").arg(i));
        }
        QFile database(path);
        // The first half keeps the header, so the file is still recognised as a database and the
        // damage is found while reading it.
        QVERIFY(database.resize(database.size() / 2));
    } else if (file == QLatin1String("other.sqlite")) {
        path = env.path(file);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), file);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (x)")));
        db.close();
    }
    // Placed after the block so that the db handle is gone, as Qt requires before a connection is
    // removed. For the other rows no connection has this name, and the call does nothing.
    QSqlDatabase::removeDatabase(file);

    // Through the import, under its own location: one message naming the file, nothing offered, nothing reloaded.
    for (const bool navigator : {true, false}) {
        // A fresh host for each importer starts its counts at zero. The environment is shared by
        // both rounds, which is why the last box is the one examined.
        FakeImportHost host;
        env.ui.answer(Ui::Answer::Ok);
        if (navigator) {
            env.settings.save(settings::system, QStringLiteral("sys_NN_bkmrk"), path);
            NavigatorImport(host, host, env.settings, env.ui, env.log).msCheckForNNURL();
        } else {
            env.settings.save(settings::system, QStringLiteral("sys_MS_bkmrk"), path);
            FavoritesImport(host, host, env.settings, env.ui, env.log).run();
        }
        const QString box = env.ui.boxTexts().last();
        // The whole box text is printed on failure, since three conditions are tested at once.
        QVERIFY2(box.startsWith(QStringLiteral("Error 321: ")) && box.contains(says) && box.contains(path),
                 qPrintable(box));
        QCOMPARE(env.lastLogLocation(), navigator ? QStringLiteral("frmItemsList.mnuPBookNN_click")
                                                  : QStringLiteral("frmItemsList.mnuPBookMS_click"));
        QCOMPARE(host.offered.size(), 0);
        QCOMPARE(host.reloads, 0);
        QVERIFY(!env.ui.busy());
    }
}

// A location that names a file instead of a favorites folder: its links go the favorites' way, in order, with
// the favorites' counts and messages.
void TestBookmarkStores::explorerImportReadsAFile() {
    TestEnvironment env;
    FakeImportHost host;
    // The three answers cover each outcome once, and the cancel stops the run after three of the
    // six links in the file.
    host.answer(FakeImportHost::Answer::Added);
    host.answer(FakeImportHost::Answer::Duplicate);
    host.answer(FakeImportHost::Answer::Cancel);
    env.ui.answer(Ui::Answer::Ok);
    env.settings.save(settings::system, QStringLiteral("sys_MS_bkmrk"),
                      kStores + QStringLiteral("chromium-order.json"));
    FavoritesImport(host, host, env.settings, env.ui, env.log).run();

    const QList<TitleAndURL> offered = {{"Bar one", "https://bar.example/1"},
                                        {"Inside &amp; kept", "https://bar.example/folder?a=1&b=2"},
                                        {"Deep", "https://deep.example/"}};
    QCOMPARE(host.offered, offered);
    // The counts go to 1 and 0, then 1 and 1. The cancel clears the line and adds to neither
    // number, so the same counts return for the closing message before the line is cleared for
    // good.
    QCOMPARE(host.statusLines,
             (QStringList{QStringLiteral("Importing from MS Internet Explorer\u00AE:"),
                          QStringLiteral("Importing from MS Internet Explorer\u00AE: 1;  0 Duplicates"),
                          QStringLiteral("Importing from MS Internet Explorer\u00AE: 1;  1 Duplicates"), QString(),
                          // The counts behind the closing message.
                          QStringLiteral("Importing from MS Internet Explorer\u00AE: 1;  1 Duplicates"), QString()}));
    QCOMPARE(env.ui.boxTexts(),
             QStringList{QStringLiteral("Successfully imported 1 items from MS Internet Explorer\u00AE.")});
    // One item was added before the cancel, which is enough for a reload.
    QCOMPARE(host.reloads, 1);
    QCOMPARE(host.heldRuns, 0);
}

QTEST_MAIN(TestBookmarkStores)
#include "tst_bookmarkstores.moc"
