// The help window: the first page of each topic, paging to the last page and back, every page fitting its window,
// the window standing next to its opener, and the main window's help button and help labels.

#include "mainwindowfixture.h"
#include "namedcontrol.h"
#include "scriptedui.h"

#include "help/frmhelp.h"
#include "support/globals.h"
#include "support/twips.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>

namespace {
// The colour expected behind Label1 on the topics' pages, with one exception in the data, the
// Categories page, which is white.
const QColor kLightYellow(255, 255, 192);

// A window with one opener button at a place of its own, inside a panel as the main window's help button is.
struct OpenerWindow {
    // The window owns the panel and the panel owns the button, so both raw pointers die with the
    // window and must not be deleted. A place of the opener on the screen is the sum of window
    // corner, panel place and opener place.
    QWidget window;
    QWidget* panel;
    QPushButton* opener;

    // The children are made before the window is shown, so they appear with it. The wait makes
    // sure the window is really up before a test measures from it. A failed wait is only recorded:
    // qFail does not leave the constructor or stop the test.
    OpenerWindow(const QPoint& windowCorner, const QRect& panelPlace, const QRect& openerPlace) {
        window.resize(620, 420);
        window.move(windowCorner);
        panel = new QWidget(&window);
        panel->setGeometry(panelPlace);
        opener = new QPushButton(panel);
        opener->setGeometry(openerPlace);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            QTest::qFail("the opener's window did not show", __FILE__, __LINE__);
    }
};

QPushButton* prev(QWidget& help) {
    return namedControl<QPushButton>(help, QStringLiteral("cmdPrev"));
}
QPushButton* next(QWidget& help) {
    return namedControl<QPushButton>(help, QStringLiteral("cmdNext"));
}
QLabel* text(QWidget& help) {
    return namedControl<QLabel>(help, QStringLiteral("Label1"));
}
// Reads the colour from the label's palette, not from painted pixels, so it also works on a help
// window that was never shown.
QColor background(QWidget& help) {
    return text(help)->palette().color(QPalette::Window);
}
} // namespace

// Tests of the help window, each run once per row of the slot with the same name and _data, where
// there is one. The global gnHelpTopic is the state they share: a test that makes a frmHelp itself
// sets it first, while the main window tests leave that to the opener they click and so check the
// whole way from click to page.
class tst_FrmHelp : public QObject {
    Q_OBJECT
private slots:
    void opensOnFirstPage_data();
    void opensOnFirstPage();
    void pagesToTheLastAndBack_data();
    void pagesToTheLastAndBack();
    void everyPageFitsItsWindow_data();
    void everyPageFitsItsWindow();
    void standsNextToItsOpener_data();
    void standsNextToItsOpener();
    void mainWindowOpenersShowTheirTopics_data();
    void mainWindowOpenersShowTheirTopics();
    void openedAgainStartsOnPageOneBesideTheMovedWindow();
};

// Sizes and tops are in twips, 15 to the pixel, so the item list's 7920 by 1605 is 528 by 107
// pixels. A buttonTop of 0 marks a topic of one page, whose paging buttons must be hidden.
void tst_FrmHelp::opensOnFirstPage_data() {
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("twipsSize");
    QTest::addColumn<int>("buttonTop");
    QTest::newRow("item list") << 1000 << "Vantorel Help - Item List Window (Page 1)" << QSize(7920, 1605) << 1230;
    QTest::newRow("support") << 1200 << "Vantorel - Product Support" << QSize(5595, 1740) << 0;
    QTest::newRow("properties") << 2000 << "Vantorel Help - Properties Window" << QSize(3885, 540) << 0;
    QTest::newRow("setup") << 3000 << "Vantorel Help - System Setup Window (Page 1)" << QSize(7920, 1855) << 1480;
    QTest::newRow("requirements") << 4000 << "Vantorel Help - System Requirements and General Info (Page 1)"
                                  << QSize(7920, 1855) << 1480;
}

void tst_FrmHelp::opensOnFirstPage() {
    QFETCH(int, topic);
    QFETCH(QString, caption);
    QFETCH(QSize, twipsSize);
    QFETCH(int, buttonTop);
    // The topic has to be set before the window is made, since caption, size and text are checked
    // straight after construction, with no call to show().
    gnHelpTopic = topic;
    frmHelp help(nullptr);
    QCOMPARE(help.windowTitle(), caption);
    QCOMPARE(help.size(), twips::size(twipsSize.width(), twipsSize.height()));
    QVERIFY(!text(help)->text().isEmpty());
    QCOMPARE(background(help), kLightYellow);
    // isHidden() is asked instead of isVisible() because the window is never shown: isVisible()
    // would be false for every child, while isHidden() is true only for a button hidden on
    // purpose.
    QCOMPARE(prev(help)->isHidden(), buttonTop == 0);
    QCOMPARE(next(help)->isHidden(), buttonTop == 0);
    if (buttonTop > 0) {
        // In twips as well: for the item list, 120 and 1230 put Prev at 8, 82 in pixels. Next ends
        // at 7000 + 735 = 7735, inside the width of 7920.
        QCOMPARE(prev(help)->geometry(), twips::rect(120, buttonTop, 735, 255));
        QCOMPARE(next(help)->geometry(), twips::rect(7000, buttonTop, 735, 255));
        QVERIFY(!prev(help)->isEnabled());
        QVERIFY(next(help)->isEnabled());
    }
}

// The length of the captions list is also the number of pages the test expects, so captions and
// backgrounds need one entry per page, in page order. Topics of a single page have no row here.
void tst_FrmHelp::pagesToTheLastAndBack_data() {
    QTest::addColumn<int>("topic");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<QColor>>("backgrounds");
    const QString itemList = QStringLiteral("Vantorel Help - Item List Window (Page %1)");
    const QString setup = QStringLiteral("Vantorel Help - System Setup Window (Page %1)");
    const QString requirements = QStringLiteral("Vantorel Help - System Requirements and General Info (Page %1)");
    // The third page breaks the pattern of the first two: it has a caption of its own and a white
    // background, so this row also proves that both are set anew on each page.
    QTest::newRow("item list") << 1000
                               << QStringList{itemList.arg(1), itemList.arg(2),
                                              QStringLiteral("Vantorel Help - Categories (Page 3)")}
                               << QList<QColor>{kLightYellow, kLightYellow, Qt::white};
    QTest::newRow("setup") << 3000 << QStringList{setup.arg(1), setup.arg(2), setup.arg(3)}
                           << QList<QColor>{kLightYellow, kLightYellow, kLightYellow};
    QTest::newRow("requirements") << 4000 << QStringList{requirements.arg(1), requirements.arg(2)}
                                  << QList<QColor>{kLightYellow, kLightYellow};
}

void tst_FrmHelp::pagesToTheLastAndBack() {
    QFETCH(int, topic);
    QFETCH(QStringList, captions);
    QFETCH(QList<QColor>, backgrounds);
    gnHelpTopic = topic;
    OpenerWindow opener(QPoint(40, 300), QRect(0, 0, 100, 100), QRect(10, 10, 20, 20));
    frmHelp help(opener.opener);
    help.show();
    // Taken after show() and compared on every page: paging must leave the window where it first
    // stood.
    const QPoint place = help.pos();
    QStringList texts;
    const int last = static_cast<int>(captions.size());
    // Pages count from 1 and the lists from 0. On page 3 of 3 it expects captions[2], Prev enabled
    // and Next disabled. A failed check leaves only this lambda; the failure is recorded and the
    // walk goes on.
    auto expectPage = [&](int page) {
        QCOMPARE(help.windowTitle(), captions[page - 1]);
        QCOMPARE(background(help), backgrounds[page - 1]);
        QCOMPARE(prev(help)->isEnabled(), page > 1);
        QCOMPARE(next(help)->isEnabled(), page < last);
        QCOMPARE(help.pos(), place);
    };
    // Next is clicked after the last page too: with three pages there are three clicks, the third
    // on a disabled button. The texts are kept for the way back.
    for (int page = 1; page <= last; ++page) {
        expectPage(page);
        texts.append(text(help)->text());
        QTest::mouseClick(next(help), Qt::LeftButton);
    }
    // A click on a disabled Next does nothing, so the last page stays.
    expectPage(last);
    // The click comes before the check here, so the walk back starts at last - 1: with three pages
    // it checks 2, then 1. Each text must equal the one seen on the way forward.
    for (int page = last - 1; page >= 1; --page) {
        QTest::mouseClick(prev(help), Qt::LeftButton);
        expectPage(page);
        QCOMPARE(text(help)->text(), texts[page - 1]);
    }
    // A set drops duplicates, so its size equals the page count only if no two pages show the same
    // text.
    QCOMPARE(QSet<QString>(texts.begin(), texts.end()).size(), last);
}

void tst_FrmHelp::everyPageFitsItsWindow_data() {
    QTest::addColumn<int>("topic");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("face");
    // Pairs of topic and page count. The counts add up to 10, and with two faces that makes 20
    // rows. A topic that gains a page needs its count raised here, or the new page goes
    // unmeasured.
    const std::pair<int, int> pagesOfTopics[] = {{1000, 3}, {1200, 1}, {2000, 1}, {3000, 3}, {4000, 2}};
    // The design face, and a wider one that stands in where no Arial-metric face is installed.
    for (const char* face : {"", "DejaVu Sans"})
        for (const auto& [topic, pages] : pagesOfTopics)
            for (int page = 1; page <= pages; ++page)
                QTest::addRow("%d page %d %s", topic, page, face) << topic << page << QString::fromLatin1(face);
}

void tst_FrmHelp::everyPageFitsItsWindow() {
    QFETCH(int, topic);
    QFETCH(int, page);
    QFETCH(QString, face);
    gnHelpTopic = topic;
    frmHelp help(nullptr);
    // An empty face leaves the window's font alone. Otherwise the constructor has already filled
    // the first page in the old font, so msDispHelp is called again once the new one is set,
    // before the window is shown and measured.
    if (!face.isEmpty()) {
        QFont font = help.font();
        font.setFamilies({face});
        help.setFont(font);
        help.msDispHelp();
    }
    help.show();
    // Page n is reached by n - 1 clicks, so page 1 needs none and single-page topics never touch
    // their hidden buttons.
    for (int turn = 1; turn < page; ++turn)
        next(help)->click();
    QLabel* label = text(help);
    QVERIFY(help.rect().contains(label->geometry()));
    // heightForWidth gives the height the text needs when wrapped at the label's present width. If
    // that is more than the label's height, the last lines would be cut off, and the message gives
    // both numbers.
    QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
             qPrintable(QStringLiteral("text needs %1 pixels of %2")
                            .arg(label->heightForWidth(label->width()))
                            .arg(label->height())));
    // The buttons and the caption are laid out for the design face alone, as in every window of the program.
    if (!face.isEmpty())
        return;
    // Hidden buttons have no place to check. A visible one must lie inside the window, clear of
    // the text, with its own text more than 4 pixels narrower than the button.
    for (QPushButton* button : {prev(help), next(help)}) {
        if (button->isHidden())
            continue;
        QVERIFY(help.rect().contains(button->geometry()));
        QVERIFY(!button->geometry().intersects(label->geometry()));
        QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) < button->width() - 4);
    }
    // The caption fits across the window in the program's own font (the title bar's may differ a little).
    QVERIFY(help.fontMetrics().horizontalAdvance(help.windowTitle()) < help.width() - 40);
}

// Expected places are in pixels and refer to the help window's outer frame, which adds 6 to the
// width and 25 to the height of the page. The item list's 528 by 107 thus becomes 534 by 132.
void tst_FrmHelp::standsNextToItsOpener_data() {
    QTest::addColumn<int>("topic");
    QTest::addColumn<QPoint>("windowCorner");
    QTest::addColumn<QPoint>("expected");
    QTest::addColumn<int>("outerWidth");
    // The opener's window stands at the corner; its opener at (30, 40) in a panel at (0, 360), 25 wide: the help
    // window's bottom reaches 250 (or 300) twips below the opener's top and its left follows the topic's rule.
    const int openerTop = 360 + 40;
    // Left is 100 + 30 + 25 = 155, the opener's right edge. Top is 50 + 400 - 132 + 17 = 335,
    // where 17 is 250 twips rounded to pixels.
    QTest::newRow("item list: right of the opener")
        << 1000 << QPoint(100, 50) << QPoint(100 + 30 + 25, 50 + openerTop - 132 + 17) << 534;
    // Here the left edge is 20 pixels, or 300 twips, inside the opener instead of at its right
    // edge: 100 + 30 + 20 = 150.
    QTest::newRow("support: 300 twips into the opener")
        << 1200 << QPoint(100, 50) << QPoint(100 + 30 + 20, 50 + openerTop - 141 + 17) << 379;
    // This topic and the next use the larger drop of 300 twips, so 20 pixels are added instead of
    // 17: 80 + 400 - 61 + 20 = 439.
    QTest::newRow("properties: right of the opener, 300 twips")
        << 2000 << QPoint(60, 80) << QPoint(60 + 30 + 25, 80 + openerTop - 61 + 20) << 265;
    QTest::newRow("setup") << 3000 << QPoint(60, 80) << QPoint(60 + 30 + 25, 80 + openerTop - 149 + 20) << 534;
    // The left edge is counted from the window's corner, not the opener's, so the opener's 30 does
    // not enter: 100 + 20 = 120.
    QTest::newRow("requirements: 300 twips into the window")
        << 4000 << QPoint(100, 50) << QPoint(100 + 20, 50 + openerTop - 149 + 17) << 534;
}

void tst_FrmHelp::standsNextToItsOpener() {
    QFETCH(int, topic);
    QFETCH(QPoint, windowCorner);
    QFETCH(QPoint, expected);
    QFETCH(int, outerWidth);
    OpenerWindow opener(windowCorner, QRect(0, 360, 600, 60), QRect(30, 40, 25, 25));
    // All expected places are counted from this corner, so a desktop that puts the window
    // elsewhere is reported here and not as a wrong place of the help window.
    QCOMPARE(opener.window.frameGeometry().topLeft(), windowCorner);
    gnHelpTopic = topic;
    frmHelp help(opener.opener);
    help.show();
    QCOMPARE(help.pos(), expected);

    // Near the screen's edge the help window is moved just enough to stay on the screen.
    const QRect screen = opener.window.screen()->availableGeometry();
    // With the opener's window this far right, even the narrowest help window, 265 wide, would run
    // past the edge. A second help window is made because the place is worked out for a new
    // window.
    opener.window.move(screen.right() - 100, windowCorner.y());
    frmHelp nearEdge(opener.opener);
    nearEdge.show();
    // QRect::right() is the last column inside, so the edge is right() + 1. On a screen 1920 wide,
    // a window of 534 must start at 1386. Only x gives way; the height beside the opener stays.
    QCOMPARE(nearEdge.pos().x(), screen.right() + 1 - outerWidth);
    QCOMPARE(nearEdge.pos().y(), expected.y());
}

void tst_FrmHelp::mainWindowOpenersShowTheirTopics_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("caption");
    QTest::newRow("help button") << "cmdHelp" << 1000 << "Vantorel Help - Item List Window (Page 1)";
    QTest::newRow("Product Support") << "Label4" << 1200 << "Vantorel - Product Support";
    QTest::newRow("System Requirements") << "Label5" << 4000
                                         << "Vantorel Help - System Requirements and General Info (Page 1)";
}

void tst_FrmHelp::mainWindowOpenersShowTheirTopics() {
    QFETCH(QString, opener);
    QFETCH(int, topic);
    QFETCH(QString, caption);
    MainWindowFixture f;
    QVERIFY(f.start());
    QString shown;
    bool modal = false;
    // Set before the click, because the dialog opens and closes within it. The callback copies
    // what it sees into locals, as the dialog is to be judged after the click has returned.
    f.env.ui.onModal([&](QDialog& help) {
        shown = help.windowTitle();
        modal = help.parentWidget() == f.window.get();
    });
    // A simulated mouse click serves the button and the two labels alike; a QLabel has no click()
    // to call.
    QTest::mouseClick(f.control(opener), Qt::LeftButton);
    QVERIFY(f.env.ui.done());
    QCOMPARE(gnHelpTopic, topic);
    QCOMPARE(shown, caption);
    QVERIFY(modal);
}

void tst_FrmHelp::openedAgainStartsOnPageOneBesideTheMovedWindow() {
    MainWindowFixture f;
    QVERIFY(f.start());
    QPoint firstPlace;
    // The first showing is left on page 3, so the second can only start on page 1 if the page is
    // not carried over.
    f.env.ui.onModal([&](QDialog& help) {
        firstPlace = help.pos();
        next(help)->click();
        next(help)->click();
        QCOMPARE(help.windowTitle(), QStringLiteral("Vantorel Help - Categories (Page 3)"));
    });
    f.control<QAbstractButton>(QStringLiteral("cmdHelp"))->click();

    // Moves the main window between the two showings. The help window must shift by exactly the
    // same offset, which shows that its place is worked out from the opener each time and not
    // remembered.
    f.window->move(f.window->pos() + QPoint(-30, -40));
    QPoint secondPlace;
    f.env.ui.onModal([&](QDialog& help) {
        secondPlace = help.pos();
        QCOMPARE(help.windowTitle(), QStringLiteral("Vantorel Help - Item List Window (Page 1)"));
        QVERIFY(!prev(help)->isEnabled());
    });
    f.control<QAbstractButton>(QStringLiteral("cmdHelp"))->click();
    QVERIFY(f.env.ui.done());
    QCOMPARE(secondPlace - firstPlace, QPoint(-30, -40));
}

QTEST_MAIN(tst_FrmHelp)
#include "tst_frmhelp.moc"
