// The item list: the four sorts, the incremental search, Top and Bottom, and the item menu.

#include "mainwindowfixture.h"

#include "mainwindow/itemgrid.h"
#include "store/itemline.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {
using Order = std::array<int, ColumnCount>;

// Three fruits whose fields order differently under each sort.
const QStringList kFruit = {
    QStringLiteral("!cherry!,!http://a.example/!,!2026-01-03 00:00:00!,!2026-01-01 00:00:00!,!red, small!"),
    QStringLiteral("!apple!,!http://c.example/!,!2026-01-02 00:00:00!,!2026-01-03 00:00:00!,!green!"),
    QStringLiteral("!Banana!,!http://b.example/!,!2026-01-01 00:00:00!,!2026-01-02 00:00:00!,!yellow, long!"),
};
} // namespace

// Drives the main window's item list by the object names of its controls and reads the outcome
// back from the grid, the category file or the recorded message boxes. Every test builds its own
// MainWindowFixture and writes its category before starting the window. A slot ending in _data
// fills a table, and Qt Test then runs the slot of the same name once for each row of it. Most
// tests begin with startWithFruit(), after which the list reads by title: apple in row 0, Banana
// in row 1, cherry in row 2. The row numbers they expect rest on that order.
class tst_ItemList : public QObject {
    Q_OBJECT
private slots:
    void sortsByEachOption_data();
    void sortsByEachOption();
    void equalTitlesOrderByTheFollowingFields();
    void emptyGridStillSetsDisplayOrder();
    void sortEmptiesTheSearchBox();
    void searchLandsOnTheFirstRowNotBelowTheText();
    void searchWithWholeTextSelectedStartsAfresh();
    void deleteKeyChangesNothing();
    void topAndBottom();
    void itemMenuEnablesByWhatIsUnderThePointer_data();
    void itemMenuEnablesByWhatIsUnderThePointer();
    void itemMenuNeedsAnOpenCategory();
    void itemMenuOpensOverEveryPartOfTheGrid_data();
    void itemMenuOpensOverEveryPartOfTheGrid();

private:
    static void startWithFruit(MainWindowFixture& f);
    static void type(MainWindowFixture& f, const QString& text);
};

// The category is written before start(), so that it exists when the window comes up. The caption
// check makes sure that Fruit is the open category before a test goes on to click or type.
void tst_ItemList::startWithFruit(MainWindowFixture& f) {
    f.env.writeCategory(QStringLiteral("Fruit"), kFruit);
    QVERIFY(f.start());
    f.showCategory(QStringLiteral("Fruit"));
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - Fruit"));
}

// Sends one key event per character, so typing "ban" passes through "b" and "ba" on the way.
// Setting the text directly would bypass the key handling that these tests are after.
void tst_ItemList::type(MainWindowFixture& f, const QString& text) {
    QTest::keyClicks(f.control<QLineEdit>(QStringLiteral("txtSearch")), text);
}

// The expected titles follow from kFruit. By address a, b, c belong to cherry, Banana, apple; by
// date entered the 1st, 2nd and 3rd belong to Banana, apple, cherry; by date modified to cherry,
// Banana, apple. Title order ignores case, or Banana would come before apple. In the display order
// the chosen column moves to the front and the other four keep their usual sequence.
void tst_ItemList::sortsByEachOption_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<Order>("displayOrder");
    QTest::newRow("title") << "optTitle" << QStringList{"apple", "Banana", "cherry"}
                           << Order{ColTitle, ColURL, ColDateEntered, ColDateModified, ColDescription};
    QTest::newRow("url") << "optURL" << QStringList{"cherry", "Banana", "apple"}
                         << Order{ColURL, ColTitle, ColDateEntered, ColDateModified, ColDescription};
    QTest::newRow("date entered") << "optDateEnt" << QStringList{"Banana", "apple", "cherry"}
                                  << Order{ColDateEntered, ColTitle, ColURL, ColDateModified, ColDescription};
    QTest::newRow("date modified") << "optDateMod" << QStringList{"cherry", "Banana", "apple"}
                                   << Order{ColDateModified, ColTitle, ColURL, ColDateEntered, ColDescription};
}

void tst_ItemList::sortsByEachOption() {
    QFETCH(QString, option);
    QFETCH(QStringList, titles);
    QFETCH(Order, displayOrder);
    MainWindowFixture f;
    startWithFruit(f);
    f.control<QRadioButton>(option)->click();
    QCOMPARE(f.titles(), titles);
    QCOMPARE(f.grid()->displayOrder(), displayOrder);
    // Every cell comes back whole, commas included.
    QStringList lines;
    // Rows are formatted back into file lines and looked up by content, because their sequence
    // depends on the sort. A field put in the wrong column, or cut at the comma in "red, small",
    // would leave a line of kFruit unfound.
    for (int row = 0; row < f.grid()->rowCount(); ++row)
        lines.append(itemline::format(f.grid()->row(row)));
    for (const QString& line : kFruit)
        QVERIFY2(lines.contains(line), qPrintable(line));
    // Choosing it again sorts again, to the same order; the file is never touched by a sort.
    f.control<QRadioButton>(option)->click();
    QCOMPARE(f.titles(), titles);
    // The file must still read cherry, apple, Banana. None of the four sorts gives that sequence,
    // so writing the sorted rows back would show up here.
    QCOMPARE(f.env.categoryLines(QStringLiteral("Fruit")), kFruit);
    // Back to Title, the columns read in their own order again.
    f.control<QRadioButton>(QStringLiteral("optTitle"))->click();
    QCOMPARE(f.grid()->displayOrder(), Order({ColTitle, ColURL, ColDateEntered, ColDateModified, ColDescription}));
}

// No option is clicked, so this is the order the window starts with. All titles are equal and the
// address decides first, putting u2 last. Among the three u1 rows, date entered puts d2 after both
// d1 rows. Those two also share m1, which leaves the description to put a before b. The lines are
// written in nearly the reverse order, so an unsorted list cannot pass.
void tst_ItemList::equalTitlesOrderByTheFollowingFields() {
    MainWindowFixture f;
    f.env.writeCategory(QStringLiteral("Same"),
                        {QStringLiteral("!t!,!u2!,!d1!,!m1!,!a!"), QStringLiteral("!t!,!u1!,!d2!,!m1!,!a!"),
                         QStringLiteral("!t!,!u1!,!d1!,!m1!,!b!"), QStringLiteral("!t!,!u1!,!d1!,!m1!,!a!")});
    QVERIFY(f.start());
    // The first category in name order: start-up has opened it.
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - Same"));
    QStringList lines;
    for (int row = 0; row < f.grid()->rowCount(); ++row)
        lines.append(itemline::format(f.grid()->row(row)));
    // The parentheses around the braces matter: the preprocessor splits macro arguments at commas
    // that only braces enclose.
    QCOMPARE(lines, QStringList({"!t!,!u1!,!d1!,!m1!,!a!", "!t!,!u1!,!d1!,!m1!,!b!", "!t!,!u1!,!d2!,!m1!,!a!",
                                 "!t!,!u2!,!d1!,!m1!,!a!"}));
}

// The display order has to follow the chosen option even when there are no rows to sort. Choosing
// date modified puts that column first and adds no row.
void tst_ItemList::emptyGridStillSetsDisplayOrder() {
    MainWindowFixture f;
    f.env.writeCategory(QStringLiteral("Empty"), {});
    QVERIFY(f.start());
    f.openCategory(QStringLiteral("Empty"));
    QCOMPARE(f.grid()->rowCount(), 0);
    f.control<QRadioButton>(QStringLiteral("optDateMod"))->click();
    QCOMPARE(f.grid()->rowCount(), 0);
    QCOMPARE(f.grid()->displayOrder(), Order({ColDateModified, ColTitle, ColURL, ColDateEntered, ColDescription}));
}

void tst_ItemList::sortEmptiesTheSearchBox() {
    MainWindowFixture f;
    startWithFruit(f);
    // The box needs some text before the sort, or finding it empty afterwards would prove nothing.
    type(f, QStringLiteral("ch"));
    f.control<QRadioButton>(QStringLiteral("optURL"))->click();
    QCOMPARE(f.control<QLineEdit>(QStringLiteral("txtSearch"))->text(), QString());
}

// With apple, Banana, cherry in rows 0 to 2, a search goes to the first title that does not sort
// below the typed text, ignoring case. It need not be a title that begins with that text.
void tst_ItemList::searchLandsOnTheFirstRowNotBelowTheText() {
    MainWindowFixture f;
    startWithFruit(f);
    ItemGrid* grid = f.grid();
    type(f, QStringLiteral("b"));
    // apple sorts below "b" and Banana does not, so row 1 is the first that qualifies.
    QCOMPARE(grid->currentRow(), 1);
    // "ba" stays on Banana; with n the scan starts there, so it can only move down.
    type(f, QStringLiteral("a"));
    QCOMPARE(grid->currentRow(), 1);
    type(f, QStringLiteral("n"));
    QCOMPARE(grid->currentRow(), 1);
    // At the fourth letter Banana has a, which is below z, so "banz" passes it and lands on
    // cherry. Further z's change nothing, since cherry sorts above any text that begins with b.
    type(f, QStringLiteral("z"));
    QCOMPARE(grid->currentRow(), 2);
    // Nothing at or after "BANZQ": the current row stays.
    type(f, QStringLiteral("zzz"));
    QCOMPARE(grid->currentRow(), 2);
    // Backspace searches from the top for the text less its last character.
    auto* search = f.control<QLineEdit>(QStringLiteral("txtSearch"));
    search->setText(QStringLiteral("c"));
    // The cursor goes to the end with nothing selected, so that Backspace removes the one letter
    // and leaves the box empty.
    search->end(false);
    grid->setCurrentRow(0);
    QTest::keyClick(search, Qt::Key_Backspace);
    QCOMPARE(search->text(), QString());
    // No title sorts below an empty text, so a search from the top ends on row 0.
    QCOMPARE(grid->currentRow(), 0);
}

void tst_ItemList::searchWithWholeTextSelectedStartsAfresh() {
    MainWindowFixture f;
    f.env.writeCategory(QStringLiteral("Words"),
                        {QStringLiteral("!alpha!,!u!,!d!,!m!,!!"), QStringLiteral("!mango!,!u!,!d!,!m!,!!"),
                         QStringLiteral("!zulu!,!u!,!d!,!m!,!!")});
    QVERIFY(f.start());
    // The first category in name order: start-up has opened it.
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - Words"));
    auto* search = f.control<QLineEdit>(QStringLiteral("txtSearch"));
    type(f, QStringLiteral("z"));
    QCOMPARE(f.grid()->currentRow(), 2);
    // With everything selected, the next key replaces the whole text. The search then has to go
    // back up from zulu in row 2 to mango in row 1, which a scan starting at the current row could
    // not do.
    search->selectAll();
    type(f, QStringLiteral("m"));
    QCOMPARE(search->text(), QStringLiteral("m"));
    QCOMPARE(f.grid()->currentRow(), 1);
    // Only part of the text selected: the key edits the box but moves nothing.
    search->setText(QStringLiteral("zu"));
    // Selects only the z of "zu", so typing a turns the text into "au". A search from the top for
    // that would stop at mango, row 1; staying on row 2 shows that none took place.
    search->setSelection(0, 1);
    f.grid()->setCurrentRow(2);
    type(f, QStringLiteral("a"));
    QCOMPARE(f.grid()->currentRow(), 2);
}

void tst_ItemList::deleteKeyChangesNothing() {
    MainWindowFixture f;
    startWithFruit(f);
    auto* search = f.control<QLineEdit>(QStringLiteral("txtSearch"));
    type(f, QStringLiteral("ban"));
    // The cursor is moved in front of the b so that Delete has a character to remove. At the end
    // of the text the key would have no effect in any line edit.
    search->home(false);
    QTest::keyClick(search, Qt::Key_Delete);
    QCOMPARE(search->text(), QStringLiteral("ban"));
}

void tst_ItemList::topAndBottom() {
    MainWindowFixture f;
    startWithFruit(f);
    // Bottom comes first, so that Top has to move the current row from 2 back to 0.
    f.control<QPushButton>(QStringLiteral("cmdBottom"))->click();
    QCOMPARE(f.grid()->currentRow(), 2);
    f.control<QPushButton>(QStringLiteral("cmdTop"))->click();
    QCOMPARE(f.grid()->currentRow(), 0);
}

// A row of -1 stands for a right click below the last row.
void tst_ItemList::itemMenuEnablesByWhatIsUnderThePointer_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("withClipboard");
    QTest::newRow("over a row") << 1 << false;
    QTest::newRow("below the rows") << -1 << false;
    QTest::newRow("below the rows, item on the clipboard") << -1 << true;
}

void tst_ItemList::itemMenuEnablesByWhatIsUnderThePointer() {
    QFETCH(int, row);
    QFETCH(bool, withClipboard);
    MainWindowFixture f;
    startWithFruit(f);
    auto* menu = f.control<QMenu>(QStringLiteral("mnuPopup"));
    // Copying through the menu itself fills the clipboard. The menu is hidden again at once, or
    // the later visibility check would pass on this first opening.
    if (withClipboard) {
        f.rightClickRow(0);
        menu->hide();
        f.action(QStringLiteral("mnuPCopy"))->trigger();
    }
    // Starts from a row other than the one clicked, so that finding row 1 current shows the click
    // moved it.
    f.grid()->setCurrentRow(2);
    f.rightClickRow(row);
    QVERIFY(menu->isVisible());
    menu->hide();
    const bool overRow = row >= 0;
    if (overRow)
        QCOMPARE(f.grid()->currentRow(), row);
    // These five act on the item under the pointer and are enabled only over a row. The three in
    // the next loop need no item and stay enabled in every case.
    for (const char* name : {"mnuPProp", "mnuPDelete", "mnuPLoad", "mnuPCut", "mnuPCopy"})
        QVERIFY2(f.action(QLatin1String(name))->isEnabled() == overRow, name);
    for (const char* name : {"mnuPNew", "mnuPImport", "mnuPBook"})
        QVERIFY2(f.action(QLatin1String(name))->isEnabled(), name);
    // Paste depends on the clipboard alone: below the rows it is disabled without a copied item
    // and enabled with one.
    QCOMPARE(f.action(QStringLiteral("mnuPPaste"))->isEnabled(), withClipboard);
}

void tst_ItemList::itemMenuNeedsAnOpenCategory() {
    MainWindowFixture f;
    startWithFruit(f);
    f.openCategory(QStringLiteral("Fruit")); // a second double-click closes it
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List"));
    // The answer is queued ahead of the click, because the message box comes up while the click is
    // being handled.
    f.env.ui.answer(Ui::Answer::Ok);
    f.rightClickRow(-1);
    QVERIFY(!f.control<QMenu>(QStringLiteral("mnuPopup"))->isVisible());
    QCOMPARE(f.env.ui.events,
             QStringList({"beep", "box: You must open a category in order to utilize the menu function."}));
    QVERIFY(f.env.logLines().last().contains(QStringLiteral("frmItemsList.grdItems_MouseDown")));
}

namespace {
// A point of the grid (its own coordinates) on one of its parts, or on the window's surface just past its edge.
QPoint pointOfGrid(ItemGrid* grid, const QString& part) {
    QTableView* view = grid->view();
    // mapTo() needs the grid to be an ancestor of the widget, which holds for the parts passed in
    // here.
    const auto centreOf = [grid](QWidget* widget) { return widget->mapTo(grid, widget->rect().center()); };
    if (part == QStringLiteral("caption"))
        return centreOf(grid->findChild<QLabel*>(QStringLiteral("grdItemsCaption")));
    if (part == QStringLiteral("headings"))
        return centreOf(view->horizontalHeader()->viewport());
    // Two pixels into the first row's heading. rowViewportPosition() gives the row's top as
    // scrolled, so the point follows the row.
    if (part == QStringLiteral("row strip"))
        return view->verticalHeader()->viewport()->mapTo(grid, QPoint(2, view->rowViewportPosition(0) + 2));
    // One pixel inside the view's frame, where the row and column headings meet.
    if (part == QStringLiteral("corner"))
        return view->mapTo(grid, QPoint(view->frameWidth() + 1, view->frameWidth() + 1));
    if (part == QStringLiteral("line under the caption"))
        return QPoint(grid->width() / 2, view->geometry().top());
    // Pixels run from 0 to width() - 1, so x = width() is the first one outside: a grid 300 wide
    // ends at 299. Any part not named above ends up here.
    return QPoint(grid->width(), grid->height() / 2); // the window's surface on the grid's right edge
}

// A right click delivered to whatever widget lies under the point, as a real click would be.
void rightClickAt(QWidget* window, ItemGrid* grid, const QPoint& point) {
    const QPoint inWindow = grid->mapTo(window, point);
    // childAt() returns the innermost visible child at the point, or null where only the window's
    // own surface lies. The press then goes to the window itself.
    QWidget* target = window->childAt(inWindow);
    if (!target)
        target = window;
    QTest::mousePress(target, Qt::RightButton, {}, target->mapFrom(window, inWindow));
}
} // namespace

void tst_ItemList::itemMenuOpensOverEveryPartOfTheGrid_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("categoryOpen");
    // Six parts, each with the category open and closed, make twelve rows. The suffix keeps their
    // names distinct.
    for (const char* part :
         {"caption", "headings", "row strip", "corner", "line under the caption", "window surface at the edge"}) {
        QTest::newRow(part) << QString::fromLatin1(part) << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, no category open").arg(QLatin1String(part))))
            << QString::fromLatin1(part) << false;
    }
}

void tst_ItemList::itemMenuOpensOverEveryPartOfTheGrid() {
    QFETCH(QString, part);
    QFETCH(bool, categoryOpen);
    MainWindowFixture f;
    startWithFruit(f);
    if (!categoryOpen)
        f.openCategory(QStringLiteral("Fruit")); // a second double-click closes it
    auto* menu = f.control<QMenu>(QStringLiteral("mnuPopup"));
    // A row is current but not under the pointer. The row commands must still be disabled below,
    // so being current is not enough to enable them.
    f.grid()->setCurrentRow(1);
    if (!categoryOpen)
        f.env.ui.answer(Ui::Answer::Ok);
    rightClickAt(f.window.get(), f.grid(), pointOfGrid(f.grid(), part));
    QCOMPARE(menu->isVisible(), categoryOpen);
    menu->hide();
    if (!categoryOpen) {
        QCOMPARE(f.env.ui.events,
                 QStringList({"beep", "box: You must open a category in order to utilize the menu function."}));
        return;
    }
    QVERIFY(f.env.ui.events.isEmpty());
    // Paste is in this list because nothing has been copied in this test.
    for (const char* name : {"mnuPProp", "mnuPDelete", "mnuPLoad", "mnuPCut", "mnuPCopy", "mnuPPaste"})
        QVERIFY2(!f.action(QLatin1String(name))->isEnabled(), name);
    for (const char* name : {"mnuPNew", "mnuPImport", "mnuPBook"})
        QVERIFY2(f.action(QLatin1String(name))->isEnabled(), name);
}

QTEST_MAIN(tst_ItemList)
#include "tst_itemlist.moc"
