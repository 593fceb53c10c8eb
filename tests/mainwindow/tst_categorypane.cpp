// The category pane (opening, closing, the current entry, its popup menu) and the New, Rename and Delete
// category commands with their name dialog.

#include "emptycurrentdirectory.h"
#include "mainwindowfixture.h"

#include "mainwindow/categoryoutline.h"
#include "mainwindow/itemgrid.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {
// The pane lists each category as two entries, its name and then this text, so the placeholder of
// a category sits at its own entry number plus one. The tests lean on that when they click
// entryOf(...) + 1 and when they count entries.
const QString kPlaceholder = QStringLiteral("_see Item List...");
// The order counts: enabledCommands walks this list, and comparing two QStringLists compares
// positions too, so the expected lists in the test data must name the commands in the same order.
const QStringList kCategoryCommands = {"mnuCNew", "mnuCRename", "mnuCCut", "mnuCCopy", "mnuCPaste", "mnuCDelete"};

// An item line whose dates no clock of the tests would write.
QString line(const QString& title) {
    return QStringLiteral("!%1!,!http://%2.example/!,!2019-05-06 07:08:09!,!2021-02-03 04:05:06!,!about %1!")
        .arg(title, title.toLower());
}

// Alpha (Apple, Cherry) and Beta (Banana) beside ~default, with Alpha open.
bool startWithAlphaOpen(MainWindowFixture& f) {
    // The files are written before start() so that the pane lists them when the window comes up.
    f.env.writeCategory(QStringLiteral("Alpha"), {line("Apple"), line("Cherry")});
    f.env.writeCategory(QStringLiteral("Beta"), {line("Banana")});
    if (!f.start())
        return false;
    // The result is returned instead of checked here, because a QVERIFY in a helper leaves only
    // the helper. Callers wrap the call in their own QVERIFY, which stops the test if Alpha is not
    // open.
    f.showCategory(QStringLiteral("Alpha"));
    return f.grid()->caption() == QStringLiteral("Item List - Alpha");
}

// Hides both menus without asking which one is up, so the same helper serves right clicks in the
// pane and in the grid.
void hideMenus(MainWindowFixture& f) {
    f.control<QMenu>("mnuCat")->hide();
    f.control<QMenu>("mnuPopup")->hide();
}

// The command chosen from the menu that a right click has just popped up.
void choose(MainWindowFixture& f, const char* command) {
    // The menu goes first, since the command is triggered through its action and not by a click
    // that would close the menu. A command that the right click left disabled ignores trigger(),
    // so its missing effect would fail the test.
    hideMenus(f);
    f.action(QLatin1String(command))->trigger();
}

// For entries that have no category name of their own, the placeholder rows above all. The press
// goes to the viewport, whose coordinates entryRect is used in, and a press without a release is
// enough to bring the menu up.
void rightClickEntry(MainWindowFixture& f, int entry) {
    CategoryOutline* pane = f.outline();
    QTest::mousePress(pane->viewport(), Qt::RightButton, {}, pane->entryRect(entry).center());
}

// Reads the state the last right click left behind, so it has to be called after that click and
// before another one.
QStringList enabledCommands(MainWindowFixture& f) {
    QStringList enabled;
    for (const QString& name : kCategoryCommands)
        if (f.action(name)->isEnabled())
            enabled.append(name);
    return enabled;
}

// A negative list index means that no entry is current; that comes back as a null string instead
// of being passed on to entryText.
QString currentName(MainWindowFixture& f) {
    const int entry = f.outline()->listIndex();
    return entry < 0 ? QString() : f.outline()->entryText(entry);
}

// Types a name into the open name dialog and clicks OK.
void typeAndConfirm(QDialog& d, const QString& name) {
    // setText replaces the whole text, so the old name that the rename dialog starts with does not
    // get mixed into the new one.
    d.findChild<QLineEdit*>(QStringLiteral("txtCategory"))->setText(name);
    // click() runs the button's handler before it returns, so the caller can look at once whether
    // the dialog closed or stayed open.
    d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
}
} // namespace

// Every test function starts a window of its own, so none depends on what another left behind.
// Answers to message boxes and steps for the name dialog are queued before the command is chosen,
// because both come up while trigger() is still running and the test gets control back only when
// they are gone. Functions ending in _data supply the rows for the test they are named after.
class tst_CategoryPane : public QObject {
    Q_OBJECT
private slots:
    void paneListsCategoriesInNameOrder();
    void doubleClickOpensOneAndClosesTheOther();
    void clickOnPlaceholderMakesItsCategoryCurrent();
    void rightClickSetsUpTheMenu_data();
    void rightClickSetsUpTheMenu();
    void itemCommandsFollowTheOpenCategoryNotTheCurrentEntry();
    void newCategoryIsAnEmptyFile();
    void renameMovesTheFile_data();
    void renameMovesTheFile();
    void renamedOpenCategoryIsWrittenUnderItsNewName();
    void dialogRefusesNamesAndStaysOpen_data();
    void dialogRefusesNamesAndStaysOpen();
    void dialogClosesOnlyThroughItsButtons();
    void deleteCategory_data();
    void deleteCategory();
    void failedDeleteIsReportedAndChangesNothing();
};

// The order of a Windows listing, whatever order the folder stores its files in; start-up opens the first.
void tst_CategoryPane::paneListsCategoriesInNameOrder() {
    MainWindowFixture f;
    for (const char* name : {"beta", "Alpha", "Zeta", "\u00e4gypten"})
        f.env.writeCategory(QString::fromUtf8(name), {line("Apple")});
    QVERIFY(f.start());
    // The entries are gathered into one list, so a failure reports the first position that differs
    // and a wrong count shows up as well.
    QStringList entries;
    for (int entry = 0; entry < f.outline()->entryCount(); ++entry)
        entries.append(f.outline()->entryText(entry));
    const QStringList expected = {"Alpha", kPlaceholder, "beta",      kPlaceholder, "Zeta",
                                  kPlaceholder, "~default", kPlaceholder, QStringLiteral("\u00e4gypten"), kPlaceholder};
    QCOMPARE(entries, expected);
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - Alpha"));
}

void tst_CategoryPane::doubleClickOpensOneAndClosesTheOther() {
    MainWindowFixture f;
    QVERIFY(startWithAlphaOpen(f));
    CategoryOutline* pane = f.outline();
    // The entry numbers are looked up once and used throughout, which holds because opening and
    // closing a category leaves the list of entries as it is.
    const int alpha = f.entryOf(QStringLiteral("Alpha"));
    const int beta = f.entryOf(QStringLiteral("Beta"));
    QCOMPARE(f.titles(), QStringList({"Apple", "Cherry"}));
    // Picture kind 1 marks the open category and 0 a closed one.
    QCOMPARE(pane->pictureKind(alpha), 1);

    f.openCategory(QStringLiteral("Beta"));
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - Beta"));
    QCOMPARE(f.titles(), QStringList({"Banana"}));
    QCOMPARE(pane->pictureKind(beta), 1);
    QVERIFY(pane->isExpanded(beta));
    // Only one category is open at a time: opening Beta has to take back both the picture and the
    // expansion of Alpha.
    QCOMPARE(pane->pictureKind(alpha), 0);
    QVERIFY(!pane->isExpanded(alpha));
    QCOMPARE(pane->listIndex(), beta);

    // A second double-click closes the open category.
    f.openCategory(QStringLiteral("Beta"));
    // With no category open the caption drops the name and the grid is empty.
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List"));
    QCOMPARE(f.grid()->rowCount(), 0);
    QCOMPARE(pane->pictureKind(beta), 0);
    QVERIFY(!pane->isExpanded(beta));
    // Neither a beep nor a message box came with any of the double-clicks.
    QVERIFY(f.env.ui.events.isEmpty());
}

void tst_CategoryPane::clickOnPlaceholderMakesItsCategoryCurrent() {
    MainWindowFixture f;
    QVERIFY(startWithAlphaOpen(f));
    CategoryOutline* pane = f.outline();
    const int alpha = f.entryOf(QStringLiteral("Alpha"));
    QCOMPARE(pane->entryText(alpha + 1), kPlaceholder);
    // The click lands on the row below Alpha, but the list index must come out as Alpha's own
    // entry, not alpha + 1. Commands that work on the current entry therefore never meet the
    // placeholder as a name.
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, pane->entryRect(alpha + 1).center());
    QCOMPARE(pane->listIndex(), alpha);
    QVERIFY(pane->isExpanded(alpha));
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - Alpha"));
    QCOMPARE(f.grid()->rowCount(), 2);
}

// "below" stands for the free area under the last row and "placeholder" for Alpha's placeholder
// row; any other text in the first column is the name of the category to click.
void tst_CategoryPane::rightClickSetsUpTheMenu_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("clipboardSet");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QString>("current");
    const QStringList allButPaste = {"mnuCNew", "mnuCRename", "mnuCCut", "mnuCCopy", "mnuCDelete"};
    // Alpha is open and current before the right click.
    QTest::newRow("below the last row") << "below" << false << QStringList{"mnuCNew"} << "Alpha";
    // Paste needs a category to paste into, so below the last row it stays disabled even though
    // the clipboard is set.
    QTest::newRow("below the last row, clipboard set") << "below" << true << QStringList{"mnuCNew"} << "Alpha";
    QTest::newRow("placeholder row") << "placeholder" << false << allButPaste << "Alpha";
    QTest::newRow("placeholder row, clipboard set") << "placeholder" << true << kCategoryCommands << "Alpha";
    QTest::newRow("another category") << "Beta" << false << allButPaste << "Beta";
}

void tst_CategoryPane::rightClickSetsUpTheMenu() {
    QFETCH(QString, where);
    QFETCH(bool, clipboardSet);
    QFETCH(QStringList, enabled);
    QFETCH(QString, current);
    MainWindowFixture f;
    QVERIFY(startWithAlphaOpen(f));
    if (clipboardSet) {
        // Copying ~default is what sets the category clipboard. The command asks first, so the Yes
        // has to be waiting before it is triggered.
        f.rightClickCategory(QStringLiteral("~default"));
        f.env.ui.answer(Ui::Answer::Yes);
        choose(f, "mnuCCopy");
    }
    CategoryOutline* pane = f.outline();
    // The right click on ~default made that entry current. This left click goes back to Alpha, so
    // that rows with and without a set clipboard start from the same state.
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {},
                      pane->entryRect(f.entryOf(QStringLiteral("Alpha"))).center());
    QCOMPARE(currentName(f), QStringLiteral("Alpha"));

    if (where == QStringLiteral("below"))
        f.rightClickCategory(QString());
    else if (where == QStringLiteral("placeholder"))
        rightClickEntry(f, f.entryOf(QStringLiteral("Alpha")) + 1);
    else
        f.rightClickCategory(where);
    QVERIFY(f.control<QMenu>("mnuCat")->isVisible());
    QCOMPARE(enabledCommands(f), enabled);
    // A click below the last row leaves the current entry alone; a click on a placeholder or a
    // name moves it to that category.
    QCOMPARE(currentName(f), current);
    // Moving the current entry never opens or closes a category.
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - Alpha"));
    QCOMPARE(f.titles(), QStringList({"Apple", "Cherry"}));
    hideMenus(f);
    QVERIFY(f.env.ui.done());
}

void tst_CategoryPane::itemCommandsFollowTheOpenCategoryNotTheCurrentEntry() {
    MainWindowFixture f;
    QVERIFY(startWithAlphaOpen(f));
    // Beta's bytes are kept to show later that deleting an item while Beta is the current entry
    // did not touch its file.
    const QByteArray beta = f.env.readFile(QStringLiteral("Beta.vtl"));
    // From here on the two differ: Beta is the current entry, while Alpha is still the open
    // category whose items fill the grid.
    f.rightClickCategory(QStringLiteral("Beta"));
    QCOMPARE(currentName(f), QStringLiteral("Beta"));
    hideMenus(f);

    // Row 0 is Apple, an item of Alpha. If the command went by the current entry, it would write
    // to Beta.vtl instead.
    f.rightClickRow(0);
    f.env.ui.answer(Ui::Answer::Yes);
    choose(f, "mnuPDelete");
    QCOMPARE(f.env.ui.boxTexts(), QStringList({"Are you sure you want to delete the item entitled, 'Apple'?"}));
    QCOMPARE(f.env.categoryLines(QStringLiteral("Alpha")), QStringList({line("Cherry")}));
    QCOMPARE(f.env.readFile(QStringLiteral("Beta.vtl")), beta);
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - Alpha"));
    QCOMPARE(f.titles(), QStringList({"Cherry"}));
}

void tst_CategoryPane::newCategoryIsAnEmptyFile() {
    MainWindowFixture f;
    QVERIFY(startWithAlphaOpen(f));
    f.rightClickCategory(QString());
    // A check that fails inside the step leaves only the lambda, and a step that never runs checks
    // nothing. The flag makes sure that the dialog came up at all.
    bool stepRan = false;
    f.env.ui.onModal([&](QDialog& d) {
        stepRan = true;
        QCOMPARE(d.objectName(), QStringLiteral("frmCategory"));
        QCOMPARE(d.windowTitle(), QStringLiteral("New Category"));
        QCOMPARE(d.findChild<QLineEdit*>(QStringLiteral("txtCategory"))->text(), QString());
        typeAndConfirm(d, QStringLiteral("Gamma"));
        // A name that is accepted closes the dialog within the click on OK.
        QVERIFY(!d.isVisible());
    });
    choose(f, "mnuCNew");
    QVERIFY(stepRan);
    QVERIFY(QFile::exists(f.env.path(QStringLiteral("Gamma.vtl"))));
    // A category without items is a file of zero bytes, with no header or blank line.
    QCOMPARE(f.env.readFile(QStringLiteral("Gamma.vtl")), QByteArray());
    QVERIFY(f.entryOf(QStringLiteral("Gamma")) >= 0);
    // The rebuilt pane shows every entry collapsed; the grid keeps the open category.
    for (int entry = 0; entry < f.outline()->entryCount(); ++entry)
        QVERIFY(!f.outline()->isExpanded(entry));
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - Alpha"));
    QCOMPARE(f.titles(), QStringList({"Apple", "Cherry"}));
    QVERIFY(f.env.ui.events.isEmpty());
}

void tst_CategoryPane::renameMovesTheFile_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // No row renames Alpha, the open category, so the test can expect the grid to stay as it was
    // in each of them.
    QTest::newRow("another category") << "Beta"
                                      << "Delta";
    QTest::newRow("~default") << "~default"
                              << "Home";
    // Blanks at the front are part of the name: "  Beta" is a different file from "Beta" and must
    // not be trimmed back to it.
    QTest::newRow("leading blanks") << "Beta"
                                    << "  Beta";
    // A colon is refused only as the first character; further in it is taken as it stands.
    QTest::newRow("colon inside") << "Beta"
                                  << "a:b";
}

void tst_CategoryPane::renameMovesTheFile() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    // Declared before the fixture, so it is in place when the program starts and is destroyed
    // after it. A file written under a relative name would land there, which stillEmpty() would
    // show.
    EmptyCurrentDirectory startedFrom;
    MainWindowFixture f;
    QVERIFY(startWithAlphaOpen(f));
    // The backup is planted by hand to see what a rename does to it.
    f.env.writeFile(from + ".bmk", "old backup\r\n");
    const QByteArray bytes = f.env.readFile(from + ".vtl");
    // Guards the comparison after the rename, which would prove little if the file had been empty
    // from the start.
    QVERIFY(!bytes.isEmpty());

    f.rightClickCategory(from);
    f.env.ui.onModal([&](QDialog& d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Rename Category"));
        QCOMPARE(d.findChild<QLineEdit*>(QStringLiteral("txtCategory"))->text(), from);
        typeAndConfirm(d, to);
    });
    choose(f, "mnuCRename");
    // The old file has to be gone and the new one has to hold the same bytes, which makes this a
    // move and not a rewrite of the items.
    QVERIFY(!QFile::exists(f.env.path(from + ".vtl")));
    QCOMPARE(f.env.readFile(to + ".vtl"), bytes);
    // The backup keeps its old name.
    QCOMPARE(f.env.readFile(from + ".bmk"), QByteArray("old backup\r\n"));
    QVERIFY(!QFile::exists(f.env.path(to + ".bmk")));
    // entryOf gives -1 for a name the pane does not list.
    QCOMPARE(f.entryOf(from), -1);
    QVERIFY(f.entryOf(to) >= 0);
    QVERIFY(startedFrom.stillEmpty());
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - Alpha"));
    QCOMPARE(f.titles(), QStringList({"Apple", "Cherry"}));
    QVERIFY(f.env.ui.events.isEmpty());
}

void tst_CategoryPane::renamedOpenCategoryIsWrittenUnderItsNewName() {
    MainWindowFixture f;
    QVERIFY(startWithAlphaOpen(f));
    // Renamed from its placeholder row, which stands for the category.
    rightClickEntry(f, f.entryOf(QStringLiteral("Alpha")) + 1);
    f.env.ui.onModal([&](QDialog& d) {
        // The dialog must offer the category's name, although the row that was clicked reads as
        // the placeholder.
        QCOMPARE(d.findChild<QLineEdit*>(QStringLiteral("txtCategory"))->text(), QStringLiteral("Alpha"));
        typeAndConfirm(d, QStringLiteral("Omega"));
    });
    choose(f, "mnuCRename");
    // The open category stays open and its caption takes on the new name.
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - Omega"));
    QCOMPARE(f.titles(), QStringList({"Apple", "Cherry"}));

    // Row 1 is Cherry. Deleting it makes the program write the open category, which shows the file
    // name it now works with: Omega.vtl must change, and Alpha.vtl must not come back.
    f.rightClickRow(1);
    f.env.ui.answer(Ui::Answer::Yes);
    choose(f, "mnuPDelete");
    QCOMPARE(f.env.categoryLines(QStringLiteral("Omega")), QStringList({line("Apple")}));
    QVERIFY(!QFile::exists(f.env.path(QStringLiteral("Alpha.vtl"))));
    QCOMPARE(f.titles(), QStringList({"Apple"}));

    // Opening it again under its new name reads the new file.
    f.openCategory(QStringLiteral("Omega"));
    // The double-click loads Omega instead of closing it, although the grid was showing that
    // category already.
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - Omega"));
    QCOMPARE(f.titles(), QStringList({"Apple"}));
}

void tst_CategoryPane::dialogRefusesNamesAndStaysOpen_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // One message serves all the names that the program's own test turns down.
    const QString badName = QStringLiteral("Error 52: A category name can not be empty, \".\" or \"..\", begin with "
                                           "\":\", nor hold \"/\", \"\\\" or control characters.");
    // Nine names, each tried with New and with Rename, give 18 rows. The last two show that a
    // leading colon is enough for a refusal, whatever follows it.
    const struct {
        const char* tag;
        QString name;
    } badNames[] = {{"empty", ""},           {"dot", "."},
                    {"dot dot", ".."},       {"slash", "a/b"},
                    {"backslash", "a\\b"},   {"control character", QStringLiteral("a\tb")},
                    {"escape", "\x1b"},      {"colon first", ":gone"},
                    {"colon dot dot", ":.."}};
    for (const auto& bad : badNames) {
        QTest::newRow(qPrintable(QStringLiteral("new, ") + bad.tag)) << "mnuCNew" << bad.name << badName;
        QTest::newRow(qPrintable(QStringLiteral("rename, ") + bad.tag)) << "mnuCRename" << bad.name << badName;
    }
    // A name that passes the program's own test but that the file system refuses gets the file system's word.
    const QString tooLong(300, QLatin1Char('x'));
    QTest::newRow("new, too long for a file name") << "mnuCNew" << tooLong << "Error 52: Bad file name or number";
    QTest::newRow("rename, too long for a file name") << "mnuCRename" << tooLong << "Error 52: Bad file name or number";
    QTest::newRow("new, existing name") << "mnuCNew"
                                        << "Beta"
                                        << "Error 58: The category Beta already exists.";
    QTest::newRow("rename onto an existing name") << "mnuCRename"
                                                  << "Beta"
                                                  << "Error 58: The category Beta already exists.";
    // ~default is taken without the test having written it, because it is there beside Alpha and
    // Beta after every start.
    QTest::newRow("rename onto ~default") << "mnuCRename"
                                          << "~default"
                                          << "Error 58: The category ~default already exists.";
}

void tst_CategoryPane::dialogRefusesNamesAndStaysOpen() {
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    EmptyCurrentDirectory startedFrom;
    MainWindowFixture f;
    QVERIFY(startWithAlphaOpen(f));
    // The whole folder is recorded, names and bytes, so a file left over from a refused attempt
    // would show up as well as a changed one.
    const QMap<QString, QByteArray> before = f.env.folderContents();

    // Rename works on Alpha, the open category.
    f.rightClickCategory(command == QStringLiteral("mnuCNew") ? QString() : QStringLiteral("Alpha"));
    // Answers the error box, which comes up inside the click on OK while the dialog is still open.
    f.env.ui.answer(Ui::Answer::Ok);
    // Whether the dialog stayed open can be seen only within the step; once choose() returns it
    // has been cancelled.
    bool stayedOpen = false;
    f.env.ui.onModal([&](QDialog& d) {
        typeAndConfirm(d, typed);
        stayedOpen = d.isVisible();
        // The refused text is still in the field, ready to be corrected.
        QCOMPARE(d.findChild<QLineEdit*>(QStringLiteral("txtCategory"))->text(), typed);
        // A refusal leaves the modal dialog running, so the step has to cancel it before the
        // command can return.
        d.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        QVERIFY(!d.isVisible());
    });
    // The text made by qPrintable lives until the end of this statement, so the pointer stays
    // valid for the whole call.
    choose(f, qPrintable(command));
    QVERIFY(stayedOpen);
    // The beep comes before the box, and nothing else may be reported.
    QCOMPARE(f.env.ui.events, QStringList({"beep", "box: " + message}));
    QCOMPARE(f.env.ui.boxes.first().icon, Ui::Icon::Exclamation);
    QCOMPARE(f.env.logLines().size(), 1);
    QCOMPARE(f.env.lastLogLocation(), QStringLiteral("frmCategory.cmdOK_click"));
    QCOMPARE(f.env.folderContents(), before);
    QVERIFY(startedFrom.stillEmpty());
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - Alpha"));
    QCOMPARE(f.titles(), QStringList({"Apple", "Cherry"}));
    // Three categories with two entries each: no row was added or lost.
    QCOMPARE(f.outline()->entryCount(), 6);
}

void tst_CategoryPane::dialogClosesOnlyThroughItsButtons() {
    MainWindowFixture f;
    QVERIFY(startWithAlphaOpen(f));
    f.rightClickCategory(QString());
    f.env.ui.onModal([&](QDialog& d) {
        // At 15 twips to the pixel, 3015 / 15 = 201 and 675 / 15 = 45.
        QCOMPARE(d.size(), QSize(201, 45)); // 3015 by 675 twips
        QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("txtCategory"));
        // The field leaves the same margin on both sides: 4 + 193 + 4 = 201, the width of the
        // dialog.
        QCOMPARE(name->geometry(), QRect(4, 4, 193, 19));
        QCOMPARE(d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->text(), QStringLiteral("OK"));
        QCOMPARE(d.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->text(), QStringLiteral("Cancel"));
        name->setText(QStringLiteral("Gamma"));
        // A plain QDialog closes on Escape and presses its default button on Return or Enter. Each
        // key is sent to the field and then to the dialog itself, so that neither way leads to a
        // close.
        for (const auto key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(name, key);
            QVERIFY(d.isVisible());
            QTest::keyClick(&d, key);
            QVERIFY(d.isVisible());
        }
        d.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    });
    choose(f, "mnuCNew");
    // Cancel drops the typed name: no file and no entry for Gamma.
    QVERIFY(!QFile::exists(f.env.path(QStringLiteral("Gamma.vtl"))));
    QCOMPARE(f.entryOf(QStringLiteral("Gamma")), -1);
    QVERIFY(f.env.ui.events.isEmpty());
}

void tst_CategoryPane::deleteCategory_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("yes");
    QTest::newRow("another category") << "Beta" << true;
    QTest::newRow("the open category") << "Alpha" << true;
    QTest::newRow("~default") << "~default" << true;
    QTest::newRow("answered No") << "Alpha" << false;
}

void tst_CategoryPane::deleteCategory() {
    QFETCH(QString, name);
    QFETCH(bool, yes);
    MainWindowFixture f;
    QVERIFY(startWithAlphaOpen(f));
    f.env.writeFile(name + ".bmk", "backup\r\n");
    const QMap<QString, QByteArray> before = f.env.folderContents();

    f.rightClickCategory(name);
    // The answers are used in the order they are queued: first the one to the question, then Ok
    // for the notice that follows a Yes. After a No there is no second box, so nothing more is
    // queued.
    f.env.ui.answer(yes ? Ui::Answer::Yes : Ui::Answer::No);
    if (yes)
        f.env.ui.answer(Ui::Answer::Ok);
    choose(f, "mnuCDelete");
    const QString question = "Deleting the category " + name +
                             " will also delete all of the items within that category.  Do you wish to continue?";
    QCOMPARE(f.env.ui.boxes.first().buttons, Ui::Buttons::YesNo);
    QCOMPARE(f.env.ui.boxes.first().icon, Ui::Icon::Question);
    QCOMPARE(f.env.ui.boxes.first().title, QStringLiteral("Vantorel 1.0a"));
    if (!yes) {
        // The question comes without a beep, and after a No it is the only event.
        QCOMPARE(f.env.ui.events, QStringList({"box: " + question}));
        QCOMPARE(f.env.folderContents(), before);
        QVERIFY(f.entryOf(name) >= 0);
        QCOMPARE(f.titles(), QStringList({"Apple", "Cherry"}));
        return;
    }
    QCOMPARE(f.env.ui.events, QStringList({"box: " + question, "beep", "box: " + name + " deleted."}));
    QCOMPARE(f.env.ui.boxes.last().icon, Ui::Icon::Information);
    QVERIFY(!QFile::exists(f.env.path(name + ".vtl")));
    QCOMPARE(f.env.readFile(name + ".bmk"), QByteArray("backup\r\n"));
    // The expected folder is the earlier one less a single file, so the backup and the other
    // categories have to be there unchanged.
    QMap<QString, QByteArray> expected = before;
    expected.remove(name + ".vtl");
    QCOMPARE(f.env.folderContents(), expected);
    QCOMPARE(f.entryOf(name), -1);
    // Two of the three categories are left, at two entries each.
    QCOMPARE(f.outline()->entryCount(), 4);
    QVERIFY(!f.outline()->entryText(0).isEmpty());
    // Even entries must be names and odd ones placeholders. A delete that removed only one row of
    // a pair would break this pattern.
    for (int entry = 0; entry < 4; ++entry)
        QCOMPARE(f.outline()->entryText(entry) == kPlaceholder, entry % 2 == 1);
    // Deleting the open category closes it; deleting another one leaves the grid alone.
    if (name == QStringLiteral("Alpha")) {
        QCOMPARE(f.grid()->caption(), QStringLiteral("Item List"));
        QCOMPARE(f.grid()->rowCount(), 0);
    } else {
        QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - Alpha"));
        QCOMPARE(f.titles(), QStringList({"Apple", "Cherry"}));
    }
}

void tst_CategoryPane::failedDeleteIsReportedAndChangesNothing() {
    MainWindowFixture f;
    QVERIFY(startWithAlphaOpen(f));
    // The file disappears behind the program's back while the pane still lists Beta, so the delete
    // gets as far as the file system and fails there.
    QVERIFY(QFile::remove(f.env.path(QStringLiteral("Beta.vtl"))));
    const QMap<QString, QByteArray> before = f.env.folderContents();

    f.rightClickCategory(QStringLiteral("Beta"));
    // Yes is for the question and Ok for the error box, which takes the place of the "deleted"
    // notice.
    f.env.ui.answer(Ui::Answer::Yes);
    f.env.ui.answer(Ui::Answer::Ok);
    choose(f, "mnuCDelete");
    QCOMPARE(f.env.ui.boxes.size(), 2);
    QCOMPARE(f.env.ui.boxes.last().text, QStringLiteral("Error 53: File not found"));
    QCOMPARE(f.env.lastLogLocation(), QStringLiteral("frmItemsList.mnuCDelete_Click"));
    QVERIFY(!f.env.ui.boxTexts().contains(QStringLiteral("Beta deleted.")));
    QCOMPARE(f.env.folderContents(), before);
    // After a failed delete the entry stays, even though its file is gone.
    QVERIFY(f.entryOf(QStringLiteral("Beta")) >= 0);
    QCOMPARE(f.outline()->entryCount(), 6);
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - Alpha"));
    QCOMPARE(f.titles(), QStringList({"Apple", "Cherry"}));
}

QTEST_MAIN(tst_CategoryPane)
#include "tst_categorypane.moc"
