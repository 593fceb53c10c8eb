// Another program (a sync tool, an editor, a script) changes the open category's file while the window holds it:
// every command that writes the file keeps that change and the user's; a category deleted behind the window's back
// stays deleted; the grid and the pane follow the folder by themselves.

#include "mainwindowfixture.h"
#include "store/categoryfolder.h"
#include "syncfixture.h"

#include "mainwindow/categoryoutline.h"
#include "mainwindow/itemgrid.h"
#include "support/globals.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

namespace {
QString line(const QString& title) {
    return QStringLiteral("!%1!,!http://%2.example/!,!2019-05-06 07:08:09!,!2021-02-03 04:05:06!,!about %1!")
        .arg(title, title.toLower());
}

const QString kDeleted = QStringLiteral("Work was deleted by another program, so ~default is opened in its place.");

// Changes Work.vtl from another process, the way the named tool does: "rewrite" writes a new file and renames it
// over the old one (a sync tool), "append" adds a line at the end (an editor, a script), "remove" deletes it.
void changeFromOutside(MainWindowFixture& f, const QString& how) {
    QString script;
    if (how == QStringLiteral("rewrite"))
        script = QStringLiteral(
            "{ cat Work.vtl; printf '%s\\r\\n' \"$LINE\"; } > .Work.vtl.sync && mv -f .Work.vtl.sync Work.vtl");
    else if (how == QStringLiteral("append"))
        script = QStringLiteral("printf '%s\\r\\n' \"$LINE\" >> Work.vtl");
    else
        script = QStringLiteral("rm Work.vtl");
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LINE"), line(QStringLiteral("Outside")));
    shell.setProcessEnvironment(environment);
    shell.setWorkingDirectory(f.env.programDir.path());
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
    QVERIFY(shell.waitForFinished(10000));
    QCOMPARE(shell.exitCode(), 0);
}

void choose(MainWindowFixture& f, const char* command) {
    f.control<QMenu>("mnuCat")->hide();
    f.control<QMenu>("mnuPopup")->hide();
    f.action(QLatin1String(command))->trigger();
}

void onRow(MainWindowFixture& f, const QString& title, const char* command) {
    f.rightClickRow(f.titles().indexOf(title));
    choose(f, command);
}

// Types title and URL into the properties dialog and saves.
void typeIntoDialog(MainWindowFixture& f, const QString& title, const QString& url = QString()) {
    f.env.ui.onModal([title, url](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("txtTitle"))->setText(title);
        if (!url.isEmpty())
            dialog.findChild<QLineEdit*>(QStringLiteral("txtURL"))->setText(url);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
}

// The titles of a category file's items, in file order.
QStringList titlesInFile(MainWindowFixture& f, const QString& name) {
    QStringList titles;
    for (const QString& l : f.env.categoryLines(name))
        titles.append(l.section(QStringLiteral("!,!"), 0, 0).mid(1));
    return titles;
}
} // namespace

class tst_OutsideChanges : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void everyCommandKeepsTheOutsideChange_data();
    void everyCommandKeepsTheOutsideChange();
    void gridAndPaneFollowTheFolder();
    void conflictCopyIsMarkedAndMergedOnRequest();
};

void tst_OutsideChanges::everyCommandKeepsTheOutsideChange_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("outside");
    // The titles the file holds afterwards besides the outside one, in any order.
    QTest::addColumn<QStringList>("expected");
    const QList<QPair<const char*, QStringList>> commands = {
        {"new item", {"Apple", "Cherry", "Typed"}},
        {"edit", {"Apple edited", "Cherry"}},
        {"delete", {"Apple"}},
        {"cut", {"Apple"}},
        {"paste", {"Apple", "Apple", "Cherry"}},
        {"category paste", {"Apple", "Cherry", "Banana"}},
        {"import", {"Apple", "Cherry", "Imported"}},
    };
    for (const auto& [command, expected] : commands)
        for (const char* outside : {"rewrite", "append", "remove"})
            QTest::addRow("%s after an outside %s", command, outside) << command << outside << expected;
}

void tst_OutsideChanges::everyCommandKeepsTheOutsideChange() {
    QFETCH(QString, command);
    QFETCH(QString, outside);
    QFETCH(QStringList, expected);
    MainWindowFixture f;
    f.env.writeCategory(QStringLiteral("Work"), {line("Apple"), line("Cherry")});
    f.env.writeCategory(QStringLiteral("Beta"), {line("Banana")});
    QVERIFY(f.start());
    f.showCategory(QStringLiteral("Work"));
    gnDuplicates = 2;
    // What the user put on the clipboard before the file changed.
    if (command == QStringLiteral("paste")) {
        onRow(f, QStringLiteral("Apple"), "mnuPCopy");
    } else if (command == QStringLiteral("category paste")) {
        f.env.ui.answer(Ui::Answer::Yes);
        f.rightClickCategory(QStringLiteral("Beta"));
        choose(f, "mnuCCopy");
    }

    changeFromOutside(f, outside);
    const bool removed = outside == QStringLiteral("remove");
    // After the command's own questions, a removed category is told of.
    const auto answerTheNote = [&] {
        if (removed)
            f.env.ui.answer(Ui::Answer::Ok);
    };

    if (command == QStringLiteral("new item")) {
        typeIntoDialog(f, QStringLiteral("Typed"), QStringLiteral("http://typed.example/"));
        answerTheNote();
        // Not added, the typed item is asked about when the dialog closes.
        if (removed)
            f.env.ui.answer(Ui::Answer::No);
        f.action(QStringLiteral("mnuPNew"))->trigger();
    } else if (command == QStringLiteral("edit")) {
        typeIntoDialog(f, QStringLiteral("Apple edited"));
        answerTheNote();
        onRow(f, QStringLiteral("Apple"), "mnuPProp");
    } else if (command == QStringLiteral("delete")) {
        f.env.ui.answer(Ui::Answer::Yes);
        answerTheNote();
        onRow(f, QStringLiteral("Cherry"), "mnuPDelete");
    } else if (command == QStringLiteral("cut")) {
        answerTheNote();
        onRow(f, QStringLiteral("Cherry"), "mnuPCut");
    } else if (command == QStringLiteral("paste")) {
        answerTheNote();
        f.rightClickRow(0);
        choose(f, "mnuPPaste");
    } else if (command == QStringLiteral("category paste")) {
        if (!removed)
            f.env.ui.answer(Ui::Answer::Yes);
        answerTheNote();
        f.rightClickCategory(QStringLiteral("Work"));
        choose(f, "mnuCPaste");
    } else {
        // The shared path of the capture and the importers, which reload the category after it.
        answerTheNote();
        QString title = QStringLiteral("Imported");
        QString url = QStringLiteral("http://imported.example/");
        if (f.window->mfImportNNURL(title, url))
            f.window->reloadOpenCategory();
    }

    if (removed) {
        // Deleted behind the window's back, it stays deleted: nothing is written, and ~default is open instead.
        QVERIFY(!QFile::exists(f.env.path(QStringLiteral("Work.vtl"))));
        QVERIFY2(f.env.ui.boxTexts().contains(kDeleted), qPrintable(f.env.ui.boxTexts().join(u'\n')));
        QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - ~default"));
        QCOMPARE(f.entryOf(QStringLiteral("Work")), -1);
    } else {
        QStringList titles = titlesInFile(f, QStringLiteral("Work"));
        expected.append(QStringLiteral("Outside"));
        titles.sort();
        expected.sort();
        QCOMPARE(titles, expected);
        // The grid shows the file as it is.
        QStringList shown = f.titles();
        shown.sort();
        QCOMPARE(shown, expected);
    }
    QVERIFY(f.env.ui.done());
}

void tst_OutsideChanges::gridAndPaneFollowTheFolder() {
    MainWindowFixture f;
    f.env.writeCategory(QStringLiteral("Work"), {line("Apple"), line("Cherry"), line("Damson")});
    QVERIFY(f.start(1));
    f.showCategory(QStringLiteral("Work"));
    f.grid()->setCurrentRow(f.titles().indexOf(QStringLiteral("Cherry")));

    // Within a second and without a click, keeping the sort by URL and the current row.
    changeFromOutside(f, QStringLiteral("rewrite"));
    QTRY_VERIFY_WITH_TIMEOUT(f.titles().contains(QStringLiteral("Outside")), 1000);
    QCOMPARE(f.titles(), QStringList({"Apple", "Cherry", "Damson", "Outside"}));
    QVERIFY(f.control<QAbstractButton>(QStringLiteral("optURL"))->isChecked());
    QCOMPARE(f.grid()->cell(ColTitle, f.grid()->currentRow()), QStringLiteral("Cherry"));

    // Categories that come, are renamed and go.
    f.env.writeCategory(QStringLiteral("Gamma"), {line("Grape")});
    QTRY_VERIFY_WITH_TIMEOUT(f.entryOf(QStringLiteral("Gamma")) >= 0, 1000);
    QVERIFY(QFile::rename(f.env.path(QStringLiteral("Gamma.vtl")), f.env.path(QStringLiteral("Delta.vtl"))));
    QTRY_VERIFY_WITH_TIMEOUT(f.entryOf(QStringLiteral("Delta")) >= 0 && f.entryOf(QStringLiteral("Gamma")) < 0, 1000);
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - Work"));
    QVERIFY(f.outline()->isExpanded(f.entryOf(QStringLiteral("Work"))));

    // The open category removed: the window says so and opens ~default, and recreates nothing.
    f.env.ui.answer(Ui::Answer::Ok);
    changeFromOutside(f, QStringLiteral("remove"));
    QTRY_COMPARE_WITH_TIMEOUT(f.grid()->caption(), QStringLiteral("Item List - ~default"), 2000);
    QCOMPARE(f.env.ui.boxTexts(), QStringList{kDeleted});
    QCOMPARE(f.entryOf(QStringLiteral("Work")), -1);
    QVERIFY(!QFile::exists(f.env.path(QStringLiteral("Work.vtl"))));
}

void tst_OutsideChanges::conflictCopyIsMarkedAndMergedOnRequest() {
    MainWindowFixture f;
    // Fig added on this machine and Grape on another, the two met through Syncthing, which kept this one's version.
    QVERIFY(syncfixture::copyTo(QStringLiteral("added-on-either-side/kept-a"), f.env.programDir.path()));
    const QString copy = CategoryFolder(f.env.programDir.path()).conflictCopiesOf(QStringLiteral("Work")).value(0);
    QVERIFY(!copy.isEmpty());
    // No other sync tool is at hand: a copy in the form Nextcloud and Dropbox give, with items of the program's own.
    f.env.writeCategory(QStringLiteral("Notes (conflicted copy 2026-12-14)"), {line("Fig")});
    QVERIFY(f.start());
    f.showCategory(QStringLiteral("Work"));

    // Not a category of its own; the category it belongs to is marked. A copy whose category is gone stays one.
    QCOMPARE(f.entryOf(copy), -1);
    QVERIFY(f.outline()->isMarked(f.entryOf(QStringLiteral("Work"))));
    QVERIFY(f.entryOf(QStringLiteral("Notes (conflicted copy 2026-12-14)")) >= 0);
    QVERIFY(!f.outline()->isMarked(f.entryOf(QStringLiteral("~default"))));

    // Answered No: nothing changes.
    f.env.ui.answer(Ui::Answer::No);
    f.rightClickCategory(QStringLiteral("Work"));
    QVERIFY(f.action(QStringLiteral("mnuCMerge"))->isEnabled());
    choose(f, "mnuCMerge");
    QVERIFY(QFile::exists(f.env.path(copy + QStringLiteral(".vtl"))));
    QCOMPARE(titlesInFile(f, QStringLiteral("Work")), QStringList({"Apple", "Banana", "Cherry", "Fig"}));

    f.env.ui.answer(Ui::Answer::Yes);
    f.rightClickCategory(QStringLiteral("Work"));
    choose(f, "mnuCMerge");
    QCOMPARE(f.env.ui.boxTexts().last(),
             "A file-sync tool left " + copy +
                 ".vtl, a copy of the Work category made on another machine.  Merging it adds the item that Work "
                 "lacks ('Grape').  Do you wish to merge the copy into Work and remove it?");
    QCOMPARE(titlesInFile(f, QStringLiteral("Work")), QStringList({"Apple", "Banana", "Cherry", "Fig", "Grape"}));
    QCOMPARE(f.titles(), QStringList({"Apple", "Banana", "Cherry", "Fig", "Grape"}));
    QVERIFY(!QFile::exists(f.env.path(copy + QStringLiteral(".vtl"))));
    QVERIFY(!f.outline()->isMarked(f.entryOf(QStringLiteral("Work"))));
    QVERIFY(f.env.ui.done());
}

QTEST_MAIN(tst_OutsideChanges)
#include "tst_outsidechanges.moc"
