// The main window from the keyboard: the Menu key and Shift+F10 open the item and category menus over the current
// row or category, Delete runs the menus' Delete, Enter on a row loads it, and Tab walks the window top left to
// bottom right.

#include "mainwindowfixture.h"

#include "mainwindow/categoryoutline.h"
#include "mainwindow/itemgrid.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {
// The titles are already in alphabetical order, so grid row n shows kFruit[n]. The delete test
// relies on this when it drops kFruit[1] for row 1.
const QStringList kFruit = {QStringLiteral("!Apple!,!http://a.example/!,!d!,!m!,!!"),
                            QStringLiteral("!Banana!,!http://b.example/!,!d!,!m!,!!"),
                            QStringLiteral("!Cherry!,!http://c.example/!,!d!,!m!,!!")};

// Fruit is left open beside an empty category, Trees, which the category tests select or delete.
// The result is returned so that each caller can wrap it in QVERIFY and stop its own test; a
// QVERIFY in here would return from this helper only.
bool startWithFruitOpen(MainWindowFixture& f) {
    f.env.writeCategory(QStringLiteral("Fruit"), kFruit);
    f.env.writeCategory(QStringLiteral("Trees"), {});
    if (!f.start())
        return false;
    f.showCategory(QStringLiteral("Fruit"));
    return f.grid()->caption() == QStringLiteral("Item List - Fruit");
}
} // namespace

// Keys are sent to the widget that would hold the focus: the table inside the grid, or the
// category outline. Each test sets the current row or entry first, since that takes the place of
// the pointer position in deciding what a key acts on.
class tst_Keyboard : public QObject {
    Q_OBJECT
private slots:
    void menuKeyOpensTheItemMenu_data();
    void menuKeyOpensTheItemMenu();
    void menuKeyOpensTheCategoryMenu_data();
    void menuKeyOpensTheCategoryMenu();
    void deleteKeyOnARowAsksAndDeletes_data();
    void deleteKeyOnARowAsksAndDeletes();
    void deleteKeyOnACategoryAsksAndDeletes();
    void enterOnARowLoadsItAsADoubleClickDoes();
    void tabFollowsTheWindow();
};

void tst_Keyboard::menuKeyOpensTheItemMenu_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("row"); // the current row, -1 for none
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << Qt::KeyboardModifiers() << 1;
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 2;
    QTest::newRow("no current row") << int(Qt::Key_Menu) << Qt::KeyboardModifiers() << -1;
}

// The menu opens even with no current row, because a category is open, but then Delete and
// Properties are disabled. The key must leave the current row as it was, -1 included.
void tst_Keyboard::menuKeyOpensTheItemMenu() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, row);
    MainWindowFixture f;
    QVERIFY(startWithFruitOpen(f));
    f.grid()->setCurrentRow(row);
    QTest::keyClick(f.grid()->view(), Qt::Key(key), modifiers);
    QVERIFY(f.control<QMenu>(QStringLiteral("mnuPopup"))->isVisible());
    QCOMPARE(f.grid()->currentRow(), row);
    // Over a row the row's commands are offered, as by a right click on it.
    QCOMPARE(f.action(QStringLiteral("mnuPDelete"))->isEnabled(), row >= 0);
    QCOMPARE(f.action(QStringLiteral("mnuPProp"))->isEnabled(), row >= 0);
}

void tst_Keyboard::menuKeyOpensTheCategoryMenu_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << Qt::KeyboardModifiers();
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

void tst_Keyboard::menuKeyOpensTheCategoryMenu() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    MainWindowFixture f;
    QVERIFY(startWithFruitOpen(f));
    const int trees = f.entryOf(QStringLiteral("Trees"));
    // Selects Trees without opening it. The menu must act on the selected entry while the grid
    // goes on showing Fruit.
    f.outline()->setListIndex(trees);
    QTest::keyClick(f.outline(), Qt::Key(key), modifiers);
    QVERIFY(f.control<QMenu>(QStringLiteral("mnuCat"))->isVisible());
    QCOMPARE(f.outline()->listIndex(), trees);
    QVERIFY(f.action(QStringLiteral("mnuCDelete"))->isEnabled());
    QVERIFY(f.action(QStringLiteral("mnuCRename"))->isEnabled());
    // The open category stays open.
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - Fruit"));
}

void tst_Keyboard::deleteKeyOnARowAsksAndDeletes_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void tst_Keyboard::deleteKeyOnARowAsksAndDeletes() {
    QFETCH(bool, yes);
    MainWindowFixture f;
    QVERIFY(startWithFruitOpen(f));
    f.grid()->setCurrentRow(1);
    // The reply is queued before the key is sent, since the question is asked while the key is
    // being handled.
    f.env.ui.answer(yes ? Ui::Answer::Yes : Ui::Answer::No);
    QTest::keyClick(f.grid()->view(), Qt::Key_Delete);
    QCOMPARE(f.env.ui.events,
             QStringList({"beep", "box: Are you sure you want to delete the item entitled, 'Banana'?"}));
    // After Yes, Apple and Cherry remain; after No, all three do. The file and the grid are both
    // checked, so a deletion that reached only one of them would fail.
    const QStringList left = yes ? QStringList{kFruit[0], kFruit[2]} : kFruit;
    QCOMPARE(f.env.categoryLines(QStringLiteral("Fruit")), left);
    QCOMPARE(f.grid()->rowCount(), left.size());
}

void tst_Keyboard::deleteKeyOnACategoryAsksAndDeletes() {
    MainWindowFixture f;
    QVERIFY(startWithFruitOpen(f));
    f.outline()->setListIndex(f.entryOf(QStringLiteral("Trees")));
    // Two boxes appear in turn, and the answers are queued in the same sequence: Yes to the
    // question, then Ok to the notice that Trees is deleted.
    f.env.ui.answer(Ui::Answer::Yes);
    f.env.ui.answer(Ui::Answer::Ok);
    QTest::keyClick(f.outline(), Qt::Key_Delete);
    QCOMPARE(f.env.ui.boxTexts(), QStringList({"Deleting the category Trees will also delete all of the items within "
                                               "that category.  Do you wish to continue?",
                                               "Trees deleted."}));
    // The category has to go from disk as well as from the outline, where entryOf() gives -1 for a
    // name it does not find.
    QVERIFY(!QFile::exists(f.env.path(QStringLiteral("Trees.vtl"))));
    QCOMPARE(f.entryOf(QStringLiteral("Trees")), -1);
}

void tst_Keyboard::enterOnARowLoadsItAsADoubleClickDoes() {
    MainWindowFixture f;
    QVERIFY(startWithFruitOpen(f));
    // The spy counts the grid's doubleClicked signal, which Enter is expected to emit just as the
    // mouse does.
    QSignalSpy loads(f.grid(), &ItemGrid::doubleClicked);
    QTest::keyClick(f.grid()->view(), Qt::Key_Return);
    QCOMPARE(loads.count(), 0); // no current row, nothing to load
    f.grid()->setCurrentRow(0);
    // With no default browser set, loading says so, as a double-click does.
    f.env.ui.answer(Ui::Answer::Ok);
    f.env.ui.answer(Ui::Answer::Ok);
    // Key_Return is the main key and Key_Enter the one on the keypad. Both must load the row,
    // hence two signals, two queued answers and two boxes.
    QTest::keyClick(f.grid()->view(), Qt::Key_Return);
    QTest::keyClick(f.grid()->view(), Qt::Key_Enter);
    QCOMPARE(loads.count(), 2);
    const QString noDefault = QStringLiteral("System Error -- No default browser.  Please contact tech support.");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(f.env.ui.boxTexts(), (QStringList{noDefault, noDefault}));
}

void tst_Keyboard::tabFollowsTheWindow() {
    MainWindowFixture f;
    QVERIFY(startWithFruitOpen(f));
    f.window->activateWindow();
    // Only an active window has a focus widget, so the walk waits for activation before setting
    // its starting point.
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    f.control(QStringLiteral("optTitle"))->setFocus();
    QStringList order;
    // The ten expected stops end on the eleventh pass, when the focus is back on the first name.
    // The limit of 16 ends the loop if the focus never returns there.
    for (int step = 0; step < 16; ++step) {
        QWidget* focus = QApplication::focusWidget();
        // The focus may sit on an unnamed inner widget, which is counted under its nearest named
        // ancestor.
        while (focus && focus->objectName().isEmpty())
            focus = focus->parentWidget();
        QVERIFY(focus);
        if (!order.isEmpty() && focus->objectName() == order.first())
            break;
        order.append(focus->objectName());
        // Tab goes to the widget that really has the focus, not to the named ancestor found above.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Of the sort options only optTitle is listed, as Qt gives an exclusive group of radio buttons
    // a single tab stop, the checked one.
    QCOMPARE(order, QStringList({"optTitle", "txtSearch", "cmdTop", "cmdBottom", "olFolders", "grdItems", "cmdHelp",
                                 "cmdUnload", "cmdSetup", "cmdExit"}));
}

QTEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"
