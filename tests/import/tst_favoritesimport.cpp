// Importing a favorites folder: reading one favorite file, which files and folders a run visits, its counts and
// messages, the real favorites folder imported through the main window, and start-up's automatic import.

#include "fakeimporthost.h"
#include "fixtures.h"
#include "importeditems.h"
#include "mainwindowfixture.h"
#include "permissionshold.h"
#include "testenvironment.h"

#include "import/favoritefile.h"
#include "import/favoritesimport.h"
#include "mainwindow/itemgrid.h"
#include "store/itemline.h"
#include "support/globals.h"
#include "support/textfile.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Location the tests expect on the last log entry; it is the same for a finished run, a failed
// last block and a refused folder.
const QString kRunLocation = QStringLiteral("frmItemsList.mnuPBookMS_click");

// Text of the closing box. It counts added items only: three offers of which one is a duplicate
// give success(2). A report of passed-over files follows it in the same box.
QString success(int count) {
    return QStringLiteral("Successfully imported %1 items from MS Internet Explorer\u00AE.").arg(count);
}

QString counts(int imported, int duplicates) {
    return QStringLiteral("Importing from MS Internet Explorer\u00AE: %1;  %2 Duplicates")
        .arg(imported)
        .arg(duplicates);
}

// Makes missing parent folders first, so "Links/Deeper/D.url" needs no setup of its own. A failed
// QVERIFY leaves only this helper: the test is marked as failed, but its body runs on. The file is
// closed when QFile goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray favorite(const QByteArray& url) {
    return "[InternetShortcut]\r\nURL=" + url + "\r\n";
}

} // namespace

class TestFavoritesImport : public QObject {
    Q_OBJECT

private slots:
    void favoriteURL_data();
    void favoriteURL();
    void titles_data();
    void titles();
    void visitsTheFolderThenItsDirectSubfolders();
    void lastBlockFailing();
    void unreadableOnesAreToldTogether();
    void cancelEndsTheRun_data();
    void cancelEndsTheRun();
    void emptyFolderImportsNothing();
    void refusesAMissingFolder_data();
    void refusesAMissingFolder();
    void realFavoritesFolderThroughTheWindow();
    void startUpImportsBothWithoutSuccessMessages();

private:
    void run(TestEnvironment& env, FakeImportHost& host, const QString& folder);
};

void TestFavoritesImport::favoriteURL_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << QStringList{"[InternetShortcut]", "URL=http://u/"} << "http://u/";
    // The characters ! , and ' are dropped from the path and the query alike: a!b,c'd gives abcd,
    // and 1,2 gives 12.
    QTest::newRow("removed characters") << QStringList{"URL=http://u/a!b,c'd?x=1,2"} << "http://u/abcd?x=12";
    QTest::newRow("pipe kept for the cleaning") << QStringList{"URL=file:///C|/a.htm"} << "file:///C|/a.htm";
    // "BASEURL=" also contains "URL=", so its line matches first and is then overwritten by the
    // next one.
    QTest::newRow("BASEURL before URL") << QStringList{"BASEURL=http://base/", "URL=http://target/"}
                                        << "http://target/";
    // The same match the other way round: a line that begins with "URL=" gets no preference, so a
    // BASEURL further down replaces the target.
    QTest::newRow("the last line with URL= wins")
        << QStringList{"URL=http://first/", "BASEURL=http://later/"} << "http://later/";
    // The value starts after the first "URL=" and runs to the end of the line; a second "URL="
    // stays part of it.
    QTest::newRow("after the first URL= of the line") << QStringList{"x URL=a URL=b"} << "a URL=b";
    QTest::newRow("lower-case key") << QStringList{"url=http://lower/"} << "";
    QTest::newRow("none") << QStringList{"[InternetShortcut]", "IconIndex=0"} << "";
    QTest::newRow("empty file") << QStringList{} << "";
}

void TestFavoritesImport::favoriteURL() {
    QFETCH(QStringList, lines);
    QTEST(favoritefile::url(lines), "url");
}

void TestFavoritesImport::titles_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    QTest::newRow("lower case") << "My Site.url"
                                << "My Site";
    QTest::newRow("upper case") << "Beta.URL"
                                << "Beta";
    QTest::newRow("non-ASCII") << "Café 日本語 😀.url"
                               << "Café 日本語 😀";
}

void TestFavoritesImport::titles() {
    QFETCH(QString, fileName);
    QTEST(favoritefile::title(fileName), "title");
}

// The folder reaches the import through the sys_MS_bkmrk setting and not as an argument, so it is
// saved first. Answers of host and env.ui must be queued before the call, because the import runs
// to its end inside it.
void TestFavoritesImport::run(TestEnvironment& env, FakeImportHost& host, const QString& folder) {
    env.settings.save(settings::system, QStringLiteral("sys_MS_bkmrk"), folder);
    FavoritesImport(host, host, env.settings, env.ui, env.log).run();
}

void TestFavoritesImport::visitsTheFolderThenItsDirectSubfolders() {
    QTemporaryDir root;
    // Holds the targets of the two symbolic links below. It lies outside the folder, so
    // Outside.url can turn up only if a link is followed.
    QTemporaryDir outside;
    const QString d = root.path();
    writeFile(d + "/A.URL", favorite("http://a/"));
    writeFile(d + "/B.url", favorite("http://b/"));
    writeFile(d + "/No URL.url", "[InternetShortcut]\r\n");
    // The content is a valid favorite, so only the .txt name can keep it out.
    writeFile(d + "/notes.txt", favorite("http://not-a-favorite/"));
    writeFile(d + "/.Hidden.url", favorite("http://hidden/"));
    writeFile(d + "/Links/C.url", favorite("http://c/"));
    writeFile(d + "/Links/Deeper/D.url", favorite("http://deeper/"));
    writeFile(d + "/.hidden folder/E.url", favorite("http://hidden-folder/"));
    writeFile(outside.path() + "/Outside.url", favorite("http://outside/"));
    QVERIFY(QFile::link(outside.path(), d + "/Linked folder"));
    QVERIFY(QFile::link(outside.path() + "/Outside.url", d + "/Linked.url"));
    QVERIFY(QDir(d).mkdir("Empty"));

    TestEnvironment env;
    FakeImportHost host;
    // Two answers for three offers: the third, with none queued, counts as added, which is why the
    // totals end at 2 imported and 1 duplicate.
    host.answer(FakeImportHost::Answer::Added);
    host.answer(FakeImportHost::Answer::Duplicate);
    env.ui.answer(Ui::Answer::Ok);
    run(env, host, d);

    // A, B and C are left: the text file, the hidden file and folder, the deeper level, both links
    // and the file without a URL are not offered.
    QCOMPARE(host.offered.size(), 3);
    // The folder's own favorites first, in listing order, then those of its subfolders.
    const QList<TitleAndURL> rootItems = {{"A", "http://a/"}, {"B", "http://b/"}};
    // Listing order need not be sorted order, so either order of the two passes; what is fixed is
    // that both come before the subfolder's C.
    QVERIFY(host.offered.first(2) == rootItems ||
            host.offered.first(2) == (QList<TitleAndURL>{rootItems[1], rootItems[0]}));
    QCOMPARE(host.offered[2], (TitleAndURL{"C", "http://c/"}));
    // Both counters go on across folders.
    QCOMPARE(host.statusLines,
             (QStringList{"Importing from MS Internet Explorer\u00AE:", counts(1, 0), counts(1, 1), counts(2, 1), ""}));
    QCOMPARE(host.reloads, 1);
    // A file without a URL is no favorite: passed over, and told.
    QCOMPARE(env.ui.boxTexts(),
             QStringList{success(2) + QStringLiteral("  Files or folders passed over: 1 (No URL.url: no URL).")});
    QCOMPARE(env.lastLogLocation(), kRunLocation);
    QVERIFY(!env.ui.busy());
    // Every item is offered while the items are held, and the last block is written before the count is told.
    QCOMPARE(host.offeredUnheld, 0);
    QCOMPARE(host.heldRuns, 0);
}

// The items were counted as they went in, but the last block never reached the file: no success is told.
void TestFavoritesImport::lastBlockFailing() {
    QTemporaryDir root;
    writeFile(root.filePath("A.url"), favorite("http://a/"));
    TestEnvironment env;
    FakeImportHost host;
    // Has to be set before the run. The offer itself still goes through; the failure comes when
    // the held items are written.
    host.failHeldItems = true;
    env.ui.answer(Ui::Answer::Ok);
    run(env, host, root.path());

    // One favorite was offered, yet the box says 0, since that item never reached the file. The
    // error box takes the place of the success box instead of following it.
    QCOMPARE(env.ui.boxTexts(), QStringList{QStringLiteral("Error 61: Disk full.  Importing from MS Internet "
                                                           "Explorer\u00AE stopped; items added before: 0.")});
    QCOMPARE(env.lastLogLocation(), kRunLocation);
    QCOMPARE(host.heldRuns, 0);
    // The window shows what the file holds.
    QCOMPARE(host.reloads, 1);
    QVERIFY(!env.ui.busy());
}

// Favorites that cannot be read are passed over: each is one line of the log, and the run's one message counts them
// and names the first few.
void TestFavoritesImport::unreadableOnesAreToldTogether() {
    QTemporaryDir root;
    const QString d = root.path();
    for (int i = 0; i < 20; ++i) {
        const QString file = d + QStringLiteral("/Favorite %1.url").arg(i);
        writeFile(file, favorite("http://e.example/" + QByteArray::number(i)));
        // Takes all permissions from 0, 3, 6, 9, 12, 15 and 18, which makes 7 unreadable files and
        // leaves 13 to import.
        if (i % 3 == 0)
            QVERIFY(QFile::setPermissions(file, {}));
    }
    TestEnvironment env;
    FakeImportHost host;
    env.ui.answer(Ui::Answer::Ok);
    const QStringList logBefore = env.logLines();
    {
        const PermissionsHold hold;
        run(env, host, d);
    }

    QCOMPARE(host.offered.size(), 13);
    QCOMPARE(env.ui.boxes.size(), 1);
    const QString box = env.ui.boxTexts().first();
    QVERIFY2(box.startsWith(success(13) + QStringLiteral("  Files or folders passed over: 7 (")), qPrintable(box));
    // Five of the seven are named before the text breaks off with "; ...", so the box does not
    // grow with the number of failures.
    QVERIFY2(box.endsWith(QStringLiteral("; ...).")), qPrintable(box));
    QCOMPARE(box.count(QStringLiteral(": Permission denied")), 5);
    const QStringList logged = env.logLines().sliced(logBefore.size());
    // Seven lines for the favorites passed over and one more for the run.
    QCOMPARE(logged.size(), 8);
    QCOMPARE(logged.filter(QStringLiteral("Permission denied: ") + d).size(), 7);
}

void TestFavoritesImport::cancelEndsTheRun_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("offered");
    QTest::addColumn<int>("added");
    // Root files first: Cancel on the second ends the run before any subfolder.
    QTest::newRow("in the folder itself") << QStringList{"A.url", "B.url", "Links/C.url"} << 2 << 1;
    // No file lies in the folder itself, so the second offer falls in a subfolder. The numbers
    // hold whichever subfolder is listed first: Links gives its two files, More gives E and then
    // one from Links.
    QTest::newRow("in a subfolder") << QStringList{"Links/C.url", "Links/D.url", "More/E.url"} << 2 << 1;
}

void TestFavoritesImport::cancelEndsTheRun() {
    QFETCH(QStringList, files);
    QTemporaryDir root;
    for (const QString& file : files)
        writeFile(root.filePath(file), favorite("http://" + file.toUtf8() + "/"));
    TestEnvironment env;
    FakeImportHost host;
    host.answer(FakeImportHost::Answer::Added);
    host.answer(FakeImportHost::Answer::Cancel);
    env.ui.answer(Ui::Answer::Ok);
    run(env, host, root.path());

    QTEST(int(host.offered.size()), "offered");
    QFETCH(int, added);
    QCOMPARE(host.reloads, 1);
    // Cancel is not treated as an error: the usual success box tells of the one item that went in
    // before it.
    QCOMPARE(env.ui.boxTexts(), QStringList{success(added)});
    QCOMPARE(host.statusLines.last(), QString());
    QVERIFY(!env.ui.busy());
}

void TestFavoritesImport::emptyFolderImportsNothing() {
    QTemporaryDir root;
    TestEnvironment env;
    FakeImportHost host;
    env.ui.answer(Ui::Answer::Ok);
    // The trailing slash checks in passing that the setting may end in one.
    run(env, host, root.path() + u'/');
    QCOMPARE(host.offered.size(), 0);
    QCOMPARE(host.reloads, 0);
    QCOMPARE(env.ui.boxTexts(), QStringList{success(0)});
}

void TestFavoritesImport::refusesAMissingFolder_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message");
    QTest::newRow("not set") << QString()
                             << "No MS Internet Explorer favorites folder is set up.  Please check your setup.";
    QTest::newRow("missing") << "/nonexistent/Favorites"
                             << "Can't find the MS Internet Explorer favorites folder /nonexistent/Favorites.  "
                                "Please check your setup.";
}

void TestFavoritesImport::refusesAMissingFolder() {
    QFETCH(QString, folder);
    TestEnvironment env;
    FakeImportHost host;
    env.ui.answer(Ui::Answer::Ok);
    run(env, host, folder);
    QFETCH(QString, message);
    QCOMPARE(env.ui.boxTexts(), QStringList{message});
    QCOMPARE(env.lastLogLocation(), kRunLocation);
    QCOMPARE(host.offered.size(), 0);
    // The status text is cleared even when the run is refused. QList::last() needs a non-empty
    // list, so at least one status text must have been set by then.
    QCOMPARE(host.statusLines.last(), QString());
    QVERIFY(!env.ui.busy());
}

void TestFavoritesImport::realFavoritesFolderThroughTheWindow() {
    // The generator also restores what a repository cannot keep: the empty subfolder.
    QTemporaryDir out;
    // Waits for the script and gives its exit code, or a negative number if python3 could not be
    // started or crashed, so 0 means the script ran to a normal end.
    const int generated = QProcess::execute(QStringLiteral("python3"),
                                            {fixtures::path(QStringLiteral("favorites/gen_favorites.py")), out.path()});
    QCOMPARE(generated, 0);
    const QString folder = out.path() + QStringLiteral("/Favorites");
    QVERIFY(QFileInfo(folder + QStringLiteral("/Empty Folder")).isDir());

    MainWindowFixture f;
    QVERIFY(f.start());
    f.env.settings.save(settings::system, QStringLiteral("sys_MS_bkmrk"), folder);
    const QStringList before = f.env.categoryLines(QStringLiteral("~default"));
    // gnDuplicates is a global that outlives a single test, so it is reset before the run.
    gnDuplicates = 0;
    f.env.ui.answer(Ui::Answer::Ok);
    f.action(QStringLiteral("mnuPBookMS"))->trigger();

    // The three files without a URL are no favorites: told, in listing order.
    QCOMPARE(f.env.ui.boxes.size(), 1);
    const QString box = f.env.ui.boxTexts().first();
    QVERIFY2(box.startsWith(success(16) + QStringLiteral("  Files or folders passed over: 3 (")), qPrintable(box));
    // Looked for one by one, since the listing order decides how the three are strung together in
    // the box.
    for (const char* name : {"lower-case key.url: no URL", "Empty file.url: no URL", "No URL line.url: no URL"})
        QVERIFY2(box.contains(QLatin1String(name)), name);
    const QStringList lines = f.env.categoryLines(QStringLiteral("~default"));
    QCOMPARE(lines.first(before.size()), before);
    const QList<TitleAndURL> added = titlesAndURLs(lines.sliced(before.size()));
    QCOMPARE(added.size(), 16);
    // The subfolder's favorite comes after every one of the folder itself; listing order within a folder.
    QCOMPARE(added.last(), (TitleAndURL{"Links Entry", "https://links.example.com/"}));
    // 15 favorites of the folder itself and 1 of the subfolder make the 16. Sorting takes the
    // listing order out of the comparison, so the expected list must be kept sorted by title.
    QList<TitleAndURL> rootItems = added.first(15);
    std::sort(rootItems.begin(), rootItems.end());
    const QList<TitleAndURL> expected = {
        {"Alpha Site", "https://alpha.example.com/"},
        {"BASEURL after URL", "https://later.example.com/"},
        {"Beta", "https://beta.example.com/index.html"},
        {"Café 日本語 😀", "https://example.jp/%E6%97%A5%E6%9C%AC%E8%AA%9E?q=caf%C3%A9"},
        {"Duplicate of Alpha", "https://alpha.example.com/"},
        {"Gamma", "https://gamma.example.net/"},
        {"IE full format", "https://www.example.com/docs/start.html"},
        {"LF only", "https://lf.example.com/unix"},
        {"My Site", "https://mysite.example.org/"},
        {"No final newline", "https://nonl.example.com/last-line"},
        {"Pipe path", "file:///C:/web/a.htm"},
        {"Punctuation commas and quotes", "https://punct.example.com/abcd?list=123&name=OBrien"},
        {"Query with ampersand", "https://search.example.com/find?q=a+b&lang=en;fmt=html#results"},
        {"Unicode W section", "https://example.jp/?q=+ZeU-"},
        {"With BASEURL", "https://target.example.com/page.html"},
    };
    // "Alpha Site" and "Duplicate of Alpha" share a URL and are both expected, so an equal URL
    // alone does not make a duplicate here.
    QCOMPARE(rootItems, expected);
    QCOMPARE(f.grid()->rowCount(), lines.size());
    QCOMPARE(f.control<QLabel>(QStringLiteral("SSPanel1"))->text(), QString());
}

void TestFavoritesImport::startUpImportsBothWithoutSuccessMessages() {
    QTemporaryDir favorites;
    writeFile(favorites.path() + "/Fav.url", favorite("http://fav/"));
    MainWindowFixture f;
    f.env.writeFile(QStringLiteral("bookmark.htm"), "<DT><A HREF=\"http://book/\">Book</A>\n");
    // The settings and the bookmark file have to be in place before start(), which does the
    // import.
    f.env.settings.save(settings::system, QStringLiteral("sys_Import_Load"), QStringLiteral("True"));
    f.env.settings.save(settings::system, QStringLiteral("sys_MS_bkmrk"), favorites.path());
    // start() names the bookmark file relative to the current directory; point it at the test's own.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(f.env.programDir.path()));
    // Runs on an early return from a failed QVERIFY as well. Being declared after f, it is
    // destroyed first, so the current directory is switched back before the fixture goes away.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    QVERIFY(f.start());

    QCOMPARE(f.env.ui.boxTexts(), QStringList{});
    const QStringList lines = f.env.categoryLines(QStringLiteral("~default"));
    // The bookmark file is imported first, the favorites second. Only the last two lines are
    // compared, as the category may hold others.
    QCOMPARE(titlesAndURLs(lines.last(2)), (QList<TitleAndURL>{{"Book", "http://book/"}, {"Fav", "http://fav/"}}));
    QVERIFY(f.titles().contains(QStringLiteral("Book")));
    QVERIFY(f.titles().contains(QStringLiteral("Fav")));
    QVERIFY(!f.window->mbAutoImport);
    QVERIFY(!f.env.ui.busy());
}

// Creates the application object that widgets need, then runs the private slots. The .moc include
// below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestFavoritesImport)
#include "tst_favoritesimport.moc"
