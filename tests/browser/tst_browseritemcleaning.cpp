// The cleaning of a title and URL taken from a browser, by each browser's rules, and the two import functions that
// clean and then offer the item to the duplicate check.

#include "mainwindowfixture.h"

#include "browser/browseritemcleaning.h"
#include "support/globals.h"

#include <QTest>

// Checks how titles and addresses from a browser are rewritten so that they fit the item line,
// whose fields are set off by exclamation marks. The data rows call the cleaning functions
// directly, with one title function for each browser and one address function for both. The last
// test goes through the main window's two import functions, which clean the caller's own strings
// in place, and then looks at the stored line and at the answer to a repeated item.
class TestBrowserItemCleaning : public QObject {
    Q_OBJECT

private slots:
    void titles_data();
    void titles();
    void urls_data();
    void urls();
    void importCleansThenChecksForDuplicates();
};

void TestBrowserItemCleaning::titles_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("navigator");
    QTest::addColumn<QString>("explorer");
    // The colon becomes a blank for both browsers. The comma becomes a blank for Navigator but is
    // dropped for Explorer, hence two blanks before the C in one result and one in the other.
    QTest::newRow("colon and comma") << "A: B, C"
                                     << "A  B  C"
                                     << "A  B C";
    QTest::newRow("asterisk") << "5 * 3"
                              << "5   3"
                              << "5 * 3";
    // The exclamation mark, the apostrophe and both characters of the line break vanish without a
    // blank in their place; the blank before "here" was there already.
    QTest::newRow("removed") << "Yahoo! it's\r\n here"
                             << "Yahoo its here"
                             << "Yahoo its here";
    QTest::newRow("blanked") << "a/b?c$d"
                             << "a b c d"
                             << "a b c d";
    // The entity stays as it is written and is not decoded, and letters beyond ASCII pass through.
    QTest::newRow("kept") << "Café &amp; 日本語"
                          << "Café &amp; 日本語"
                          << "Café &amp; 日本語";
}

void TestBrowserItemCleaning::titles() {
    QFETCH(QString, title);
    // QTEST compares with the named column of the current row, so one title checks both browsers'
    // rules.
    QTEST(browseritemcleaning::navigatorTitle(title), "navigator");
    QTEST(browseritemcleaning::explorerTitle(title), "explorer");
}

void TestBrowserItemCleaning::urls_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("cleaned");
    QTest::newRow("drive bar") << "file:///C|/web/a.htm"
                               << "file:///C:/web/a.htm";
    QTest::newRow("drive bar, two slashes, lower case") << "FILE://c|/web/a.htm"
                                                        << "FILE://c:/web/a.htm";
    QTest::newRow("drive bar, backslash") << "file:///D|\\web\\a.htm"
                                          << "file:///D:\\web\\a.htm";
    QTest::newRow("drive bar alone") << "file:///C|"
                                     << "file:///C:";
    // Just the bar directly after the drive letter becomes a colon; a later one belongs to the
    // path.
    QTest::newRow("bar after the drive stays") << "file:///C|/a|b.htm"
                                               << "file:///C:/a|b.htm";
    QTest::newRow("bar in a query") << "http://host/k5.html?z=1|2"
                                    << "http://host/k5.html?z=1|2";
    QTest::newRow("web address like a drive") << "http://c|/x"
                                              << "http://c|/x";
    QTest::newRow("file address, no drive") << "file:///home/a|b.htm"
                                            << "file:///home/a|b.htm";
    // A drive is a single letter, so "CD|" is left alone.
    QTest::newRow("two letters before the bar") << "file:///CD|/x"
                                                << "file:///CD|/x";
    QTest::newRow("unchanged") << "http://x/?a=1&b=2,c"
                               << "http://x/?a=1&b=2,c";
    // A "!" or a line break would break the item line.
    QTest::newRow("field end") << "http://x/#!/a"
                               << "http://x/#%21/a";
    // Each of the two characters becomes a blank here, whereas in a title they are dropped.
    QTest::newRow("line break") << "http://x/\r\na"
                                << "http://x/  a";
}

void TestBrowserItemCleaning::urls() {
    QFETCH(QString, url);
    QTEST(browseritemcleaning::url(url), "cleaned");
}

void TestBrowserItemCleaning::importCleansThenChecksForDuplicates() {
    MainWindowFixture f;
    QVERIFY(f.start());
    // A global setting that decides what happens to duplicates. It is set after start(), so that
    // nothing done while starting can replace it.
    gnDuplicates = 0;
    QString title = QStringLiteral("A: B, C*");
    QString url = QStringLiteral("file:///C|/a!");
    // A result other than 0 means the item was added; the repeated import below returns 0.
    QVERIFY(f.window->mfImportNNURL(title, url) != 0);
    QCOMPARE(title, QStringLiteral("A  B  C "));
    QCOMPARE(url, QStringLiteral("file:///C:/a%21"));
    QVERIFY(f.env.categoryLines(QStringLiteral("~default"))
                .contains(QStringLiteral("!A  B  C !,!file:///C:/a%21!,!2026-03-04 05:06:07!,!2026-03-04 05:06:07!")));

    // The same item again, through the other browser's rules that give the same title: a duplicate, kept out.
    title = QStringLiteral("A: B  C ");
    // The first import rewrote both strings, so they are set again. This title has no comma or
    // asterisk, which Explorer's rules treat differently; its colon becomes a blank, giving the
    // stored "A  B  C ".
    url = QStringLiteral("file:///C|/a!");
    QCOMPARE(f.window->mfImportMSURL(title, url), 0);
    QCOMPARE(title, QStringLiteral("A  B  C "));
}

QTEST_MAIN(TestBrowserItemCleaning)
#include "tst_browseritemcleaning.moc"
