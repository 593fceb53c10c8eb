// The item properties dialog: opening in both modes, its controls, the keys it refuses, saving a new item and an
// edited row, the cleaning of what is stored, the Date Modified stamp, and cancelling with and without changes.

#include "mainwindowfixture.h"
#include "namedcontrol.h"

#include "mainwindow/itemgrid.h"
#include "store/itemline.h"
#include "support/globals.h"
#include "support/twips.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <sys/resource.h>

namespace {
// Alpha's own two dates, and the defaults of line(). They differ from each other and from kNow, so
// a compare of a stored line shows which date was kept and which was stamped anew.
const QString kEntered = QStringLiteral("2020-01-02 03:04:05");
const QString kModified = QStringLiteral("2020-02-03 04:05:06");
// What the tests expect as the stamp of a save, unless they set the environment's clock to another
// time.
const QString kNow = QStringLiteral("2026-03-04 05:06:07");
const QString kBothNeeded = QStringLiteral("Both a title and a URL must be entered.");
const QString kNotSaved = QStringLiteral("Item not saved.  Do you wish to save this item?");

// The description is the third argument but the last field of the line: line("A", "u", "d") gives
// title A, URL u, kEntered, kModified, then d. A new item is expected as line(..., kNow, kNow), an
// edited one as line(..., kEntered, kNow).
QString line(const QString& title, const QString& url, const QString& description, const QString& entered = kEntered,
             const QString& modified = kModified) {
    return itemline::format({title, url, entered, modified, description});
}

// Alpha comes first whichever way the list is sorted: by title, by URL, by either date. A function, not a global
// built before the item line's own constants are.
QStringList workLines() {
    return {line(QStringLiteral("Alpha"), QStringLiteral("http://a.example/"), QStringLiteral("about a")),
            line(QStringLiteral("Beta"), QStringLiteral("http://b.example/"), QStringLiteral("about b"),
                 QStringLiteral("2021-01-02 03:04:05"), QStringLiteral("2021-02-03 04:05:06"))};
}

template <typename T = QWidget> T* in(QDialog& dialog, const char* name) {
    return namedControl<T>(dialog, QLatin1String(name));
}

QLineEdit* title(QDialog& d) {
    return in<QLineEdit>(d, "txtTitle");
}
QLineEdit* url(QDialog& d) {
    return in<QLineEdit>(d, "txtURL");
}
QPlainTextEdit* desc(QDialog& d) {
    return in<QPlainTextEdit>(d, "txtDesc");
}
// QAbstractButton covers the push buttons and also cmdHelp, which is a tool button. The slots run
// inside click(), so any box they put up needs its answer queued before the call.
void click(QDialog& d, const char* button) {
    in<QAbstractButton>(d, button)->click();
}

// The main window with the category Work open under the policy that refuses duplicates without a word.
struct Props {
    MainWindowFixture f;
    // The bytes of Work.vtl once the category is open. A test that expects nothing to be saved
    // compares the whole file with them, which also catches a line rewritten with other dates.
    QByteArray before;

    explicit Props(int sortOption = 0) {
        // Written before start(), so that the category is already there when start-up looks for
        // one to open.
        f.env.writeCategory(QStringLiteral("Work"), workLines());
        if (!f.start(sortOption))
            QTest::qFail("start-up failed", __FILE__, __LINE__);
        // Start-up opens the first category in name order; a double-click on an open one would close it.
        if (f.window->openCategory() != QStringLiteral("Work"))
            f.openCategory(QStringLiteral("Work"));
        // A global, so each Props sets it again. The refused duplicate in
        // newItemBoxesEmptyOnlyWhenAdded depends on it: with this value no box comes up.
        gnDuplicates = 0;
        before = workBytes();
    }
    QByteArray workBytes() const { return f.env.readFile(QStringLiteral("Work.vtl")); }
    QStringList fileLines() const { return f.env.categoryLines(QStringLiteral("Work")); }

    // Opens the dialog in the mode: 1 a new item, 2 the row under a right click; step works it.
    void open(int mode, const std::function<void(QDialog&)>& step, int row = 0) {
        // Set by the handler, so that a dialog that never opens fails the test instead of passing
        // with none of its checks made. A failed check inside step returns from step only; the
        // code after open() still runs.
        bool ran = false;
        f.env.ui.onModal([&](QDialog& d) {
            ran = true;
            step(d);
        });
        // The right click settles which row is edited. The popup is hidden and its entry triggered
        // directly, so no open menu stands in the way of the dialog.
        if (mode == 2) {
            f.rightClickRow(row);
            f.control<QMenu>(QStringLiteral("mnuPopup"))->hide();
            f.action(QStringLiteral("mnuPProp"))->trigger();
        } else {
            f.action(QStringLiteral("mnuPNew"))->trigger();
        }
        QVERIFY(ran);
        QVERIFY(f.env.ui.done());
    }
};
} // namespace

// Every test builds its own Props, hence its own main window and Work file, so no test needs what
// another has stored. A function with a _data twin runs once for each row of that table.
class tst_FrmProperties : public QObject {
    Q_OBJECT
private slots:
    void opensFromTheMode_data();
    void opensFromTheMode();
    void controlsStandWhereTheDialogPutsThem_data();
    void controlsStandWhereTheDialogPutsThem();
    void tabOrderAndHelp();
    void typedKeysRefusedOrReplaced_data();
    void typedKeysRefusedOrReplaced();
    void enterSavesExceptInTheDescription();
    void emptyTitleOrURLRefused_data();
    void emptyTitleOrURLRefused();
    void storedTextsCannotBreakTheLine_data();
    void storedTextsCannotBreakTheLine();
    void newItemBoxesEmptyOnlyWhenAdded_data();
    void newItemBoxesEmptyOnlyWhenAdded();
    void newItemOnAFullDiskIsAddedOnceWhenRetried();
    void dateModifiedStamp_data();
    void dateModifiedStamp();
    void longTextsKeptWhole();
    void cancelAfterChangeAsks_data();
    void cancelAfterChangeAsks();
};

// The row matters in mode 2 only; mode 1 starts from empty boxes whatever is selected. The second
// row is edited here because a dialog that took the first one regardless would show Alpha.
void tst_FrmProperties::opensFromTheMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("new") << 1 << 0 << "New Item" << QStringList{"", "", ""};
    QTest::newRow("edit second row") << 2 << 1 << "Editing Item" << QStringList{"Beta", "http://b.example/", "about b"};
}

void tst_FrmProperties::opensFromTheMode() {
    QFETCH(int, mode);
    QFETCH(int, row);
    QFETCH(QString, caption);
    QFETCH(QStringList, texts);
    Props p;
    p.open(
        mode,
        [&](QDialog& d) {
            QCOMPARE(d.objectName(), QStringLiteral("frmProperties"));
            QCOMPARE(d.windowTitle(), caption);
            // A twip is 1/1440 inch, so at 96 dots per inch 6615 by 3135 twips are 441 by 209
            // pixels.
            QCOMPARE(d.size(), twips::size(6615, 3135));
            // Equal limits mean that the user cannot resize the dialog.
            QCOMPARE(d.minimumSize(), d.maximumSize());
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            // One pixel of slack for the rounding of halves: on a screen 1920 wide, a dialog of
            // 441 leaves 1479, and half of that is 739 or 740.
            QVERIFY(qAbs(d.x() - (screen.width() - d.width()) / 2) <= 1);
            QVERIFY(qAbs(d.y() - (screen.height() - d.height()) / 2) <= 1);
            QCOMPARE(title(d)->text(), texts[0]);
            QCOMPARE(url(d)->text(), texts[1]);
            QCOMPARE(desc(d)->toPlainText(), texts[2]);
            // Filling the boxes is no change of the user's: Cancel closes without a question.
            click(d, "cmdCancel");
            QVERIFY(!d.isVisible());
        },
        row);
    QVERIFY(p.f.env.ui.events.isEmpty());
    QCOMPARE(p.workBytes(), p.before);
}

// The rectangles are x, y, width and height in twips, not pixels. An index of -1 marks a control
// whose name is its own; the two labels share the name Label1 and are told apart by 0 and 1. The
// empty caption is compared for cmdHelp, a button without text, but not for the text boxes.
void tst_FrmProperties::controlsStandWhereTheDialogPutsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("twipsRect");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Label1(0)") << "Label1" << 0 << QRect(120, 210, 615, 285) << "Title:";
    QTest::newRow("txtTitle") << "txtTitle" << -1 << QRect(840, 210, 5535, 285) << "";
    QTest::newRow("Label1(1)") << "Label1" << 1 << QRect(120, 600, 615, 285) << "URL:";
    QTest::newRow("txtURL") << "txtURL" << -1 << QRect(840, 600, 5535, 285) << "";
    QTest::newRow("txtDesc") << "txtDesc" << -1 << QRect(120, 1080, 6255, 1095) << "";
    QTest::newRow("cmdHelp") << "cmdHelp" << -1 << QRect(120, 2280, 375, 375) << "";
    QTest::newRow("cmdOK") << "cmdOK" << -1 << QRect(4080, 2280, 1095, 350) << "OK";
    QTest::newRow("cmdCancel") << "cmdCancel" << -1 << QRect(5280, 2280, 1095, 350) << "Cancel";
}

void tst_FrmProperties::controlsStandWhereTheDialogPutsThem() {
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QRect, twipsRect);
    QFETCH(QString, caption);
    Props p;
    p.open(1, [&](QDialog& d) {
        QWidget* control = nullptr;
        // findChildren returns both labels for Label1, and the dynamic property "index" picks the
        // right one. With a negative index the property is not looked at, since a control without
        // it would read as 0.
        for (QWidget* candidate : d.findChildren<QWidget*>(name))
            if (index < 0 || candidate->property("index").toInt() == index)
                control = candidate;
        QVERIFY(control);
        QCOMPARE(control->geometry(), twips::rect(twipsRect.x(), twipsRect.y(), twipsRect.width(), twipsRect.height()));
        if (auto* label = qobject_cast<QLabel*>(control))
            QCOMPARE(label->text(), caption);
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            QCOMPARE(button->text(), caption);
    });
}

void tst_FrmProperties::tabOrderAndHelp() {
    Props p;
    p.open(1, [&](QDialog& d) {
        QStringList chain;
        QWidget* w = title(d);
        // Follows Qt's focus chain from the title box and notes five stops, passing over widgets
        // that take no focus, such as labels. A further control that takes focus between these
        // five would push cmdCancel out of the list and fail the compare.
        for (int i = 0; i < 5; ++i, w = w->nextInFocusChain()) {
            while (w->focusPolicy() == Qt::NoFocus)
                w = w->nextInFocusChain();
            chain.append(w->objectName());
        }
        QCOMPARE(chain, (QStringList{"txtTitle", "txtURL", "txtDesc", "cmdOK", "cmdCancel"}));
        QVERIFY(!in<QToolButton>(d, "cmdHelp")->icon().isNull());
        QString helpCaption;
        // Queued from within the first dialog's step, before the click, because the help window
        // comes up as a second modal dialog over this one.
        p.f.env.ui.onModal([&](QDialog& help) { helpCaption = help.windowTitle(); });
        click(d, "cmdHelp");
        QCOMPARE(gnHelpTopic, 2000);
        QCOMPARE(helpCaption, QStringLiteral("Vantorel Help - Properties Window"));
        QVERIFY(d.isVisible());
    });
}

// An item line sets its fields between exclamation marks with a comma between them. The
// description therefore refuses both characters, the title only the exclamation mark, and the URL
// refuses neither: each "!" turns into its percent code %21, so the address still means the same,
// and the comma stays.
void tst_FrmProperties::typedKeysRefusedOrReplaced_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("description") << "txtDesc"
                                 << "a,b!c"
                                 << "abc";
    QTest::newRow("title") << "txtTitle"
                           << "Hi! you, there"
                           << "Hi you, there";
    QTest::newRow("URL: typed as pasted") << "txtURL"
                                          << "http://x/#!/a?b!c,d"
                                          << "http://x/#%21/a?b%21c,d";
}

void tst_FrmProperties::typedKeysRefusedOrReplaced() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Props p;
    // The step leaves the dialog open with a changed box, so closing it afterwards brings up the
    // question about saving. This No answers it, and the file must stay as it was.
    p.f.env.ui.answer(Ui::Answer::No);
    p.open(2, [&](QDialog& d) {
        QWidget* target = d.findChild<QWidget*>(box);
        if (auto* line = qobject_cast<QLineEdit*>(target))
            line->clear();
        else
            desc(d)->clear();
        // Sent key by key, since it is the handling of typed keys that is tested. Text put in with
        // setText does not pass through it; storedTextsCannotBreakTheLine covers that way.
        QTest::keyClicks(target, typed);
        const QString text =
            qobject_cast<QLineEdit*>(target) ? qobject_cast<QLineEdit*>(target)->text() : desc(d)->toPlainText();
        QCOMPARE(text, shown);
    });
    QCOMPARE(p.f.env.ui.boxTexts(), QStringList{kNotSaved});
    QCOMPARE(p.workBytes(), p.before);
}

// Return in the description starts a new line there, while in the URL box it works as OK. The
// emptied title shows that the item went in, and Cancel then has nothing to ask about.
void tst_FrmProperties::enterSavesExceptInTheDescription() {
    Props p;
    p.open(1, [&](QDialog& d) {
        QTest::keyClicks(title(d), QStringLiteral("Gamma"));
        QTest::keyClicks(url(d), QStringLiteral("http://g.example/"));
        QTest::keyClicks(desc(d), QStringLiteral("one"));
        QTest::keyClick(desc(d), Qt::Key_Return);
        QTest::keyClicks(desc(d), QStringLiteral("two"));
        QCOMPARE(desc(d)->toPlainText(), QStringLiteral("one\ntwo"));
        QCOMPARE(p.workBytes(), p.before);
        QTest::keyClick(url(d), Qt::Key_Return);
        QCOMPARE(title(d)->text(), QString());
        click(d, "cmdCancel");
    });
    // The line break in the description is stored as two spaces, because an item must stay on one
    // line of the file.
    QCOMPARE(p.fileLines().last(), line("Gamma", "http://g.example/", "one  two", kNow, kNow));
    QVERIFY(p.f.env.ui.events.isEmpty());
}

void tst_FrmProperties::emptyTitleOrURLRefused_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("titleText");
    QTest::addColumn<QString>("urlText");
    QTest::newRow("new, no title") << 1 << ""
                                   << "http://n.example/";
    QTest::newRow("new, no URL") << 1 << "New"
                                 << "";
    QTest::newRow("edit, no title") << 2 << ""
                                    << "http://a.example/";
    QTest::newRow("edit, no URL") << 2 << "Alpha"
                                  << "";
}

void tst_FrmProperties::emptyTitleOrURLRefused() {
    QFETCH(int, mode);
    QFETCH(QString, titleText);
    QFETCH(QString, urlText);
    Props p;
    // Answers are used in the order they are queued: Ok for the refusal, then No for the question
    // that follows when the dialog closes with its changes unsaved.
    p.f.env.ui.answer(Ui::Answer::Ok);
    p.f.env.ui.answer(Ui::Answer::No);
    p.open(mode, [&](QDialog& d) {
        title(d)->setText(titleText);
        url(d)->setText(urlText);
        desc(d)->setPlainText(QStringLiteral("some words"));
        // Focus is moved away first, so that finding it on the title box proves that the refusal
        // put it there. It goes to the title even when the URL is the empty one.
        desc(d)->setFocus();
        click(d, "cmdOK");
        QCOMPARE(p.f.env.ui.boxTexts(), QStringList{kBothNeeded});
        QCOMPARE(d.focusWidget(), title(d));
        QVERIFY(d.isVisible());
        QCOMPARE(p.workBytes(), p.before);
    });
    // The refusal also leaves an entry in the log that names the handler it came from.
    QVERIFY(p.f.env.logLines().last().contains(QStringLiteral("frmProperties.cmdOK_click")));
    // The closing question follows, answered No: nothing was saved.
    QCOMPARE(p.f.env.ui.events, (QStringList{"beep", "box: " + kBothNeeded, "beep", "box: " + kNotSaved}));
    QCOMPARE(p.workBytes(), p.before);
}

// Pasted text is cleaned when it is saved. In title and description "!" becomes a full stop, in
// the URL %21; a comma in the description becomes a space. A CR or LF in the one-line boxes
// becomes one space each, a line break in the description two: "x!y,\nz" is stored as "x.y", one
// space for the comma, two for the break, then "z".
void tst_FrmProperties::storedTextsCannotBreakTheLine_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("pasted");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("new, description") << 1 << QStringList{"T", "http://t/", "a!b,c\r\nd"}
                                      << QStringList{"T", "http://t/", "a.b c  d"};
    QTest::newRow("new, empty description")
        << 1 << QStringList{"T", "http://t/", ""} << QStringList{"T", "http://t/", ""};
    QTest::newRow("new, title and URL") << 1 << QStringList{"Go!\r\nNow!", "http://t/?a!b\n", "d"}
                                        << QStringList{"Go.  Now.", "http://t/?a%21b ", "d"};
    QTest::newRow("edit, description") << 2 << QStringList{"Alpha", "http://a.example/", "x!y,\nz"}
                                       << QStringList{"Alpha", "http://a.example/", "x.y   z"};
    QTest::newRow("edit, title and URL") << 2 << QStringList{"A!\rB", "http://a.example/!\n", "new"}
                                         << QStringList{"A. B", "http://a.example/%21 ", "new"};
}

void tst_FrmProperties::storedTextsCannotBreakTheLine() {
    QFETCH(int, mode);
    QFETCH(QStringList, pasted);
    QFETCH(QStringList, stored);
    Props p;
    p.open(mode, [&](QDialog& d) {
        title(d)->setText(pasted[0]);
        url(d)->setText(pasted[1]);
        desc(d)->setPlainText(pasted[2]);
        click(d, "cmdOK");
        // After adding, the dialog stays open for the next new item and has to be cancelled; after
        // an edit, OK closes it.
        if (mode == 1) {
            QVERIFY(d.isVisible());
            click(d, "cmdCancel");
        }
        QVERIFY(!d.isVisible());
    });
    QVERIFY(p.f.env.ui.events.isEmpty());
    const QStringList lines = p.fileLines();
    if (mode == 1) {
        QCOMPARE(lines, workLines() << line(stored[0], stored[1], stored[2], kNow, kNow));
        // An empty description still makes a fifth field.
        if (stored[2].isEmpty())
            QVERIFY(lines.last().endsWith(QStringLiteral("!,!!")));
    } else {
        // An edit replaces the line in its place and keeps Date Entered; only Date Modified moves
        // to the present. A new item goes to the end of the file with both dates the same.
        QCOMPARE(lines, (QStringList{line(stored[0], stored[1], stored[2], kEntered, kNow), workLines()[1]}));
    }
    QVERIFY(p.f.titles().contains(stored[0]));
    // Here stored is one line of the file and hides the list of that name. A line that comes back
    // unchanged from parse and format has no text in it that shifts a field's limits.
    for (const QString& stored : lines)
        QCOMPARE(itemline::format(itemline::parse(stored)), stored);
}

void tst_FrmProperties::newItemBoxesEmptyOnlyWhenAdded_data() {
    QTest::addColumn<QString>("titleText");
    QTest::addColumn<QString>("urlText");
    QTest::addColumn<bool>("added");
    QTest::newRow("added") << "Gamma"
                           << "http://g.example/" << true;
    QTest::newRow("duplicate refused") << "Alpha"
                                       << "http://a.example/" << false;
}

void tst_FrmProperties::newItemBoxesEmptyOnlyWhenAdded() {
    QFETCH(QString, titleText);
    QFETCH(QString, urlText);
    QFETCH(bool, added);
    Props p;
    // A refused item leaves its text in the boxes, so closing the dialog asks about it. An added
    // one empties them and no question comes, so no answer is queued for it.
    if (!added)
        p.f.env.ui.answer(Ui::Answer::No);
    p.open(1, [&](QDialog& d) {
        QTest::keyClicks(title(d), titleText);
        QTest::keyClicks(url(d), urlText);
        QTest::keyClicks(desc(d), QStringLiteral("words"));
        // Away from the title, so that the focus check below shows that adding the item moved it
        // back.
        url(d)->setFocus();
        click(d, "cmdOK");
        QVERIFY(d.isVisible());
        // Checked before the dialog closes: the duplicate is turned down without a beep or a box,
        // and only the row count and the kept text show it.
        QVERIFY(p.f.env.ui.events.isEmpty());
        QCOMPARE(p.f.grid()->rowCount(), added ? 3 : 2);
        QCOMPARE(title(d)->text(), added ? QString() : titleText);
        QCOMPARE(url(d)->text(), added ? QString() : urlText);
        QCOMPARE(desc(d)->toPlainText(), added ? QString() : QStringLiteral("words"));
        if (!added)
            return;
        QCOMPARE(d.focusWidget(), title(d));
        // The next item goes in the same way; emptying the boxes left no change to ask about.
        QTest::keyClicks(title(d), QStringLiteral("Delta"));
        QTest::keyClicks(url(d), QStringLiteral("http://d.example/"));
        click(d, "cmdOK");
        click(d, "cmdCancel");
        QVERIFY(!d.isVisible());
    });
    QStringList expected = workLines();
    if (added)
        expected << line("Gamma", "http://g.example/", "words", kNow, kNow)
                 << line("Delta", "http://d.example/", "", kNow, kNow);
    QCOMPARE(p.fileLines(), expected);
    QCOMPARE(p.f.env.ui.boxTexts(), added ? QStringList() : QStringList{kNotSaved});
}

// The full disk is imitated by a limit on file size. A write beyond RLIMIT_FSIZE fails, and the
// program must then report it, leave the category file as it was and keep the user's text for
// another try.
void tst_FrmProperties::newItemOnAFullDiskIsAddedOnceWhenRetried() {
    Props p;
    const QString longTitle = QStringLiteral("A new item whose line is longer than sixty bytes");
    // No file may grow by more than a few bytes: the item's line cannot go in, nor the log's (already past the limit).
    p.f.env.writeFile(QStringLiteral("ERROR.LOG"), QByteArray(1000, 'x') + "\r\n");
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    // Only the soft limit is lowered. The hard one is copied unchanged, because a process without
    // privileges could not raise it again.
    rlimit limited = previous;
    // Leaves 16 bytes of room in Work.vtl, less than the title alone needs. ERROR.LOG at 1002
    // bytes is already larger than the two short lines plus 16, so nothing can be added to it
    // either.
    limited.rlim_cur = static_cast<rlim_t>(p.before.size() + 16);
    // One Ok for the disk error and one for the failure to write that error to the log.
    p.f.env.ui.answer(Ui::Answer::Ok);
    p.f.env.ui.answer(Ui::Answer::Ok);
    p.open(1, [&](QDialog& d) {
        QTest::keyClicks(title(d), longTitle);
        QTest::keyClicks(url(d), QStringLiteral("http://e.example/"));
        setrlimit(RLIMIT_FSIZE, &limited);
        click(d, "cmdOK");
        // Put back before the first check: a failed QCOMPARE returns from the step at once, and
        // the limit would otherwise stay on for every later test in this process.
        setrlimit(RLIMIT_FSIZE, &previous);
        QCOMPARE(p.f.env.ui.boxTexts(), QStringList({"Error 61: Disk full", "Error opening Error log file."}));
        // Some bytes of the new line would have fitted, yet none may remain: half a line would
        // spoil the file and the retry.
        QCOMPARE(p.workBytes(), p.before);
        // The dialog keeps the text; once there is room, OK adds the item, once.
        QCOMPARE(title(d)->text(), longTitle);
        click(d, "cmdOK");
        click(d, "cmdCancel");
    });
    QCOMPARE(p.fileLines(), workLines() << line(longTitle, "http://e.example/", "", kNow, kNow));
}

// The sort options are 0 title, 1 URL, 2 date entered, 3 date modified. In these rows a changed
// title or URL moves the stamp only while the list is sorted by that same column, and a changed
// description moves it under both sort orders tried.
void tst_FrmProperties::dateModifiedStamp_data() {
    QTest::addColumn<int>("sortOption");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("stamped");
    QTest::newRow("title, sorted by title") << 0 << "txtTitle" << true;
    QTest::newRow("title, sorted by URL") << 1 << "txtTitle" << false;
    QTest::newRow("title, sorted by date entered") << 2 << "txtTitle" << false;
    QTest::newRow("URL, sorted by URL") << 1 << "txtURL" << true;
    QTest::newRow("URL, sorted by title") << 0 << "txtURL" << false;
    QTest::newRow("description, sorted by URL") << 1 << "txtDesc" << true;
    QTest::newRow("description, sorted by date modified") << 3 << "txtDesc" << true;
}

void tst_FrmProperties::dateModifiedStamp() {
    QFETCH(int, sortOption);
    QFETCH(QString, box);
    QFETCH(bool, stamped);
    Props p(sortOption);
    const QString later = QStringLiteral("2027-05-06 07:08:09");
    // Later than kNow, so a new stamp can only come from the clock as it stands at the save. Alpha
    // is row 0 under every sort option, so open() can use its default row.
    p.f.env.clock.set(QDateTime::fromString(later, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    p.open(2, [&](QDialog& d) {
        QTest::keyClicks(d.findChild<QWidget*>(box), QStringLiteral("x"));
        click(d, "cmdOK");
        QVERIFY(!d.isVisible());
    });
    // The order of the file does not follow the sorting of the list, so Alpha is still the first
    // line.
    const ItemRow alpha = itemline::parse(p.fileLines().first());
    QCOMPARE(alpha[ColDateEntered], kEntered);
    QCOMPARE(alpha[ColDateModified], stamped ? later : kModified);
    QCOMPARE(p.fileLines().last(), workLines()[1]);
}

// A line edit holds 32,767 characters unless told otherwise: a longer title or URL (a data: address) would be cut
// when it is typed or pasted, and when only the description of such an item is edited.
void tst_FrmProperties::longTextsKeptWhole() {
    Props p;
    // 40,000 characters here and 50,016 in the URL, both above the limit of 32,767.
    const QString longTitle = QStringLiteral("T").repeated(40000);
    const QString longURL = QStringLiteral("data:text/plain,") + QStringLiteral("a").repeated(50000);
    p.open(1, [&](QDialog& d) {
        title(d)->setText(longTitle);
        url(d)->setText(longURL);
        click(d, "cmdOK");
    });
    // The new item is the third row, as its title of T's sorts after Alpha and Beta. Only the
    // description is touched, yet the save writes title and URL back from their boxes, so a box
    // that cut its text on opening would shorten the stored item.
    p.open(
        2,
        [&](QDialog& d) {
            QCOMPARE(url(d)->text(), longURL);
            QTest::keyClicks(desc(d), QStringLiteral("x"));
            click(d, "cmdOK");
        },
        2);
    const ItemRow added = itemline::parse(p.fileLines().last());
    QCOMPARE(added[ColTitle], longTitle);
    QCOMPARE(added[ColURL], longURL);
    QCOMPARE(added[ColDescription], QStringLiteral("x"));
}

// Answers and boxes pair up in order. With "Cancel stays, then No" the same question comes twice.
// With "Yes, title empty" the Yes tries to save, the refusal is answered Ok, and the dialog closes
// all the same with nothing stored.
void tst_FrmProperties::cancelAfterChangeAsks_data() {
    QTest::addColumn<QList<Ui::Answer>>("answers");
    QTest::addColumn<QString>("titleText");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("No") << QList{Ui::Answer::No} << "Changed" << false << false << QStringList{kNotSaved};
    QTest::newRow("No, by Escape") << QList{Ui::Answer::No} << "Changed" << true << false << QStringList{kNotSaved};
    QTest::newRow("Cancel stays, then No") << QList{Ui::Answer::Cancel, Ui::Answer::No} << "Changed" << false << false
                                           << QStringList{kNotSaved, kNotSaved};
    QTest::newRow("Yes") << QList{Ui::Answer::Yes} << "Changed" << false << true << QStringList{kNotSaved};
    QTest::newRow("Yes, title empty") << QList{Ui::Answer::Yes, Ui::Answer::Ok} << "" << false << false
                                      << QStringList{kNotSaved, kBothNeeded};
}

void tst_FrmProperties::cancelAfterChangeAsks() {
    QFETCH(QList<Ui::Answer>, answers);
    QFETCH(QString, titleText);
    QFETCH(bool, escape);
    QFETCH(bool, saved);
    QFETCH(QStringList, boxes);
    Props p;
    for (Ui::Answer answer : answers)
        p.f.env.ui.answer(answer);
    p.open(2, [&](QDialog& d) {
        // Text set by code counts as a change just as typed text does, so the question must come.
        title(d)->setText(titleText);
        if (escape)
            QTest::keyClick(title(d), Qt::Key_Escape);
        else
            click(d, "cmdCancel");
        // Cancel as an answer means going back to the dialog: it stays up with the text untouched,
        // and a second click on its button brings the question again for the next answer.
        if (answers.first() == Ui::Answer::Cancel) {
            QVERIFY(d.isVisible());
            QCOMPARE(title(d)->text(), titleText);
            click(d, "cmdCancel");
        }
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(p.f.env.ui.boxTexts(), boxes);
    QCOMPARE(p.f.env.ui.events.first(), QStringLiteral("beep"));
    // The first box is the question in every row; the refusal of an empty title can only follow
    // it.
    const ScriptedUi::Box& question = p.f.env.ui.boxes.first();
    QCOMPARE(question.buttons, Ui::Buttons::YesNoCancel);
    QCOMPARE(question.icon, Ui::Icon::Question);
    QCOMPARE(question.title, QStringLiteral("Vantorel 1.0a"));
    // The title was changed while the list is sorted by title, the default of Props, so Date
    // Modified is stamped. Under another sort option kModified would be expected here.
    if (saved)
        QCOMPARE(p.fileLines().first(), line("Changed", "http://a.example/", "about a", kEntered, kNow));
    else
        QCOMPARE(p.workBytes(), p.before);
}

QTEST_MAIN(tst_FrmProperties)
#include "tst_frmproperties.moc"
