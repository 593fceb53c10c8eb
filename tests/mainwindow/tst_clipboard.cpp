// The program's own clipboard: cut, copy, paste and delete of single items, and copying or moving the items of a
// whole category into another.

#include "mainwindowfixture.h"

#include "mainwindow/categoryoutline.h"
#include "mainwindow/itemgrid.h"
#include "support/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMenu>
#include <QTest>

namespace {
// An item line whose dates no clock of the tests would write.
QString line(const QString& title) {
    return QStringLiteral("!%1!,!http://%2.example/!,!2019-05-06 07:08:09!,!2021-02-03 04:05:06!,!about %1!")
        .arg(title, title.toLower());
}

// Alpha (Apple, Cherry) and Beta (Banana) beside ~default, with the named category open.
bool startWithOpen(MainWindowFixture& f, const QString& open) {
    f.env.writeCategory(QStringLiteral("Alpha"), {line("Apple"), line("Cherry")});
    f.env.writeCategory(QStringLiteral("Beta"), {line("Banana")});
    if (!f.start())
        return false;
    f.showCategory(open);
    // Tells the caller whether the wanted category is really the one in the grid, so that the test
    // can stop with its own QVERIFY.
    return f.grid()->caption() == "Item List - " + open;
}

// The command chosen from the menu that a right click has just popped up.
void choose(MainWindowFixture& f, const char* command) {
    // Either menu may be up, depending on where the click was; both are hidden before the action
    // is triggered directly.
    f.control<QMenu>("mnuCat")->hide();
    f.control<QMenu>("mnuPopup")->hide();
    f.action(QLatin1String(command))->trigger();
}

// Finds the item by the title shown in the grid, since its row changes as items come and go. With
// equal titles the first row is taken. A failed check here marks the test as failed but leaves
// only this helper.
void itemCommand(MainWindowFixture& f, const QString& title, const char* command) {
    const int row = f.titles().indexOf(title);
    QVERIFY2(row >= 0, qPrintable("no row " + title));
    f.rightClickRow(row);
    choose(f, command);
}

// The right click makes the named category the current one, and the command then works on that
// entry.
void categoryCommand(MainWindowFixture& f, const QString& name, const char* command) {
    f.rightClickCategory(name);
    choose(f, command);
}

// Whether the category menu offers Paste on a category, which it does only while the category clipboard is set.
bool categoryPasteOffered(MainWindowFixture& f, const QString& on) {
    // The right click has to come first, because it sets the state of the Paste action that is
    // read next.
    f.rightClickCategory(on);
    const bool offered = f.action("mnuCPaste")->isEnabled();
    f.control<QMenu>("mnuCat")->hide();
    return offered;
}

// Puts a directory where a file of the program directory was; no write reaches a file through it, not even
// as root.
bool replaceByDirectory(MainWindowFixture& f, const QString& fileName) {
    // The result of remove() is ignored, as there may be no such file yet, for instance a backup
    // before the first rewrite. If the name is still taken, mkdir fails and the caller sees false.
    QFile::remove(f.env.path(fileName));
    return QDir(f.env.programDir.path()).mkdir(fileName);
}

// Cuts Alpha and pastes it into Beta, both questions answered Yes.
void moveAlphaIntoBeta(MainWindowFixture& f) {
    // Each answer is queued just ahead of its command, because the question is asked and answered
    // while the command runs.
    f.env.ui.answer(Ui::Answer::Yes);
    categoryCommand(f, QStringLiteral("Alpha"), "mnuCCut");
    f.env.ui.answer(Ui::Answer::Yes);
    categoryCommand(f, QStringLiteral("Beta"), "mnuCPaste");
}

QString copyQuestion(const QString& name) {
    return "You are about to copy all of the items from the " + name +
           " category to the Vantorel clipboard.  Do you wish to continue?";
}

QString cutQuestion(const QString& name) {
    return "You are about to cut all of the items from the " + name +
           " category to the Vantorel clipboard.  Do you wish to continue?";
}

QString copyIntoQuestion(const QString& source, const QString& target) {
    return "You are about to copy the entire contents of the " + source + " category into the " + target +
           " category.  Do you wish to continue?";
}

// Unlike the question for a copy, this one warns that the source will be left empty, so the two
// tell a pending cut from a pending copy.
QString moveIntoQuestion(const QString& source, const QString& target) {
    return "You are about to move the entire contents of the " + source + " category into the " + target +
           " category.  This will result in the " + source + " category being empty.  Do you wish to continue?";
}
} // namespace

// The tests cover two clipboards that behave differently. An item, once copied, can be pasted
// again and again without a question. A category is asked about at cut or copy and again at paste,
// and its clipboard is emptied by a finished paste or by a No, but kept after an error or a paste
// onto itself.
class tst_Clipboard : public QObject {
    Q_OBJECT
private slots:
    void copiedItemPastesAnyNumberOfTimes();
    void cutItemLeavesItsCategory();
    void deleteItemAsksFirst_data();
    void deleteItemAsksFirst();
    void itemBeyondTheFieldLimitSurvives();
    void failedItemWriteIsReported_data();
    void failedItemWriteIsReported();
    void sameCategoryPasteIsRefusedAndKeepsTheClipboard();
    void refusedPasteEmptiesTheClipboard();
    void moveIntoTheOpenCategory();
    void moveTheOpenCategoryAway();
    void copiedCategoryKeepsBothCopies();
    void missingSourceIsReportedAndKept();
    void failedMoveKeepsTheSourceItems();
};

void tst_Clipboard::copiedItemPastesAnyNumberOfTimes() {
    MainWindowFixture f;
    QVERIFY(startWithOpen(f, QStringLiteral("Alpha")));
    const QByteArray alpha = f.env.readFile(QStringLiteral("Alpha.vtl"));
    f.rightClickRow(0);
    // Nothing has been cut or copied yet, so Paste is not offered.
    QVERIFY(!f.action("mnuPPaste")->isEnabled());
    itemCommand(f, QStringLiteral("Cherry"), "mnuPCopy");
    f.rightClickRow(0);
    QVERIFY(f.action("mnuPPaste")->isEnabled());
    f.control<QMenu>("mnuPopup")->hide();

    // Opening another category does not empty the item clipboard.
    f.openCategory(QStringLiteral("Beta"));
    // The row of Banana serves only to bring up the menu; the item goes into the open category.
    itemCommand(f, QStringLiteral("Banana"), "mnuPPaste");
    itemCommand(f, QStringLiteral("Banana"), "mnuPPaste");
    QCOMPARE(f.titles(), QStringList({"Banana", "Cherry", "Cherry"}));
    // Both copies keep the dates the item had; no duplicate test stands in the way.
    QCOMPARE(f.env.categoryLines(QStringLiteral("Beta")),
             QStringList({line("Banana"), line("Cherry"), line("Cherry")}));
    // Copying and pasting leave the source file as it was, byte for byte.
    QCOMPARE(f.env.readFile(QStringLiteral("Alpha.vtl")), alpha);
    QVERIFY(f.env.ui.events.isEmpty());
}

void tst_Clipboard::cutItemLeavesItsCategory() {
    MainWindowFixture f;
    QVERIFY(startWithOpen(f, QStringLiteral("Alpha")));
    itemCommand(f, QStringLiteral("Apple"), "mnuPCut");
    QCOMPARE(f.titles(), QStringList({"Cherry"}));
    // A cut takes the item out of the file at once, without waiting for a paste.
    QCOMPARE(f.env.categoryLines(QStringLiteral("Alpha")), QStringList({line("Cherry")}));
    // The backup holds the file as it was before the rewrite, with the cut item still in it.
    QCOMPARE(textfile::decodeLines(f.env.readFile(QStringLiteral("Alpha.bmk"))),
             QStringList({line("Apple"), line("Cherry")}));
    // Only the clipboard still holds it.
    f.rightClickRow(0);
    QVERIFY(f.action("mnuPPaste")->isEnabled());
    f.control<QMenu>("mnuPopup")->hide();
    // Cutting a single item asks no question, unlike deleting one.
    QVERIFY(f.env.ui.events.isEmpty());
}

void tst_Clipboard::deleteItemAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("answered Yes") << true;
    QTest::newRow("answered No") << false;
}

void tst_Clipboard::deleteItemAsksFirst() {
    QFETCH(bool, yes);
    MainWindowFixture f;
    QVERIFY(startWithOpen(f, QStringLiteral("Alpha")));
    const QMap<QString, QByteArray> before = f.env.folderContents();
    f.env.ui.answer(yes ? Ui::Answer::Yes : Ui::Answer::No);
    itemCommand(f, QStringLiteral("Apple"), "mnuPDelete");
    // The question is preceded by a beep, and after a Yes no further notice follows.
    QCOMPARE(f.env.ui.events,
             QStringList({"beep", "box: Are you sure you want to delete the item entitled, 'Apple'?"}));
    QCOMPARE(f.env.ui.boxes.first().buttons, Ui::Buttons::YesNo);
    QCOMPARE(f.env.ui.boxes.first().icon, Ui::Icon::Question);
    if (!yes) {
        QCOMPARE(f.env.folderContents(), before);
        QCOMPARE(f.titles(), QStringList({"Apple", "Cherry"}));
        return;
    }
    QCOMPARE(f.titles(), QStringList({"Cherry"}));
    QCOMPARE(f.env.categoryLines(QStringLiteral("Alpha")), QStringList({line("Cherry")}));
    // Only the open category's file may change, so Beta must have the bytes it had before.
    QCOMPARE(f.env.readFile(QStringLiteral("Beta.vtl")), before.value(QStringLiteral("Beta.vtl")));
    // A deleted item is not on the clipboard.
    f.rightClickRow(0);
    QVERIFY(!f.action("mnuPPaste")->isEnabled());
    f.control<QMenu>("mnuPopup")->hide();
}

// A line of a category file with a field beyond what an import takes (written by another program) opens, is shown,
// and comes back unchanged when the file is written again.
void tst_Clipboard::itemBeyondTheFieldLimitSurvives() {
    MainWindowFixture f;
    // The URL is three times the field limit long plus its beginning, and the last field is left
    // empty.
    const QString huge = QStringLiteral("!Huge!,!http://e.example/?") + QString(3 * itemline::fieldLimit, u'x') +
                         QStringLiteral("!,!2019-05-06 07:08:09!,!2021-02-03 04:05:06!,!!");
    f.env.writeCategory(QStringLiteral("Alpha"), {huge, line("Apple")});
    QVERIFY(f.start());
    f.showCategory(QStringLiteral("Alpha"));
    // The grid sorts by title; in the file Huge stands before Apple.
    QCOMPARE(f.titles(), QStringList({"Apple", "Huge"}));
    f.env.ui.answer(Ui::Answer::Yes);
    // Deleting the other item forces the program to write the file again, which is when the long
    // field could be cut short.
    itemCommand(f, QStringLiteral("Apple"), "mnuPDelete");
    QCOMPARE(f.env.categoryLines(QStringLiteral("Alpha")), QStringList{huge});
    QCOMPARE(f.grid()->cell(ColURL, 0).size(), 3 * itemline::fieldLimit + 18);
}

void tst_Clipboard::failedItemWriteIsReported_data() {
    QTest::addColumn<QString>("command");
    // The name of the file that gets replaced by a directory before the command is chosen.
    QTest::addColumn<QString>("directory");
    // The places named in the log, in order. The test also takes their number as the number of
    // error boxes to answer.
    QTest::addColumn<QStringList>("locations");
    QTest::addColumn<QStringList>("titlesAfter");
    // With the backup's place taken the rewrite stops before the category file is touched, which keeps every
    // item; the grid shows the file again.
    QTest::newRow("cut, backup blocked") << "mnuPCut"
                                         << "Alpha.bmk" << QStringList{"gsWriteGrid"} << QStringList{"Apple", "Cherry"};
    QTest::newRow("delete, backup blocked")
        << "mnuPDelete"
        << "Alpha.bmk" << QStringList{"gsWriteGrid"} << QStringList{"Apple", "Cherry"};
    // With the category file itself gone for a directory there is nothing to read back.
    QTest::newRow("cut, category file replaced")
        << "mnuPCut"
        << "Alpha.vtl" << QStringList{"gsWriteGrid", "gsInitItemGrid"} << QStringList();
    QTest::newRow("delete, category file replaced")
        << "mnuPDelete"
        << "Alpha.vtl" << QStringList{"gsWriteGrid", "gsInitItemGrid"} << QStringList();
}

void tst_Clipboard::failedItemWriteIsReported() {
    QFETCH(QString, command);
    QFETCH(QString, directory);
    QFETCH(QStringList, locations);
    QFETCH(QStringList, titlesAfter);
    MainWindowFixture f;
    QVERIFY(startWithOpen(f, QStringLiteral("Alpha")));
    QVERIFY(replaceByDirectory(f, directory));
    // Recorded after the directory is in place, so that the comparison shows only what the command
    // itself did.
    const QMap<QString, QByteArray> before = f.env.folderContents();

    // Delete asks a question first and cut does not, so only delete needs the Yes, ahead of the
    // answers for the error boxes.
    if (command == QStringLiteral("mnuPDelete"))
        f.env.ui.answer(Ui::Answer::Yes);
    // One Ok for each error: a single one when the backup is blocked, two when the category file
    // cannot be written and then cannot be read back.
    for (qsizetype i = 0; i < locations.size(); ++i)
        f.env.ui.answer(Ui::Answer::Ok);
    itemCommand(f, QStringLiteral("Apple"), qPrintable(command));
    QVERIFY(f.env.ui.done());
    QStringList logged;
    // The location stands in a log line from position 20 in a field of 40 characters; trimming
    // removes its padding.
    for (const QString& logLine : f.env.logLines())
        logged.append(logLine.mid(20, 40).trimmed());
    QCOMPARE(logged, locations);
    QCOMPARE(f.env.folderContents(), before);
    QVERIFY(QFileInfo(f.env.path(directory)).isDir());
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - Alpha"));
    // What the grid shows comes from the file, not from the attempted change: Apple is back when
    // the file could be read, and nothing is shown when it could not.
    QCOMPARE(f.titles(), titlesAfter);
}

void tst_Clipboard::sameCategoryPasteIsRefusedAndKeepsTheClipboard() {
    MainWindowFixture f;
    QVERIFY(startWithOpen(f, QStringLiteral("Alpha")));
    QVERIFY(!categoryPasteOffered(f, QStringLiteral("Alpha")));
    f.env.ui.answer(Ui::Answer::Yes);
    categoryCommand(f, QStringLiteral("Alpha"), "mnuCCopy");
    // The refusal is a plain notice, so the box expects Ok and not Yes or No.
    f.env.ui.answer(Ui::Answer::Ok);
    categoryCommand(f, QStringLiteral("Alpha"), "mnuCPaste");
    QCOMPARE(f.env.ui.events,
             QStringList({"box: " + copyQuestion("Alpha"), "beep",
                          "box: You can not paste to the same category from which you are cutting or copying."}));
    QCOMPARE(f.env.ui.boxes.last().icon, Ui::Icon::Information);
    QCOMPARE(f.env.categoryLines(QStringLiteral("Alpha")), QStringList({line("Apple"), line("Cherry")}));

    // The clipboard still holds Alpha: a paste into Beta works.
    f.env.ui.events.clear();
    // The recorded events have just been cleared, so the comparison after this paste sees only
    // what the second one brought.
    f.env.ui.answer(Ui::Answer::Yes);
    categoryCommand(f, QStringLiteral("Beta"), "mnuCPaste");
    QCOMPARE(f.env.ui.events, QStringList({"box: " + copyIntoQuestion("Alpha", "Beta")}));
    // Pasted items go to the end of the target file in the order they had in the source.
    QCOMPARE(f.env.categoryLines(QStringLiteral("Beta")), QStringList({line("Banana"), line("Apple"), line("Cherry")}));
    QCOMPARE(f.env.categoryLines(QStringLiteral("Alpha")), QStringList({line("Apple"), line("Cherry")}));
    // A paste adds to the target without making a backup of it.
    QVERIFY(!QFile::exists(f.env.path(QStringLiteral("Beta.bmk"))));
    // One copy serves one paste.
    QVERIFY(!categoryPasteOffered(f, QStringLiteral("~default")));
}

void tst_Clipboard::refusedPasteEmptiesTheClipboard() {
    MainWindowFixture f;
    QVERIFY(startWithOpen(f, QStringLiteral("Alpha")));
    // Taken before the cut, so the comparison at the end covers the cut as well as the refused
    // paste.
    const QMap<QString, QByteArray> before = f.env.folderContents();
    f.env.ui.answer(Ui::Answer::Yes);
    categoryCommand(f, QStringLiteral("Alpha"), "mnuCCut");
    QVERIFY(categoryPasteOffered(f, QStringLiteral("Beta")));
    f.env.ui.answer(Ui::Answer::No);
    categoryCommand(f, QStringLiteral("Beta"), "mnuCPaste");
    QCOMPARE(f.env.ui.boxTexts(), QStringList({cutQuestion("Alpha"), moveIntoQuestion("Alpha", "Beta")}));
    // Cutting a category only notes it for later: with the paste refused, Alpha still has its
    // items.
    QCOMPARE(f.env.folderContents(), before);
    // A No at the paste drops what was on the clipboard, so Paste is no longer offered.
    QVERIFY(!categoryPasteOffered(f, QStringLiteral("Beta")));
    QCOMPARE(f.titles(), QStringList({"Apple", "Cherry"}));
}

void tst_Clipboard::moveIntoTheOpenCategory() {
    MainWindowFixture f;
    QVERIFY(startWithOpen(f, QStringLiteral("Beta")));
    moveAlphaIntoBeta(f);
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - Beta"));
    // The grid is read again after the paste and sorts by title, while the file keeps the order in
    // which the items were added.
    QCOMPARE(f.titles(), QStringList({"Apple", "Banana", "Cherry"}));
    QCOMPARE(f.env.categoryLines(QStringLiteral("Beta")), QStringList({line("Banana"), line("Apple"), line("Cherry")}));
    QVERIFY(QFile::exists(f.env.path(QStringLiteral("Alpha.vtl"))));
    // The move empties the source but does not delete it, so Alpha stays in the pane as a category
    // without items.
    QCOMPARE(f.env.readFile(QStringLiteral("Alpha.vtl")), QByteArray());
    QVERIFY(f.entryOf(QStringLiteral("Alpha")) >= 0);
    QCOMPARE(f.outline()->listIndex(), f.entryOf(QStringLiteral("Beta")));
    QCOMPARE(f.env.ui.boxTexts(), QStringList({cutQuestion("Alpha"), moveIntoQuestion("Alpha", "Beta")}));
    // A move that went through uses up the clipboard.
    QVERIFY(!categoryPasteOffered(f, QStringLiteral("Beta")));
}

void tst_Clipboard::moveTheOpenCategoryAway() {
    MainWindowFixture f;
    QVERIFY(startWithOpen(f, QStringLiteral("Alpha")));
    moveAlphaIntoBeta(f);
    // The open category is the source here, so the grid has to be refreshed to empty while its
    // caption stays.
    QCOMPARE(f.grid()->rowCount(), 0);
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - Alpha"));
    // The right click for the paste made Beta the current entry; afterwards the current entry is
    // back on the open category.
    QCOMPARE(f.outline()->listIndex(), f.entryOf(QStringLiteral("Alpha")));
    QCOMPARE(f.env.readFile(QStringLiteral("Alpha.vtl")), QByteArray());
    QCOMPARE(f.env.categoryLines(QStringLiteral("Beta")), QStringList({line("Banana"), line("Apple"), line("Cherry")}));
}

void tst_Clipboard::copiedCategoryKeepsBothCopies() {
    MainWindowFixture f;
    QVERIFY(startWithOpen(f, QStringLiteral("Alpha")));
    // Beta is rewritten to hold a Cherry of its own, so the paste brings in an item that is there
    // already.
    f.env.writeCategory(QStringLiteral("Beta"), {line("Banana"), line("Cherry")});
    f.env.ui.answer(Ui::Answer::Yes);
    categoryCommand(f, QStringLiteral("Alpha"), "mnuCCopy");
    f.env.ui.answer(Ui::Answer::Yes);
    categoryCommand(f, QStringLiteral("Beta"), "mnuCPaste");
    // The second Cherry is added and not merged with the first, just as with single items.
    QCOMPARE(f.env.categoryLines(QStringLiteral("Beta")),
             QStringList({line("Banana"), line("Cherry"), line("Apple"), line("Cherry")}));
    QCOMPARE(f.env.categoryLines(QStringLiteral("Alpha")), QStringList({line("Apple"), line("Cherry")}));
    QCOMPARE(f.titles(), QStringList({"Apple", "Cherry"}));

    f.openCategory(QStringLiteral("Beta"));
    // The copy went into a category that was not open, so the items become visible only once Beta
    // is opened.
    QCOMPARE(f.titles(), QStringList({"Apple", "Banana", "Cherry", "Cherry"}));
}

void tst_Clipboard::missingSourceIsReportedAndKept() {
    MainWindowFixture f;
    QVERIFY(startWithOpen(f, QStringLiteral("Beta")));
    f.env.ui.answer(Ui::Answer::Yes);
    categoryCommand(f, QStringLiteral("Alpha"), "mnuCCopy");
    // Alpha's bytes are kept so that the file can be put back later in the test.
    const QByteArray alpha = f.env.readFile(QStringLiteral("Alpha.vtl"));
    // The file is removed between copy and paste. The paste fails because the items are read from
    // the file only at that point, not when the category is copied.
    QVERIFY(QFile::remove(f.env.path(QStringLiteral("Alpha.vtl"))));
    const QMap<QString, QByteArray> before = f.env.folderContents();

    f.env.ui.answer(Ui::Answer::Yes);
    f.env.ui.answer(Ui::Answer::Ok);
    categoryCommand(f, QStringLiteral("Beta"), "mnuCPaste");
    // The first box was the question for the copy, so mid(1) leaves the two that belong to the
    // paste.
    QCOMPARE(f.env.ui.boxTexts().mid(1),
             QStringList({copyIntoQuestion("Alpha", "Beta"), QStringLiteral("Error 53: File not found")}));
    QCOMPARE(f.env.lastLogLocation(), QStringLiteral("frmItemsList.mnuCPaste_Click"));
    // The target is untouched: the missing source is noticed before anything is added to Beta.
    QCOMPARE(f.env.folderContents(), before);
    QCOMPARE(f.titles(), QStringList({"Banana"}));

    // The clipboard keeps the name: once the source is back, the paste goes through.
    QVERIFY(categoryPasteOffered(f, QStringLiteral("Beta")));
    f.env.writeFile(QStringLiteral("Alpha.vtl"), alpha);
    f.env.ui.answer(Ui::Answer::Yes);
    categoryCommand(f, QStringLiteral("Beta"), "mnuCPaste");
    QCOMPARE(f.titles(), QStringList({"Apple", "Banana", "Cherry"}));
}

void tst_Clipboard::failedMoveKeepsTheSourceItems() {
    MainWindowFixture f;
    QVERIFY(startWithOpen(f, QStringLiteral("Alpha")));
    f.env.ui.answer(Ui::Answer::Yes);
    categoryCommand(f, QStringLiteral("Alpha"), "mnuCCut");
    // The target turns into a directory after the cut, so the question at the paste is still asked
    // and only the write fails.
    QVERIFY(replaceByDirectory(f, QStringLiteral("Beta.vtl")));
    const QMap<QString, QByteArray> before = f.env.folderContents();

    f.env.ui.answer(Ui::Answer::Yes);
    f.env.ui.answer(Ui::Answer::Ok);
    categoryCommand(f, QStringLiteral("Beta"), "mnuCPaste");
    QVERIFY(f.env.ui.done());
    QCOMPARE(f.env.ui.boxes.last().icon, Ui::Icon::Exclamation);
    // Only the beginning of the message is checked here, not its number or wording.
    QVERIFY(f.env.ui.boxes.last().text.startsWith(QStringLiteral("Error ")));
    QCOMPARE(f.env.lastLogLocation(), QStringLiteral("frmItemsList.mnuCPaste_Click"));
    QCOMPARE(f.env.folderContents(), before);
    // The source must not be emptied unless the items have reached the target; otherwise a failed
    // move would lose them.
    QCOMPARE(f.env.categoryLines(QStringLiteral("Alpha")), QStringList({line("Apple"), line("Cherry")}));
    QCOMPARE(f.titles(), QStringList({"Apple", "Cherry"}));
    // An error keeps the clipboard, whereas a No empties it, so the move can be tried again with
    // another category.
    QVERIFY(categoryPasteOffered(f, QStringLiteral("~default")));
}

QTEST_MAIN(tst_Clipboard)
#include "tst_clipboard.moc"
