// Exporting every category as a bookmark file: its form, a round trip through the bookmark import, the menu entry
// with its file dialog and messages, and a failed write that leaves the file as it was.

#include "import/fakeimporthost.h"
#include "import/importeditems.h"
#include "filesizelimit.h"
#include "mainwindowfixture.h"
#include "testenvironment.h"

#include "browser/browseritemcleaning.h"
#include "export/bookmarkexport.h"
#include "import/navigatorimport.h"
#include "store/categoryfolder.h"
#include "support/runtimeerror.h"

#include <QTest>


namespace {
const QString kLocation = QStringLiteral("frmItemsList.mnuPExport_Click");

// Titles, URLs and descriptions that would break the file's markup if they were written as they stand.
const QStringList kHostile = {
    QStringLiteral("!Tom & Jerry <3 \"Café\" it's 日本語 😀!,!https://q.example/?a=1&b=\"2\"&c='3'!,!"
                   "2021-02-03 04:05:06!,!2022-03-04 05:06:07!,!A <DD> & \"desc\" </A>!"),
    QStringLiteral("!</A> <A HREF=\"x\">!,!javascript:alert('<b>&amp;</b>')!,!2020-01-01 00:00:00!,!"
                   "2020-01-01 00:00:00!,!!"),
    QStringLiteral("!&amp; &#39; &lt;!,!https://entities.example/?q=&amp;!,!hand-made!,!also not a date!")};
} // namespace

class TestBookmarkExport : public QObject {
    Q_OBJECT

private slots:
    void writesTheBrowsersForm();
    void roundTripThroughTheImport();
    void menuEntryAsksForTheFile_data();
    void menuEntryAsksForTheFile();
    void failedWriteLeavesTheFileAsItWas();
};

void TestBookmarkExport::writesTheBrowsersForm() {
    TestEnvironment env;
    env.writeCategory(QStringLiteral("Work"), {kHostile.first(), QString()});
    env.writeCategory(QStringLiteral("Empty"), {});
    const CategoryFolder folder(env.programDir.path());
    const BookmarkExport bookmarks(folder);
    QCOMPARE(bookmarks.itemCount(), 1);

    QByteArray expected = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                          "<!-- This is an automatically generated file.\n"
                          "     It will be read and overwritten.\n"
                          "     DO NOT EDIT! -->\n"
                          "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                          "<TITLE>Bookmarks</TITLE>\n"
                          "<H1>Bookmarks</H1>\n\n"
                          "<DL><p>\n";
    // One folder a category, in the pane's order.
    for (const QString& name : folder.names()) {
        expected += "    <DT><H3>" + name.toUtf8() + "</H3>\n    <DL><p>\n";
        if (name == QLatin1String("Work"))
            expected +=
                "        <DT><A HREF=\"https://q.example/?a=1&amp;b=&quot;2&quot;&amp;c=&#39;3&#39;\" ADD_DATE=\"" +
                BookmarkExport::unixSeconds("2021-02-03 04:05:06").toUtf8() + "\" LAST_MODIFIED=\"" +
                BookmarkExport::unixSeconds("2022-03-04 05:06:07").toUtf8() +
                "\">Tom &amp; Jerry &lt;3 &quot;Café&quot; it&#39;s 日本語 😀</A>\n"
                "        <DD>A &lt;DD&gt; &amp; &quot;desc&quot; &lt;/A&gt;\n";
        expected += "    </DL><p>\n";
    }
    expected += "</DL>\n";
    QCOMPARE(bookmarks.bytes(), expected);
    QCOMPARE(BookmarkExport::unixSeconds("2021-02-03 04:05:06"),
             QString::number(QDateTime(QDate(2021, 2, 3), QTime(4, 5, 6)).toSecsSinceEpoch()));
}

// Every title and URL comes back from the import exactly as it was stored.
void TestBookmarkExport::roundTripThroughTheImport() {
    TestEnvironment env;
    env.writeCategory(QStringLiteral("Work & <Play>"), kHostile);
    env.writeCategory(QStringLiteral("Second"), {QStringLiteral("!Plain!,!http://plain.example/!,!d!,!d!")});
    const CategoryFolder folder(env.programDir.path());
    const QString path = env.path(QStringLiteral("export.html"));
    BookmarkExport(folder).writeTo(path);

    QList<TitleAndURL> stored;
    for (const QString& name : folder.names())
        stored += titlesAndURLs(folder.readLines(name));
    FakeImportHost host;
    env.ui.answer(Ui::Answer::Ok);
    env.settings.save(settings::system, QStringLiteral("sys_NN_bkmrk"), path);
    NavigatorImport(host, host, env.settings, env.ui, env.log).msCheckForNNURL();
    // The intake is handed each item cleaned by Navigator's rules, as every import hands it.
    for (TitleAndURL& item : stored)
        item = {browseritemcleaning::navigatorTitle(item.first), browseritemcleaning::url(item.second)};
    QCOMPARE(host.offered, stored);
}

void TestBookmarkExport::menuEntryAsksForTheFile_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("box");
    QTest::newRow("file chosen") << "chosen.html"
                                 << "Successfully exported 2 items to %1.";
    QTest::newRow("dialog cancelled") << QString() << QString();
    QTest::newRow("folder missing") << "gone/chosen.html"
                                    << "Error 53: Can't export the bookmarks to %1: File not found.";
}

void TestBookmarkExport::menuEntryAsksForTheFile() {
    QFETCH(QString, file);
    QFETCH(QString, box);
    MainWindowFixture f;
    QVERIFY(f.start());
    QCOMPARE(f.action(QStringLiteral("mnuPExport"))->text(), QStringLiteral("Export &Bookmarks to..."));
    const QString path = file.isEmpty() ? QString() : f.env.path(file);
    f.env.files->answer(path);
    if (!box.isEmpty())
        f.env.ui.answer(Ui::Answer::Ok);
    f.action(QStringLiteral("mnuPExport"))->trigger();

    QCOMPARE(f.env.files->calls.size(), 1);
    QCOMPARE(f.env.ui.boxTexts(), box.isEmpty() ? QStringList() : QStringList{box.arg(path)});
    if (box.isEmpty())
        return;
    QCOMPARE(f.env.lastLogLocation(), kLocation);
    if (file == QLatin1String("chosen.html"))
        QCOMPARE(f.env.readFile(file), BookmarkExport(CategoryFolder(f.env.programDir.path())).bytes());
}

void TestBookmarkExport::failedWriteLeavesTheFileAsItWas() {
    TestEnvironment env;
    env.writeCategory(QStringLiteral("Work"), kHostile);
    env.writeFile(QStringLiteral("old.html"), "the previous export");
    const BookmarkExport bookmarks{CategoryFolder(env.programDir.path())};
    int number = 0;
    try {
        const FileSizeLimit limit(64);
        bookmarks.writeTo(env.path(QStringLiteral("old.html")));
    } catch (const RuntimeError& error) {
        number = error.number();
    }
    QVERIFY(number != 0);
    QCOMPARE(env.readFile(QStringLiteral("old.html")), QByteArray("the previous export"));
    QCOMPARE(QDir(env.programDir.path()).entryList({QStringLiteral("old.html*")}), QStringList{"old.html"});
}

QTEST_MAIN(TestBookmarkExport)
#include "tst_bookmarkexport.moc"
