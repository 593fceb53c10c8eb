// Importing a browser's bookmark file: the line rules, the counts and messages of a run, and the real export of a
// browser imported through the main window.

#include "fakeimporthost.h"
#include "filesizelimit.h"
#include "fixtures.h"
#include "importeditems.h"
#include "mainwindowfixture.h"
#include "testenvironment.h"

#include "import/bookmarkline.h"
#include "import/navigatorimport.h"
#include "mainwindow/itemgrid.h"
#include "store/itemline.h"
#include "support/globals.h"

#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {
const QString kNavigator = QStringLiteral("Netscape Navigator\u00AE");
// Location that the error log's last entry must carry after a run that showed a box.
const QString kLocation = QStringLiteral("frmItemsList.mnuPBookNN_click");

// The wording keeps "items" for every count, so a run that added one item ends with "Successfully
// imported 1 items".
QString success(int count) {
    return QStringLiteral("Successfully imported %1 items from Netscape Navigator\u00AE.").arg(count);
}

// Two blanks stand between the semicolon and the second number: counts(2, 1) gives "Importing from
// Netscape Navigator®: 2;  1 Duplicates". The comparisons are exact, so the spacing matters.
QString counts(int imported, int duplicates) {
    return QStringLiteral("Importing from Netscape Navigator\u00AE: %1;  %2 Duplicates").arg(imported).arg(duplicates);
}

// Builds one link line with its line feed, so calls can be joined into a file. URL and title go in
// raw: a quote in the URL or a "</" in the title would change what the importer reads.
QByteArray bookmarkLink(const QByteArray& url, const QByteArray& title) {
    return "    <DT><A HREF=\"" + url + "\" ADD_DATE=\"1600021000\">" + title + "</A>\n";
}

} // namespace

// Some tests run the importer alone on a FakeImportHost and check what it offered and reported.
// Others trigger the menu command of a real main window and check the category file, the grid and
// the boxes. A slot whose name ends in _data supplies the rows for the slot it is named after.
class TestBookmarkFileImport : public QObject {
    Q_OBJECT

private slots:
    void linkLines_data();
    void linkLines();
    void runCountsAndReports_data();
    void runCountsAndReports();
    void lastBlockFailing();
    void writeFailureEndsTheRun();
    void refusesFieldsBeyondTheLimit_data();
    void refusesFieldsBeyondTheLimit();
    void missingFile_data();
    void missingFile();
    void readsLineEndsAndEncodings();
    void browserExportThroughTheWindow_data();
    void browserExportThroughTheWindow();
    void cancelOnTheThirdLink();
    void secondImportWhileOneRunsIsRefused();
    void statusLineBehindEveryBox();

private:
    // A run of the importer on a bookmark file made of bytes, with the given host.
    void runOn(TestEnvironment& env, FakeImportHost& host, const QByteArray& file);
};

// Rows that are no link leave title and url empty; linkLines does not compare them, because the
// parser returns no value there.
void TestBookmarkFileImport::linkLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("isLink");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");
    QTest::newRow("attributes play no part")
        << R"(<DT><A HREF="http://u/" ADD_DATE="1" LAST_MODIFIED="2" TAGS="a,b">Title t</A>)" << true << "Title t"
        << "http://u/";
    // Browsers write a ">" inside a value as "&gt;"; a raw one ends the tag, as the file has always been read.
    QTest::newRow("a raw > in a value") << R"(<A HREF="http://u/" X="a>b">T</A>)" << true << "b\">T"
                                        << "http://u/";
    // The marker may stand anywhere in the line. The ">" of <HR> and <DT> come before it and must
    // not be taken for the start of the title.
    QTest::newRow("separator on the same line")
        << R"(    <HR>    <DT><A HREF="https://a/" ADD_DATE="1">After</A>)" << true << "After"
        << "https://a/";
    // The line parser hands references on as written; decoding them is a later step, so it must
    // not happen here too.
    QTest::newRow("references kept") << R"(<A HREF="http://q/?a=1&amp;b">A &amp; B &#39;x&#39;</A>)" << true
                                     << "A &amp; B &#39;x&#39;"
                                     << "http://q/?a=1&amp;b";
    QTest::newRow("non-ASCII") << "<A HREF=\"https://例え.jp/\">日本語 😀</A>" << true << "日本語 😀"
                               << "https://例え.jp/";
    // An empty title still makes a link: the result has a value, and its title is the empty
    // string.
    QTest::newRow("empty title") << R"(<A HREF="http://e/"></A>)" << true << ""
                                 << "http://e/";
    QTest::newRow("first closing tag ends the title") << R"(<A HREF="http://x/">a</b>c</A>)" << true << "a"
                                                      << "http://x/";
    // The character after the equals sign is taken as the opening quote without a look at it, so
    // the "h" is lost. The URL then runs to the next quote, which this line still has.
    QTest::newRow("no quote after the marker: its first character is skipped")
        << R"(<A HREF=http://x/" >t</A>)" << true << "t"
        << "ttp://x/";
    // The marker is matched by case, so just the upper-case form counts, and the next row shows
    // that one lower-case letter is enough to miss it.
    QTest::newRow("lower-case marker") << R"(<a href="http://u/">t</a>)" << false << ""
                                       << "";
    QTest::newRow("mixed-case marker") << R"(<A href="http://u/">t</A>)" << false << ""
                                       << "";
    // The line ends right after the opening quote, so the search for the second quote starts at
    // the very end of the text and must cope with finding nothing.
    QTest::newRow("only the opening quote") << R"(<A HREF=")" << false << ""
                                            << "";
    // Without a second quote the URL has no end, and the line is passed over rather than taken up
    // to its ">".
    QTest::newRow("no second quote") << R"(<A HREF="http://u/>t</A>)" << false << ""
                                     << "";
    QTest::newRow("no >") << R"(<A HREF="http://u/" title)" << false << ""
                          << "";
    // A title broken over two lines gives no link at all: the first half has no closing tag, and
    // the second half, in the next row, has no marker.
    QTest::newRow("no </") << R"(<A HREF="http://u/">Line one)" << false << ""
                           << "";
    QTest::newRow("title's second line") << "Line two</A>" << false << ""
                                         << "";
    QTest::newRow("folder") << R"(<DT><H3 ADD_DATE="1">Folder</H3>)" << false << ""
                            << "";
}

// The check of isLink comes first and leaves the test when it fails, so title and url are read
// just for lines that did parse.
void TestBookmarkFileImport::linkLines() {
    QFETCH(QString, line);
    QFETCH(bool, isLink);
    const std::optional<bookmarkline::Link> link = bookmarkline::parse(line);
    QCOMPARE(link.has_value(), isLink);
    if (link) {
        QTEST(link->title, "title");
        QTEST(link->url, "url");
    }
}

// Writes the file, stores its path as the bookmark location and runs the import to its end.
// Answers for the boxes must be queued in env.ui before the call, since the boxes come up during
// it.
void TestBookmarkFileImport::runOn(TestEnvironment& env, FakeImportHost& host, const QByteArray& file) {
    env.writeFile(QStringLiteral("bookmark.htm"), file);
    env.settings.save(settings::system, QStringLiteral("sys_NN_bkmrk"), env.path(QStringLiteral("bookmark.htm")));
    // The host is passed twice because the fake plays both parts, the window that shows progress
    // and the intake that takes the items.
    NavigatorImport(host, host, env.settings, env.ui, env.log).msCheckForNNURL();
}

// The status lines of a plain run are the opening text, the counts after each answered link, and
// an empty text that clears the line. The list is compared whole, so an extra or a missing update
// fails the row.
void TestBookmarkFileImport::runCountsAndReports_data() {
    using A = FakeImportHost::Answer;
    QTest::addColumn<QList<A>>("answers");
    QTest::addColumn<bool>("autoImport");
    QTest::addColumn<int>("offered");
    QTest::addColumn<QStringList>("statusLines");
    QTest::addColumn<int>("reloads");
    QTest::addColumn<QStringList>("boxes");
    const QString start = QStringLiteral("Importing from Netscape Navigator\u00AE:");
    // The answers move the counts from 1 and 0 to 1 and 1, then 2 and 1, then 3 and 1. The closing
    // box tells the 3 added and leaves the duplicate out.
    QTest::newRow("added and duplicates")
        << QList<A>{A::Added, A::Duplicate, A::Added, A::Added} << false << 4
        << QStringList{start, counts(1, 0), counts(1, 1), counts(2, 1), counts(3, 1), ""} << 1
        << QStringList{success(3)};
    QTest::newRow("one added: the plural stays")
        << QList<A>{A::Duplicate, A::Added, A::Duplicate, A::Duplicate} << false << 4
        << QStringList{start, counts(0, 1), counts(1, 1), counts(1, 2), counts(1, 3), ""} << 1
        << QStringList{success(1)};
    // With nothing added the file is unchanged, so the open category is not loaded again, though
    // the success box still comes, with 0.
    QTest::newRow("all duplicates: no reload")
        << QList<A>{A::Duplicate, A::Duplicate, A::Duplicate, A::Duplicate} << false << 4
        << QStringList{start, counts(0, 1), counts(0, 2), counts(0, 3), counts(0, 4), ""} << 0
        << QStringList{success(0)};
    // The cancelled link counts neither as added nor as duplicate. The line is cleared at the
    // cancel, shows 2 and 0 again for the closing message, and is cleared once more. The fourth
    // link is not offered, and the two items already added still cause a reload.
    QTest::newRow("cancel on the third") << QList<A>{A::Added, A::Added, A::Cancel} << false << 3
                                         << QStringList{start, counts(1, 0), counts(2, 0), "", counts(2, 0), ""} << 1
                                         << QStringList{success(2)};
    // The counts come back behind the closing message.
    QTest::newRow("cancel first") << QList<A>{A::Cancel} << false << 1 << QStringList{start, "", counts(0, 0), ""} << 0
                                  << QStringList{success(0)};
    // An automatic import updates the status line and reloads as usual, but a successful one shows
    // no box.
    QTest::newRow("start-up: no success message")
        << QList<A>{A::Added, A::Duplicate, A::Added, A::Added} << true << 4
        << QStringList{start, counts(1, 0), counts(1, 1), counts(2, 1), counts(3, 1), ""} << 1 << QStringList{};
}

// Runs one fixed file against each row's script of answers, then compares what was offered, the
// status lines, the reloads and the boxes.
void TestBookmarkFileImport::runCountsAndReports() {
    QFETCH(QList<FakeImportHost::Answer>, answers);
    QFETCH(bool, autoImport);
    TestEnvironment env;
    FakeImportHost host;
    host.autoImport = autoImport;
    // The fake takes one answer for each item offered, in this order. The link without a URL must
    // not use one up, or the later answers would shift.
    for (FakeImportHost::Answer answer : answers)
        host.answer(answer);
    QFETCH(QStringList, boxes);
    // One Ok for each expected box; the start-up row expects none and queues none.
    for (int i = 0; i < boxes.size(); ++i)
        env.ui.answer(Ui::Answer::Ok);
    // Four links among lines that are no links; a link without a URL is passed over.
    runOn(env, host,
          "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n" + bookmarkLink("http://one/", "One") +
              "<DT><H3>Folder</H3>\n<DL><p>\n" + bookmarkLink("http://two/", "Two") + bookmarkLink("", "No URL") +
              "    <HR>" + bookmarkLink("http://three/", "Three") + "</DL><p>\n" +
              bookmarkLink("http://four/", "Four") + "</DL>\n");

    QTEST(int(host.offered.size()), "offered");
    const QList<TitleAndURL> all = {
        {"One", "http://one/"}, {"Two", "http://two/"}, {"Three", "http://three/"}, {"Four", "http://four/"}};
    // A cancelled run offers just the first links, so the comparison is with a prefix of equal
    // length. The link without a URL stands third in the file, and had it been offered it would
    // show here in place of "Three".
    QCOMPARE(host.offered, all.first(host.offered.size()));
    QTEST(host.statusLines, "statusLines");
    QTEST(host.reloads, "reloads");
    // Every item is offered while the items are held, and the last block is written before the count is told.
    QCOMPARE(host.offeredUnheld, 0);
    // Zero means that each beginHeldItems was matched by one endHeldItems, after a cancel as well.
    QCOMPARE(host.heldRuns, 0);
    // Pending events run once in an import. secondImportWhileOneRunsIsRefused depends on that
    // moment to get its waiting commands in.
    QCOMPARE(host.pendingEventRuns, 1);
    QCOMPARE(env.ui.boxTexts(), boxes);
    QVERIFY(!env.ui.busy());
    // A run without a box leaves no such log entry or beep to look for. Where there is a box, the
    // beep comes before it.
    if (!boxes.isEmpty()) {
        QCOMPARE(env.lastLogLocation(), kLocation);
        QCOMPARE(env.ui.events.first(), QStringLiteral("beep"));
    }
}

// The items were counted as they went in, but the last block never reached the file: no success is told.
void TestBookmarkFileImport::lastBlockFailing() {
    // The script is empty, so both links are answered as added and the fake's count is 2 when
    // endHeldItems throws. The message must still say 0, because neither item reached the file.
    TestEnvironment env;
    FakeImportHost host;
    host.failHeldItems = true;
    env.ui.answer(Ui::Answer::Ok);
    runOn(env, host, bookmarkLink("http://one/", "One") + bookmarkLink("http://two/", "Two"));

    QCOMPARE(env.ui.boxTexts(), QStringList{QStringLiteral("Error 61: Disk full.  Importing from Netscape "
                                                           "Navigator\u00AE stopped; items added before: 0.")});
    QCOMPARE(env.lastLogLocation(), kLocation);
    // The fake lowers its counter before it throws, so 0 shows that the held items were ended
    // exactly once, although that call failed.
    QCOMPARE(host.heldRuns, 0);
    QCOMPARE(host.statusLines.last(), QString());
    // The window shows what the file holds.
    QCOMPARE(host.reloads, 1);
    QVERIFY(!env.ui.busy());
}

// A file-size limit (as a full disk) stops the run at its first failed write: one message with the count of the
// items that reached the file, whole lines only, the grid showing the file; the log, past the limit too, is said to
// be unwritable once.
void TestBookmarkFileImport::writeFailureEndsTheRun() {
    MainWindowFixture f;
    QVERIFY(f.start());
    QByteArray file;
    QList<TitleAndURL> links;
    // Each item line takes more than 70 bytes with its two dates, so 3000 of them need over 210000
    // bytes, far beyond the limit of 32768 set below. The write has to fail part of the way
    // through.
    for (int i = 0; i < 3000; ++i) {
        links.append({QStringLiteral("Link %1").arg(i), QStringLiteral("http://e.example/%1").arg(i)});
        file += bookmarkLink(links.last().second.toUtf8(), links.last().first.toUtf8());
    }
    f.env.writeFile(QStringLiteral("bookmark.htm"), file);
    f.env.settings.save(settings::system, QStringLiteral("sys_NN_bkmrk"), f.env.path(QStringLiteral("bookmark.htm")));
    // The log already holds 64 KiB, twice the limit, so appending to it fails as well. It has to
    // be written before the limit is in force.
    f.env.writeFile(QStringLiteral("ERROR.LOG"), QByteArray(64 * 1024, 'x') + "\r\n");
    const QStringList before = f.env.categoryLines(QStringLiteral("~default"));
    // With 2, duplicates go in without a question, so the two answers queued next are left for the
    // two error boxes. The variable is global and outlives a test, so each test that imports
    // through the window sets its own value.
    gnDuplicates = 2;
    f.env.ui.answer(Ui::Answer::Ok);
    f.env.ui.answer(Ui::Answer::Ok);
    {
        // The limit is confined to this block, so it covers the import alone and is gone before
        // the results are read.
        const FileSizeLimit limit(32 * 1024);
        f.action(QStringLiteral("mnuPBookNN"))->trigger();
    }

    const QStringList after = f.env.categoryLines(QStringLiteral("~default"));
    const qsizetype added = after.size() - before.size();
    // Both bounds matter: with nothing added, or with everything added, the run would not have
    // been stopped midway.
    QVERIFY(added > 0 && added < links.size());
    // The import's own message comes first and names the number of lines found in the file. The
    // message about the log follows once, not once for each link.
    QCOMPARE(f.env.ui.boxTexts(), (QStringList{QStringLiteral("Error 61: Disk full.  Importing from Netscape "
                                                              "Navigator\u00AE stopped; items added before: %1.")
                                                   .arg(added),
                                               QStringLiteral("Error opening Error log file.")}));
    // The new lines must equal the first links of the file in order. A line cut off in the middle,
    // a gap or a repeat would break the comparison.
    QCOMPARE(titlesAndURLs(after.sliced(before.size())), links.first(added));
    QCOMPARE(f.grid()->rowCount(), after.size());
    QCOMPARE(f.control<QLabel>(QStringLiteral("SSPanel1"))->text(), QString());
}

void TestBookmarkFileImport::refusesFieldsBeyondTheLimit_data() {
    QTest::addColumn<bool>("autoImport");
    QTest::addColumn<QString>("box");
    const QString refused =
        QStringLiteral("Links not imported for a title or URL longer than 2097152 characters: 2.");
    // By command both sentences share one box, joined by two blanks: success for the two links
    // that went in, then the two refused.
    QTest::newRow("by command") << false << success(2) + QStringLiteral("  ") + refused;
    // Start-up tells no success, but what it refused.
    QTest::newRow("start-up") << true << refused;
}

// A field beyond the limit is refused and counted; the links around it go in.
void TestBookmarkFileImport::refusesFieldsBeyondTheLimit() {
    QFETCH(bool, autoImport);
    TestEnvironment env;
    FakeImportHost host;
    host.autoImport = autoImport;
    env.ui.answer(Ui::Answer::Ok);
    // A text of exactly the greatest length allowed; the links below are built to fall on either
    // side of that bound.
    const QByteArray longest(itemline::fieldLimit, 'x');
    runOn(env, host,
          bookmarkLink("http://e.example/?" + longest, "Long URL") + bookmarkLink("http://one/", "One") +
              bookmarkLink("http://e.example/", "Long title " + longest) +
              bookmarkLink("http://" + longest.sliced(7), "As long as allowed"));

    // Refused links are dropped before the intake sees them, so two of the four are offered.
    QCOMPARE(host.offered.size(), 2);
    QCOMPARE(host.offered.first(), (TitleAndURL{"One", "http://one/"}));
    // The bound is inclusive: a URL as long as the limit goes in whole, not shortened.
    QCOMPARE(host.offered.last().second.size(), itemline::fieldLimit);
    QFETCH(QString, box);
    QCOMPARE(env.ui.boxTexts(), QStringList{box});
}

void TestBookmarkFileImport::missingFile_data() {
    QTest::addColumn<bool>("autoImport");
    QTest::newRow("by command") << false;
    // Start-up gives no success message, but its errors are shown.
    QTest::newRow("start-up") << true;
}

void TestBookmarkFileImport::missingFile() {
    QFETCH(bool, autoImport);
    TestEnvironment env;
    FakeImportHost host;
    host.autoImport = autoImport;
    env.settings.save(settings::system, QStringLiteral("sys_NN_bkmrk"), env.path(QStringLiteral("gone.htm")));
    env.ui.answer(Ui::Answer::Ok);
    // The importer is started directly, since runOn would create the very file that has to be
    // missing.
    NavigatorImport(host, host, env.settings, env.ui, env.log).msCheckForNNURL();

    QCOMPARE(env.ui.boxTexts(), QStringList{QStringLiteral(
                                    "Can't find Netscape Navigator bookmark information.  Please check your setup.")});
    QCOMPARE(env.ui.boxes.first().icon, Ui::Icon::Exclamation);
    QCOMPARE(env.lastLogLocation(), kLocation);
    // The status line keeps the text it had.
    QCOMPARE(host.statusLines, QStringList{QStringLiteral("Importing from Netscape Navigator\u00AE:")});
    // The run ends before any link is read, so there is nothing new to load.
    QCOMPARE(host.reloads, 0);
    QVERIFY(!env.ui.busy());
}

void TestBookmarkFileImport::readsLineEndsAndEncodings() {
    TestEnvironment env;
    FakeImportHost host;
    env.ui.answer(Ui::Answer::Ok);
    // CR LF ends, a UTF-8 line, and a line from an older installation in Windows-1252 ("Caf\xE9 \x80").
    runOn(env, host,
          "<DL><p>\r\n    <DT><A HREF=\"http://a/\">Caf\xC3\xA9 \xE2\x82\xAC</A>\r\n"
          "    <DT><A HREF=\"http://b/\">Caf\xE9 \x80</A>\r\n</DL>\r\n");
    // Both lines give the same title from different bytes, so the encoding is settled line by
    // line. In the second line E9 is followed by a blank, which is not valid UTF-8, and the line
    // is read as Windows-1252, where 80 is the euro sign.
    const QList<TitleAndURL> expected = {{QStringLiteral("Café €"), QStringLiteral("http://a/")},
                                         {QStringLiteral("Café €"), QStringLiteral("http://b/")}};
    QCOMPARE(host.offered, expected);
}

void TestBookmarkFileImport::browserExportThroughTheWindow_data() {
    QTest::addColumn<bool>("crlf");
    QTest::newRow("as the browser wrote it") << false;
    QTest::newRow("with CR LF line ends") << true;
}

void TestBookmarkFileImport::browserExportThroughTheWindow() {
    QFETCH(bool, crlf);
    MainWindowFixture f;
    QVERIFY(f.start());
    QString exportFile = fixtures::path(QStringLiteral("firefox-export/bookmarks.html"));
    if (crlf) {
        QFile original(exportFile);
        QVERIFY(original.open(QIODevice::ReadOnly));
        // Each line feed becomes CR LF. This relies on the export having bare line feeds; an
        // existing CR LF would turn into CR CR LF.
        f.env.writeFile(QStringLiteral("bookmarks.html"), original.readAll().replace("\n", "\r\n"));
        exportFile = f.env.path(QStringLiteral("bookmarks.html"));
    }
    f.env.settings.save(settings::system, QStringLiteral("sys_NN_bkmrk"), exportFile);
    QFile expectedFile(QStringLiteral(VANTOREL_TEST_DATA "/import/firefox-export.tsv"));
    QVERIFY(expectedFile.open(QIODevice::ReadOnly));
    QList<TitleAndURL> expected;
    // Each line holds a title, a tab and a URL. Empty lines are skipped, so the line feed at the
    // end adds no entry, while an empty title is kept because its line still holds the tab.
    for (const QString& line : QString::fromUtf8(expectedFile.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        expected.append({fields[0], fields[1]});
    }
    // Guards the expected list itself: a shortened data file would otherwise show up as a fault of
    // the import.
    QCOMPARE(expected.size(), 61);
    const QStringList before = f.env.categoryLines(QStringLiteral("~default"));

    // With 0, duplicates are kept out without a question, so one Ok for the closing box is enough.
    // All 61 links go in, so none repeats another or an item already stored.
    gnDuplicates = 0;
    f.env.ui.answer(Ui::Answer::Ok);
    f.action(QStringLiteral("mnuPBookNN"))->trigger();
    QCOMPARE(f.env.ui.boxTexts(), QStringList{success(61)});
    const QStringList after = f.env.categoryLines(QStringLiteral("~default"));
    // The import appends: the lines that were there keep their text and their order.
    QCOMPARE(after.first(before.size()), before);
    QCOMPARE(titlesAndURLs(after.sliced(before.size())), expected);
    // Each new line ends after its date modified, stamped at the moment of import.
    QCOMPARE(after.last(), QStringLiteral("!Debian -- The Universal Operating System!,!https://www.debian.org/!,!"
                                          "2026-03-04 05:06:07!,!2026-03-04 05:06:07!"));
    QCOMPARE(f.grid()->rowCount(), after.size());
    QCOMPARE(f.control<QLabel>(QStringLiteral("SSPanel1"))->text(), QString());

    // The same file again under "don't allow": nothing added, every link a duplicate, the grid not reloaded.
    f.grid()->setCurrentRow(5);
    f.env.ui.answer(Ui::Answer::Ok);
    f.action(QStringLiteral("mnuPBookNN"))->trigger();
    QCOMPARE(f.env.ui.boxTexts().last(), success(0));
    QCOMPARE(f.env.categoryLines(QStringLiteral("~default")), after);
    QCOMPARE(f.grid()->currentRow(), 5);
}

void TestBookmarkFileImport::cancelOnTheThirdLink() {
    MainWindowFixture f;
    // The duplicate lies in another category than the one imported into, so the search for it must
    // cover more than the open one.
    f.env.writeCategory(QStringLiteral("Work"), {QStringLiteral("!Three!,!http://three/!,!d!,!d!")});
    QVERIFY(f.start());
    f.env.writeFile(QStringLiteral("bookmark.htm"),
                    bookmarkLink("http://one/", "One") + bookmarkLink("http://two/", "Two") +
                        bookmarkLink("http://three/", "Three") + bookmarkLink("http://four/", "Four"));
    f.env.settings.save(settings::system, QStringLiteral("sys_NN_bkmrk"), f.env.path(QStringLiteral("bookmark.htm")));
    // The test does not depend on which category the window opens first; it changes to ~default
    // just when another one is open.
    if (f.window->openCategory() != QStringLiteral("~default"))
        f.openCategory(QStringLiteral("~default"));
    QCOMPARE(f.window->openCategory(), QStringLiteral("~default"));
    // With 1 the user is asked about each duplicate. The answers below are used in the order of
    // the boxes: Cancel for the question about "Three", Ok for the closing message.
    gnDuplicates = 1;
    f.env.ui.answer(Ui::Answer::Cancel);
    f.env.ui.answer(Ui::Answer::Ok);
    f.action(QStringLiteral("mnuPBookNN"))->trigger();

    QCOMPARE(f.env.ui.boxTexts(),
             (QStringList{QStringLiteral("Three already exists in the Work folder.  Do you still wish to import this "
                                         "item into the ~default folder?"),
                          success(2)}));
    const QStringList lines = f.env.categoryLines(QStringLiteral("~default"));
    // Cancel ends the run but takes nothing back: the two links before it stay in the file, and
    // "Four" after it is not added.
    QCOMPARE(titlesAndURLs(lines.last(2)), (QList<TitleAndURL>{{"One", "http://one/"}, {"Two", "http://two/"}}));
    QVERIFY(f.titles().contains(QStringLiteral("One")));
    QVERIFY(f.titles().contains(QStringLiteral("Two")));
    QCOMPARE(f.grid()->rowCount(), lines.size());
}

void TestBookmarkFileImport::secondImportWhileOneRunsIsRefused() {
    MainWindowFixture f;
    QVERIFY(f.start());
    f.env.writeFile(QStringLiteral("bookmark.htm"),
                    bookmarkLink("http://one/", "One") + bookmarkLink("http://two/", "Two"));
    f.env.settings.save(settings::system, QStringLiteral("sys_NN_bkmrk"), f.env.path(QStringLiteral("bookmark.htm")));
    gnDuplicates = 2;
    // Commands already waiting when the import lets pending events run: both imports, started again.
    QTimer::singleShot(0, f.action(QStringLiteral("mnuPBookNN")), &QAction::trigger);
    QTimer::singleShot(0, f.action(QStringLiteral("mnuPBookMS")), &QAction::trigger);
    // One answer is enough, because a refused command shows no box.
    f.env.ui.answer(Ui::Answer::Ok);
    f.action(QStringLiteral("mnuPBookNN"))->trigger();

    // The two refused commands beep and do nothing more; the third beep goes with the closing box
    // of the import that was running.
    QCOMPARE(f.env.ui.events, (QStringList{"beep", "beep", "beep", "box: " + success(2)}));
    const QStringList lines = f.env.categoryLines(QStringLiteral("~default"));
    QCOMPARE(titlesAndURLs(lines.last(2)), (QList<TitleAndURL>{{"One", "http://one/"}, {"Two", "http://two/"}}));
    // Duplicates are allowed here, so a nested run would have added the link a second time. A
    // count of 1 shows that it did not start.
    QCOMPARE(titlesAndURLs(lines).count({"One", "http://one/"}), 1);

    // Once it has ended, the next import runs.
    f.env.ui.answer(Ui::Answer::Ok);
    f.action(QStringLiteral("mnuPBookNN"))->trigger();
    QCOMPARE(f.env.ui.boxTexts().last(), success(2));
}

// Behind every box of a run the status line shows the counts of the links before it, however seldom the window
// paints it in between.
void TestBookmarkFileImport::statusLineBehindEveryBox() {
    MainWindowFixture f;
    // Completes an item line after its URL: closes that value and adds the two dates.
    const QString stamps = QStringLiteral("!,!2020-01-01 00:00:00!,!2020-01-01 00:00:00!");
    f.env.writeCategory(QStringLiteral("Old"), {QStringLiteral("!Two!,!http://two/") + stamps,
                                                QStringLiteral("!Five!,!http://five/") + stamps});
    QVERIFY(f.start());
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - Old"));
    auto* status = f.control<QLabel>(QStringLiteral("SSPanel1"));
    // Lets the fake user interface read the label while a box is up. The label belongs to the
    // window of the fixture, which lives as long as the test.
    f.env.ui.statusLine = [status] { return status->text(); };
    QByteArray file = "<DL><p>\n";
    // The titles also make the addresses, in lower case, so "Two" and "Five" match the items
    // stored under Old.
    for (const char* title : {"One", "Two", "Three", "Four", "Five", "Six", "Seven"})
        file += bookmarkLink("http://" + QByteArray(title).toLower() + "/", title);
    f.env.writeFile(QStringLiteral("bookmark.htm"), file);
    f.env.settings.save(settings::system, QStringLiteral("sys_NN_bkmrk"), f.env.path(QStringLiteral("bookmark.htm")));

    // Asked about the two duplicates, the user keeps them out.
    gnDuplicates = 1;
    f.env.ui.answer(Ui::Answer::No);
    f.env.ui.answer(Ui::Answer::No);
    f.env.ui.answer(Ui::Answer::Ok);
    f.action(QStringLiteral("mnuPBookNN"))->trigger();
    QCOMPARE(f.env.ui.boxTexts().last(), success(5));
    // "One" is in when the box for "Two" comes up, hence 1 and 0. "Two" is kept out and counted as
    // a duplicate, and "Three" and "Four" go in, which gives 3 and 1 at "Five". After "Six" and
    // "Seven" the closing box stands over 5 and 2.
    QCOMPARE(f.env.ui.statusAtBoxes, QStringList({counts(1, 0), counts(3, 1), counts(5, 2)}));
    QCOMPARE(status->text(), QString());
    QVERIFY(f.env.ui.done());
}

// The test class is declared in this source file, so the code moc generates for it has to be
// included at the end.
QTEST_MAIN(TestBookmarkFileImport)
#include "tst_bookmarkfileimport.moc"
