// Start-up, the main window's own controls, shutdown and the single-copy test.

#include "mainwindowfixture.h"
#include "realbrowsers.h"

#include "mainwindow/categoryoutline.h"
#include "mainwindow/itemgrid.h"
#include "shell/trayicon.h"
#include "store/itemline.h"
#include "store/settingsstore.h"
#include "support/globals.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Drives the main window through start-up, hiding and showing, the setup dialog and unloading, and
// checks what the user sees and what lands on disk. Each test builds its own fixture, with its own
// settings, category folder and scripted user. Answers and dialog handlers must be queued before
// the step that raises the box or dialog, because that step runs to its end before the test goes
// on. Afterwards the recorded events, the controls and the files are compared. The tests share the
// global gnDuplicates, so a test that relies on its starting value has to set it first.
class tst_Startup : public QObject {
    Q_OBJECT
private slots:
    void startUpOpensDefaultWithSeedItems();
    // Qt Test pairs a slot ending in _data with the slot of the same name: it fills the table
    // first, and the test then runs once per row. A renamed test needs its _data slot renamed with
    // it.
    void controlsStandWhereTheWindowPutsThem_data();
    void controlsStandWhereTheWindowPutsThem();
    void menusCarryTheirCaptions();
    void deletedDefaultIsRecreatedBeforeThePaneFills();
    void secondCopyReportsAndEnds();
    void onlyTheFirstCopyRemovesLeftoversOfKilledWrites_data();
    void onlyTheFirstCopyRemovesLeftoversOfKilledWrites();
    void unloadAsksFirst_data();
    void unloadAsksFirst();
    void rightClickOnWindowSurfaceOverGridEdges_data();
    void rightClickOnWindowSurfaceOverGridEdges();
    void firstRunWritesSettingsAndAppendsSeeds();
    void firstRunStoresTheBrowsersFound_data();
    void firstRunStoresTheBrowsersFound();
    void oneSystemValueIsStillAFirstRun();
    void noWindowsDirectoryStopsStartUp();
    void settingsThatAreNoNumbersReadAsZero();
    void sortSettingSelectsTheOption_data();
    void sortSettingSelectsTheOption();
    void hideFollowsTheTraySetting_data();
    void hideFollowsTheTraySetting();
    void traySettingAndTrayDecideTheStart_data();
    void traySettingAndTrayDecideTheStart();
    void trayShowsTheWindow_data();
    void trayShowsTheWindow();
    void trayMenuOpensOnTheIcon();
    void iconGoesWithTheProgram_data();
    void iconGoesWithTheProgram();
    void setupButtonOpensTheDialog();
    void firstRunSetupTakesEffectAtOnce();

private:
    // Belongs to the class because several first-run tests share it; a test that wants to confirm
    // the setup dialog has to script its boxes itself, as firstRunSetupTakesEffectAtOnce does.
    static void expectFirstRunBoxes(ScriptedUi& ui);
};

namespace {
// Both texts are compared in full with the recorded boxes, so the double spaces between sentences
// matter.
const QString kWelcome =
    QStringLiteral("Welcome!  Vantorel will now create its database.  This may take a few moments.");
const QString kSetupNext =
    QStringLiteral("The next window you see will be the Setup Window.  Please fill it out "
                   "appropriately before proceeding.  You can always modify your entries later.");

// Keeps the order of the pairs, so comparing its result with a list checks the order in which the
// settings are stored as well as their names.
QStringList keysOf(const QList<QPair<QString, QString>>& pairs) {
    QStringList keys;
    for (const auto& pair : pairs)
        keys.append(pair.first);
    return keys;
}
} // namespace

// Call it before Form_Load. It queues an OK for the welcome box and one for the box announcing the
// setup dialog, then a handler for the dialog itself. The handler keeps a reference to ui, which
// must therefore still exist when the dialog opens.
void tst_Startup::expectFirstRunBoxes(ScriptedUi& ui) {
    ui.answer(Ui::Answer::Ok);
    ui.answer(Ui::Answer::Ok);
    // The setup dialog follows the second box; cancelling it keeps the first-run values.
    ui.onModal([&ui](QDialog& dialog) {
        QCOMPARE(dialog.objectName(), QStringLiteral("frmSetup"));
        // Two boxes recorded by now proves that the dialog opens after both of them and not
        // between them.
        QCOMPARE(ui.boxes.size(), 2);
    });
}

void tst_Startup::startUpOpensDefaultWithSeedItems() {
    MainWindowFixture f;
    QVERIFY(f.start());
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Vantorel 1.0a"));
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - ~default"));
    QCOMPARE(f.grid()->rowCount(), 2);
    // Only the start of the panel's text is fixed; what follows the dashes is left unchecked.
    QVERIFY(f.control<QLabel>("SSPanel2")->text().startsWith(QStringLiteral("Vantorel 1.0a -- ")));

    // Two seed lines, CR LF ended, without the closing "!"; the dates are the clock's.
    const QByteArray bytes = f.env.readFile(QStringLiteral("~default.vtl"));
    // Splitting at LF leaves an empty piece after the final line end, so two complete lines give
    // three pieces, the first two still ending in CR. An unfinished last line would make the third
    // piece non-empty.
    const QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.last().isEmpty());
    for (int i = 0; i < 2; ++i) {
        QVERIFY(lines[i].endsWith('\r'));
        QVERIFY(!lines[i].endsWith("!\r"));
        // The date entered and the date modified are the same moment, and the separators around
        // them make sure that both are whole fields.
        QVERIFY(lines[i].contains("!,!2026-03-04 05:06:07!,!2026-03-04 05:06:07!,!"));
    }
    // An ordinary start is silent: no beep, no box.
    QVERIFY(f.env.ui.events.isEmpty());
}

// The rectangles are in twips, 15 to a pixel, and the test converts them. An empty caption means
// that the text of a button or label is not compared.
void tst_Startup::controlsStandWhereTheWindowPutsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twipsRect");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Frame1") << "Frame1" << QRect(120, 0, 9075, 615) << "Sort By:";
    QTest::newRow("optTitle") << "optTitle" << QRect(720, 240, 975, 255) << "Title";
    QTest::newRow("optURL") << "optURL" << QRect(2760, 240, 975, 255) << "URL";
    QTest::newRow("optDateEnt") << "optDateEnt" << QRect(5040, 240, 1335, 255) << "Date Entered";
    QTest::newRow("optDateMod") << "optDateMod" << QRect(7440, 240, 1455, 255) << "Date Modified";
    QTest::newRow("txtSearch") << "txtSearch" << QRect(3120, 720, 4095, 285) << "";
    QTest::newRow("cmdTop") << "cmdTop" << QRect(7560, 720, 735, 285) << "Top";
    QTest::newRow("cmdBottom") << "cmdBottom" << QRect(8400, 720, 735, 285) << "Bottom";
    // One pixel narrower than designed, so that its frame does not lie on the grid's.
    QTest::newRow("olFolders") << "olFolders" << QRect(120, 1080, 2160, 3855) << "";
    QTest::newRow("grdItems") << "grdItems" << QRect(2280, 1080, 6915, 3855) << "";
    QTest::newRow("Label4") << "Label4" << QRect(2880, 5160, 1215, 255) << "Product Support";
    QTest::newRow("Label5") << "Label5" << QRect(5040, 5160, 1575, 255) << "System Requirements";
    QTest::newRow("Label2") << "Label2" << QRect(7320, 5160, 1935, 255) << "Tarnwick Software Home Page";
    QTest::newRow("SSPanel1") << "SSPanel1" << QRect(0, 5415, 9270, 465) << "";
    QTest::newRow("cmdHelp") << "cmdHelp" << QRect(60, 30, 375, 375) << "";
    QTest::newRow("cmdUnload") << "cmdUnload" << QRect(600, 60, 1095, 350) << "Unload";
    QTest::newRow("cmdSetup") << "cmdSetup" << QRect(6840, 60, 1095, 350) << "Setup...";
    QTest::newRow("cmdExit") << "cmdExit" << QRect(8100, 60, 1095, 350) << "Minimize";
    QTest::newRow("SSPanel2") << "SSPanel2" << QRect(0, 5880, 9270, 315) << "";
}

void tst_Startup::controlsStandWhereTheWindowPutsThem() {
    QFETCH(QString, name);
    QFETCH(QRect, twipsRect);
    QFETCH(QString, caption);
    MainWindowFixture f;
    QVERIFY(f.start());
    // 618 by 413 pixels is 9270 by 6195 twips, which is where the right and bottom edges of
    // SSPanel2 lie (5880 + 315 = 6195).
    QCOMPARE(f.window->size(), QSize(618, 413));
    QWidget* widget = f.control(name);
    QVERIFY(widget);
    // Adding 7 before dividing by 15 rounds to the nearest pixel instead of always down. A height
    // of 350 twips becomes 357 / 15 = 23 pixels, and 285 becomes 292 / 15 = 19.
    const QRect expected((twipsRect.x() + 7) / 15, (twipsRect.y() + 7) / 15, (twipsRect.width() + 7) / 15,
                         (twipsRect.height() + 7) / 15);
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !caption.isEmpty())
        QCOMPARE(button->text(), caption);
    if (auto* label = qobject_cast<QLabel*>(widget); label && !caption.isEmpty())
        QCOMPARE(label->text(), caption);
    if (auto* frame = qobject_cast<QGroupBox*>(widget))
        QCOMPARE(frame->title(), caption);
    // A caption may make its control wider than designed (to the left at the window's edge), never narrower.
    QCOMPARE(widget->y(), expected.y());
    QCOMPARE(widget->height(), expected.height());
    // Everything but labels and radio buttons must match its rectangle exactly, and the test ends
    // here for those controls. The looser checks below are only for the two kinds that grow with
    // their caption.
    if (!qobject_cast<QLabel*>(widget) && !qobject_cast<QRadioButton*>(widget)) {
        QCOMPARE(widget->geometry(), expected);
        return;
    }
    // A control that was widened to the left has a smaller x than designed, so x may shrink but
    // not grow.
    QVERIFY(widget->width() >= expected.width());
    QVERIFY(widget->x() <= expected.x());
    QVERIFY(widget->geometry().right() <= f.window->width());
}

void tst_Startup::menusCarryTheirCaptions() {
    MainWindowFixture f;
    QVERIFY(f.start());
    const QString registered = QStringLiteral("\u00AE");
    QCOMPARE(f.action("mnuPLNN")->text(), "...&Netscape Navigator" + registered);
    QCOMPARE(f.action("mnuPBookMS")->text(), "...&MS Internet Explorer" + registered);
    QCOMPARE(f.action("mnuTLoadNN")->text(), "Load Netscape Navigator" + registered + "...");
    QCOMPARE(f.action("mnuTLoadMSIE")->text(), "Load MS Internet Explorer" + registered + "...");
    // The two Cut captions differ by a trailing space, and the comparison is exact, so trimming
    // either one fails the test.
    QCOMPARE(f.action("mnuPCut")->text(), QStringLiteral("Cu&t "));
    QCOMPARE(f.action("mnuCCut")->text(), QStringLiteral("Cu&t"));
    QCOMPARE(f.control<QMenu>("mnuCat")->title(), QStringLiteral("Cateogories"));
    QStringList popup;
    // Collects object names instead of captions, so the separators, which have no text, are
    // checked for their place too.
    for (QAction* action : f.control<QMenu>("mnuPopup")->actions())
        popup.append(action->objectName());
    QCOMPARE(popup, QStringList({"mnuPLoad", "mnuPImport", "mnuPSep5", "mnuPBook", "mnuPExport", "mnuPSep6", "mnuPNew",
                                 "mnuPFind", "mnuPSep1", "mnuPCut", "mnuPCopy", "mnuPPaste", "mnuPSep2", "mnuPDelete",
                                 "mnuPSep4", "mnuPProp"}));
}

// Only Work is written, so ~default is missing when the window starts. It has to be created before
// the pane reads the folder, otherwise the pane would list Work alone.
void tst_Startup::deletedDefaultIsRecreatedBeforeThePaneFills() {
    MainWindowFixture f;
    f.env.writeCategory(QStringLiteral("Work"), {QStringLiteral("!w!,!u!,!d!,!m!,!x!")});
    QVERIFY(f.start());
    QVERIFY(f.entryOf(QStringLiteral("~default")) >= 0);
    QVERIFY(f.entryOf(QStringLiteral("Work")) >= 0);
    QCOMPARE(f.env.categoryLines(QStringLiteral("~default")).size(), 2);
    // Each category entry is followed by its placeholder.
    CategoryOutline* pane = f.outline();
    // Two categories with one placeholder each make four entries. Entries 0 and 2 are the
    // categories at indent 1, entries 1 and 3 their placeholders at indent 2, hence the step of 2
    // in the loop.
    QCOMPARE(pane->entryCount(), 4);
    for (int entry = 0; entry < 4; entry += 2) {
        QCOMPARE(pane->indent(entry), 1);
        QCOMPARE(pane->indent(entry + 1), 2);
        QCOMPARE(pane->entryText(entry + 1), QStringLiteral("_see Item List..."));
        QCOMPARE(pane->pictureKind(entry + 1), 2);
    }
}

// With another copy reported as running, start-up must give up early: it tells the user, logs the
// event, asks the other copy to show itself and returns false without a visible window.
void tst_Startup::secondCopyReportsAndEnds() {
    MainWindowFixture f;
    f.singleCopy.running = true;
    f.env.ui.answer(Ui::Answer::Ok);
    QVERIFY(!f.start());
    QCOMPARE(f.env.ui.events, QStringList({"beep", "box: Vantorel is already loaded."}));
    QCOMPARE(f.env.ui.boxes.first().icon, Ui::Icon::Exclamation);
    const QStringList log = f.env.logLines();
    QCOMPARE(log.size(), 1);
    // Skips the first 20 characters of the log line and compares the next 48: the place padded to
    // 40 characters, then 8 characters with the number 0.
    QCOMPARE(log.first().mid(20, 48),
             QStringLiteral("mdiMain.mdiForm_Load").leftJustified(40) + QStringLiteral(" 0      "));
    QVERIFY(!f.window->isVisible());
    // The missing file shows that the second copy stopped before it touched the folder the first
    // copy is using.
    QVERIFY(!QFile::exists(f.env.path(QStringLiteral("~default.vtl"))));
    QVERIFY(f.singleCopy.askedOtherToShow);
}

void tst_Startup::onlyTheFirstCopyRemovesLeftoversOfKilledWrites_data() {
    QTest::addColumn<bool>("anotherCopyRunning");
    QTest::newRow("first copy") << false;
    // The other copy may be in the middle of writing them.
    QTest::newRow("second copy") << true;
}

// The flag serves as the expected value throughout: with another copy running, start() fails and
// the leftovers stay; without one, start() succeeds and they are gone.
void tst_Startup::onlyTheFirstCopyRemovesLeftoversOfKilledWrites() {
    QFETCH(bool, anotherCopyRunning);
    MainWindowFixture f;
    f.singleCopy.running = anotherCopyRunning;
    if (anotherCopyRunning)
        f.env.ui.answer(Ui::Answer::Ok);
    // Temporary files that a kill between their writing and their rename left behind.
    f.env.writeFile(QStringLiteral("~default.vtl.tmp-Ab12Cd"), "!half a rewrite");
    f.env.writeFile(QStringLiteral("~default.bmk.tmp-x9Y8z7"), "!half a backup");
    const QString settingsLeftover = QFileInfo(f.env.settings.path()).absolutePath() + "/Vantorel.ini.tmp-Qw3Er4";
    // The folder for the settings file may not exist yet, and opening a file for writing does not
    // create its folder.
    QDir().mkpath(QFileInfo(settingsLeftover).absolutePath());
    QFile settingsFile(settingsLeftover);
    QVERIFY(settingsFile.open(QIODevice::WriteOnly));
    settingsFile.close();
    // This name contains .tmp- as well, but it is no leftover of a category, backup or settings
    // write. It must survive in both rows, so the clean-up may not go by that part of the name
    // alone.
    f.env.writeFile(QStringLiteral("notes.tmp-mine"), "the user's own");

    QCOMPARE(f.start(), !anotherCopyRunning);
    QCOMPARE(QFile::exists(f.env.path(QStringLiteral("~default.vtl.tmp-Ab12Cd"))), anotherCopyRunning);
    QCOMPARE(QFile::exists(f.env.path(QStringLiteral("~default.bmk.tmp-x9Y8z7"))), anotherCopyRunning);
    QCOMPARE(QFile::exists(settingsLeftover), anotherCopyRunning);
    QVERIFY(QFile::exists(f.env.path(QStringLiteral("notes.tmp-mine"))));
}

void tst_Startup::unloadAsksFirst_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("yes");
    QTest::newRow("cmdUnload yes") << "cmdUnload" << true;
    QTest::newRow("cmdUnload no") << "cmdUnload" << false;
    QTest::newRow("mnuTUnload yes") << "mnuTUnload" << true;
    QTest::newRow("mnuTUnload no") << "mnuTUnload" << false;
}

void tst_Startup::unloadAsksFirst() {
    QFETCH(QString, command);
    QFETCH(bool, yes);
    MainWindowFixture f;
    QVERIFY(f.start());
    // The spy must be connected before the command runs, since the signal is sent while the click
    // or trigger is still being handled.
    QSignalSpy ending(f.window.get(), &frmItemsList::programEnding);
    f.env.ui.answer(yes ? Ui::Answer::Yes : Ui::Answer::No);
    if (command == QStringLiteral("cmdUnload"))
        f.control<QPushButton>(command)->click();
    else
        f.action(command)->trigger();
    // The same question comes up for the button and for the tray menu command, whichever answer
    // follows; only the count of programEnding signals depends on the answer.
    QCOMPARE(f.env.ui.events, QStringList({"beep", "box: Are you sure you want to unload Vantorel?"}));
    QCOMPARE(f.env.ui.boxes.first().buttons, Ui::Buttons::YesNo);
    QCOMPARE(f.env.ui.boxes.first().icon, Ui::Icon::Question);
    QCOMPARE(ending.count(), yes ? 1 : 0);
}

void tst_Startup::rightClickOnWindowSurfaceOverGridEdges_data() {
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<bool>("pops");
    // Offsets from the grid's bottom-right corner (left + width, top + height).
    QTest::newRow("on the far corner") << 0 << 0 << true;
    QTest::newRow("just right of it") << 1 << -5 << false;
    QTest::newRow("just below it") << -5 << 1 << false;
}

void tst_Startup::rightClickOnWindowSurfaceOverGridEdges() {
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(bool, pops);
    MainWindowFixture f;
    QVERIFY(f.start());
    const QRect grid = f.grid()->geometry();
    // Left plus width is one pixel past the grid's last column, as QRect::right() is left + width
    // - 1. With the grid at 152, 72 and 461 by 257 pixels, offset 0, 0 gives the point 613, 329,
    // which lies on the window's own surface and still has to open the menu. One pixel further in
    // either direction must not.
    const QPoint point(grid.left() + grid.width() + dx, grid.top() + grid.height() + dy);
    // The press goes straight to the window, not to the grid, so it is the window's own handling
    // of the edge that is tested.
    QTest::mousePress(f.window.get(), Qt::RightButton, {}, point);
    auto* menu = f.control<QMenu>("mnuPopup");
    QCOMPARE(menu->isVisible(), pops);
    // Closes the popup so that it does not stay open while the fixture is taken down; hiding a
    // menu that never opened does nothing.
    menu->hide();
}

void tst_Startup::firstRunWritesSettingsAndAppendsSeeds() {
    MainWindowFixture f;
    // Replaces the lookup of the system directory with a fixed path, from which the expected
    // favorites path below is built.
    f.env.context.windowsDirectory = [] { return QStringLiteral("/home/user"); };
    // An item already in ~default before the first run shows that the seeds are appended and the
    // file is not rewritten from scratch.
    f.env.writeCategory(QStringLiteral("~default"), {QStringLiteral("!mine!,!u!,!d!,!m!,!kept!")});
    expectFirstRunBoxes(f.env.ui);
    QVERIFY(f.window->Form_Load());
    QCOMPARE(f.env.ui.events, QStringList({"beep", "box: " + kWelcome, "beep", "box: " + kSetupNext}));
    QCOMPARE(f.env.ui.boxes[0].icon, Ui::Icon::Exclamation);
    QCOMPARE(f.env.ui.boxes[1].icon, Ui::Icon::None);
    QCOMPARE(f.env.ui.boxes[1].title, QStringLiteral("Vantorel"));

    const auto system = f.env.settings.listSection(settings::system);
    // The order counts here. The second value is the one built from the Windows directory, which
    // is why noWindowsDirectoryStopsStartUp finds only one value stored.
    QCOMPARE(keysOf(system), QStringList({"sys_NN_bkmrk", "sys_MS_bkmrk", "sys_tray", "sys_Import_Load",
                                          "sys_Duplicates", "sys_Sort"}));
    QCOMPARE(system[1].second, QStringLiteral("/home/user") + QDir::separator() + QStringLiteral("favorites"));
    QCOMPARE(system[2].second, QStringLiteral("False"));
    QCOMPARE(keysOf(f.env.settings.listSection(settings::browsers)),
             QStringList({"NNPath", "MSIEPath", "Default Browser"}));
    // System is written before Browsers.
    const QByteArray ini = [&] {
        // A file that cannot be opened gives empty bytes. Both searches then return -1, and since
        // -1 is not less than -1 the check below fails instead of passing unnoticed.
        QFile file(f.env.settings.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY(ini.indexOf("[System]") < ini.indexOf("[Browsers]"));

    // The seed items follow the items already there.
    const QStringList lines = f.env.categoryLines(QStringLiteral("~default"));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("!mine!,!u!,!d!,!m!,!kept!"));
    QCOMPARE(f.grid()->rowCount(), 3);
}

// In the expected values "@" stands for the path of the temporary home. The browsers column
// follows the stored order: NNPath, MSIEPath, Default Browser. The system column holds just the
// two bookmark paths.
void tst_Startup::firstRunStoresTheBrowsersFound_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("browsers");
    QTest::addColumn<QStringList>("system");
    // "firefox" stands for a home where Firefox ESR was started once; "@profile" for the profile it made.
    QTest::newRow("Firefox and Chromium")
        << QStringList{"bin/firefox-esr", "bin/chromium", "firefox", ".config/chromium/Default/Bookmarks"}
        << QStringList{"@/bin/firefox-esr", "@/bin/chromium", "1"}
        << QStringList{"@profile/places.sqlite", "@/.config/chromium/Default/Bookmarks"};
    QTest::newRow("Chromium alone, no profile")
        << QStringList{"bin/chromium"} << QStringList{"netscape.exe", "@/bin/chromium", "2"}
        << QStringList{"bookmark.htm", "/home/user" + QString(QDir::separator()) + "favorites"};
}

void tst_Startup::firstRunStoresTheBrowsersFound() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, browsers);
    QFETCH(QStringList, system);
    // Declared before the fixture so that it is destroyed after it: the finder's lambda holds home
    // by reference, and the window may call it as long as the fixture lives.
    QTemporaryDir home;
    for (const QString& path : files) {
        if (path == QStringLiteral("firefox")) {
            // Only a row that lists "firefox" needs the real browser, so without it that row is
            // skipped and the other still runs.
            if (!realbrowsers::available())
                QSKIP("needs firefox-esr (bash scripts/install-deps.sh test)");
            QVERIFY(realbrowsers::makeFirefoxProfile(home.path()));
            continue;
        }
        QVERIFY(QDir(home.path()).mkpath(QFileInfo(path).path()));
        QFile file(home.filePath(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The files are empty; those under bin also get the execute permission, as an installed
        // program would have.
        if (path.startsWith(QStringLiteral("bin/")))
            file.setPermissions(file.permissions() | QFile::ExeOwner);
    }
    MainWindowFixture f;
    f.env.context.windowsDirectory = [] { return QStringLiteral("/home/user"); };
    f.env.context.browserFinder = [&] { return BrowserFinder(home.path(), QString(), {home.filePath("bin")}); };
    expectFirstRunBoxes(f.env.ui);
    QVERIFY(f.window->Form_Load());
    auto valuesOf = [](const QList<QPair<QString, QString>>& pairs) {
        QStringList values;
        for (const auto& pair : pairs)
            values.append(pair.second);
        return values;
    };
    browsers.replaceInStrings(QStringLiteral("@"), home.path());
    // "@profile" has to be replaced before the plain "@". The other way round,
    // "@profile/places.sqlite" would turn into the home path with "profile/places.sqlite" stuck to
    // it, and the profile's real folder would never be put in.
    system.replaceInStrings(QStringLiteral("@profile"),
                            realbrowsers::firefoxDefaultProfile(home.filePath(".config/mozilla/firefox")));
    system.replaceInStrings(QStringLiteral("@"), home.path());
    QCOMPARE(valuesOf(f.env.settings.listSection(settings::browsers)), browsers);
    // Only the first two System values, the bookmark paths, depend on the browsers found.
    QCOMPARE(valuesOf(f.env.settings.listSection(settings::system)).mid(0, 2), system);
}

// A single value in System is not taken as a finished setup. The whole first run takes place
// again: the boxes and the dialog come up, the lone value is overwritten (mine.htm becomes
// bookmark.htm) and all six values are stored.
void tst_Startup::oneSystemValueIsStillAFirstRun() {
    MainWindowFixture f;
    f.env.settings.save(settings::system, QStringLiteral("sys_NN_bkmrk"), QStringLiteral("mine.htm"));
    expectFirstRunBoxes(f.env.ui);
    QVERIFY(f.window->Form_Load());
    QCOMPARE(f.env.settings.read(settings::system, QStringLiteral("sys_NN_bkmrk")), QStringLiteral("bookmark.htm"));
    QCOMPARE(f.env.settings.listSection(settings::system).size(), 6);
    QCOMPARE(f.env.categoryLines(QStringLiteral("~default")).size(), 2);
}

void tst_Startup::noWindowsDirectoryStopsStartUp() {
    MainWindowFixture f;
    // An empty path stands for a system directory that could not be found.
    f.env.context.windowsDirectory = [] { return QString(); };
    // One OK is for the welcome box, the other for the error box; the setup box is never reached.
    f.env.ui.answer(Ui::Answer::Ok);
    f.env.ui.answer(Ui::Answer::Ok);
    QVERIFY(!f.window->Form_Load());
    QCOMPARE(f.env.ui.events, QStringList({"beep", "box: " + kWelcome, "beep",
                                           "box: System error in mdiForm_Load. Please contact tech support."}));
    QCOMPARE(f.env.ui.boxes[1].icon, Ui::Icon::None);
    // The busy state must be lifted on the failing path too.
    QVERIFY(!f.env.ui.busy());
    // The one value stored before the stop does no harm: as oneSystemValueIsStillAFirstRun shows,
    // the next start is a first run again.
    QCOMPARE(f.env.settings.listSection(settings::system).size(), 1);
    QVERIFY(!QFile::exists(f.env.path(QStringLiteral("~default.vtl"))));
    QVERIFY(!f.window->isVisible());
}

void tst_Startup::settingsThatAreNoNumbersReadAsZero() {
    MainWindowFixture f;
    // Set to something other than 0 beforehand, so that the 0 expected below can only come from
    // reading "lots" and not from the variable's earlier state.
    gnDuplicates = 2;
    f.env.settings.save(settings::system, QStringLiteral("sys_Duplicates"), QStringLiteral("lots"));
    f.env.settings.save(settings::system, QStringLiteral("sys_Import_Load"), QStringLiteral("maybe"));
    f.env.settings.save(settings::system, QStringLiteral("sys_tray"), QStringLiteral("sure"));
    f.env.settings.save(settings::system, QStringLiteral("sys_Sort"), QStringLiteral("x"));
    QVERIFY(f.window->Form_Load());
    QCOMPARE(gnDuplicates, 0);
    QVERIFY(f.control<QRadioButton>("optTitle")->isChecked());
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - ~default"));
    QVERIFY(f.env.ui.events.isEmpty());
}

void tst_Startup::sortSettingSelectsTheOption_data() {
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("option");
    QTest::newRow("0") << 0 << "optTitle";
    QTest::newRow("1") << 1 << "optURL";
    QTest::newRow("2") << 2 << "optDateEnt";
    QTest::newRow("3") << 3 << "optDateMod";
    // A number outside 0 to 3 matches no option, so the title option stays selected.
    QTest::newRow("7 selects none") << 7 << "optTitle";
}

void tst_Startup::sortSettingSelectsTheOption() {
    QFETCH(int, setting);
    QFETCH(QString, option);
    MainWindowFixture f;
    QVERIFY(f.start(setting));
    QVERIFY(f.control<QRadioButton>(option)->isChecked());
    // The window's own idea of the current sort must agree with the button that looks checked.
    QCOMPARE(f.window->currentSortOption()->objectName(), option);
}

// The icon column tells whether the run began in the tray; hidden is the expected outcome of
// cmdExit, and where it is false the window is minimized instead.
void tst_Startup::hideFollowsTheTraySetting_data() {
    QTest::addColumn<QString>("tray");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("true") << "True" << true << true;
    QTest::newRow("false") << "False" << true << false;
    // "7a" is neither True nor False. It counts as a missing setting, and a missing setting counts
    // as true, so the window hides.
    QTest::newRow("no flag, read as absent") << "7a" << true << true;
    // Switched on during a run that has no icon: hidden, nothing could bring the window back.
    QTest::newRow("true without an icon") << "True" << false << false;
}

void tst_Startup::hideFollowsTheTraySetting() {
    QFETCH(QString, tray);
    QFETCH(bool, icon);
    QFETCH(bool, hidden);
    MainWindowFixture f;
    if (icon) {
        QVERIFY(f.startInTray());
        // A start in the tray leaves the window hidden, so it is shown first; otherwise isHidden()
        // below would be true without the button having done anything.
        f.action("mnuTShow")->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    } else {
        f.env.context.trayExists = [] { return true; };
        QVERIFY(f.start());
    }
    // Saved after start-up, so the button has to read the setting at the click and cannot rely on
    // what was read at the start.
    f.env.settings.save(settings::system, QStringLiteral("sys_Tray"), tray);
    f.control<QPushButton>("cmdExit")->click();
    QCOMPARE(f.window->isHidden(), hidden);
    QCOMPARE(f.window->isMinimized(), !hidden);
}

// The button's caption follows the tray, not the setting: with a tray it reads Hide even when the
// setting is off, and without one it reads Minimize. An empty tray column leaves the setting
// unsaved.
void tst_Startup::traySettingAndTrayDecideTheStart_data() {
    QTest::addColumn<QString>("tray");
    QTest::addColumn<bool>("trayExists");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("exitCaption");
    QTest::newRow("in the tray") << "True" << true << true << "Hide";
    QTest::newRow("absent counts as true") << "" << true << true << "Hide";
    QTest::newRow("setting off") << "False" << true << false << "Hide";
    QTest::newRow("no tray to hold the icon") << "True" << false << false << "Minimize";
}

void tst_Startup::traySettingAndTrayDecideTheStart() {
    QFETCH(QString, tray);
    QFETCH(bool, trayExists);
    QFETCH(bool, hidden);
    QFETCH(QString, exitCaption);
    MainWindowFixture f;
    f.env.context.trayExists = [trayExists] { return trayExists; };
    // Two System values are stored because one alone would make this a first run, with boxes that
    // nobody answers here.
    f.env.settings.save(settings::system, QStringLiteral("sys_NN_bkmrk"), QStringLiteral("bookmark.htm"));
    f.env.settings.save(settings::system, QStringLiteral("sys_Sort"), QStringLiteral("0"));
    if (!tray.isEmpty())
        f.env.settings.save(settings::system, QStringLiteral("sys_tray"), tray);
    QVERIFY(f.window->Form_Load());
    QCOMPARE(f.window->isHidden(), hidden);
    // The icon and the window take turns at the start: the icon is shown exactly when the window
    // is hidden.
    QCOMPARE(f.control<TrayIcon>("trayIcon")->isShown(), hidden);
    QCOMPARE(f.control<QPushButton>("cmdExit")->text(), exitCaption);
    // Start-up went on behind the icon all the same.
    QCOMPARE(f.grid()->caption(), QStringLiteral("Item List - ~default"));
}

void tst_Startup::trayShowsTheWindow_data() {
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("shown");
    QTest::newRow("left double-click") << "double-click" << true;
    // A single left click and a middle click leave the window hidden; only the double-click opens
    // it.
    QTest::newRow("left click") << "click" << false;
    QTest::newRow("middle click") << "middle" << false;
    QTest::newRow("Show on the tray menu") << "mnuTShow" << true;
    QTest::newRow("the tray went away") << "tray gone" << true;
    QTest::newRow("a second start") << "second start" << true;
}

void tst_Startup::trayShowsTheWindow() {
    QFETCH(QString, event);
    QFETCH(bool, shown);
    MainWindowFixture f;
    QVERIFY(f.startInTray());
    auto* icon = f.control<TrayIcon>("trayIcon");
    if (event == QStringLiteral("double-click")) {
        // The activation is handed to the icon directly, in place of a mouse event on a real tray.
        icon->handleActivation(QSystemTrayIcon::DoubleClick);
    } else if (event == QStringLiteral("click")) {
        icon->handleActivation(QSystemTrayIcon::Trigger);
    } else if (event == QStringLiteral("middle")) {
        icon->handleActivation(QSystemTrayIcon::MiddleClick);
    } else if (event == QStringLiteral("mnuTShow")) {
        f.action("mnuTShow")->trigger();
    } else if (event == QStringLiteral("second start")) {
        // The window must have registered this callback during start-up; it is what a second start
        // uses to bring the first copy forward. It is checked before the call because the test
        // supplies none itself.
        QVERIFY(f.singleCopy.show);
        f.singleCopy.show();
    } else {
        // The tray disappears after the start, and checkTray() is called by hand so that the test
        // need not wait for the icon to notice. Without an icon the window must show itself, as
        // nothing else could bring it back.
        f.env.context.trayExists = [] { return false; };
        icon->checkTray();
    }
    QCOMPARE(f.window->isVisible(), shown);
    QVERIFY(f.env.ui.events.isEmpty());
}

void tst_Startup::trayMenuOpensOnTheIcon() {
    MainWindowFixture f;
    QVERIFY(f.startInTray());
    auto* menu = f.control<QMenu>("mnuTaskBar");
    bool menuWasOpen = false;
    // The menu runs modally; once it is up, the user picks Show.
    QTimer::singleShot(0, menu, [&] {
        menuWasOpen = menu->isVisible();
        // Hiding the menu ends its modal run; without it handleActivation() below would not
        // return.
        menu->hide();
        f.action("mnuTShow")->trigger();
    });
    // Blocks until the menu closes, so the timer had to be set up before this call. If the menu
    // never opened, menuWasOpen would stay false or the timer would find it hidden.
    f.control<TrayIcon>("trayIcon")->handleActivation(QSystemTrayIcon::Context);
    QVERIFY(menuWasOpen);
    QVERIFY(f.window->isVisible());
}

void tst_Startup::iconGoesWithTheProgram_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("cmdUnload") << "cmdUnload";
    QTest::newRow("mnuTUnload") << "mnuTUnload";
    QTest::newRow("closing the window") << "close";
}

void tst_Startup::iconGoesWithTheProgram() {
    QFETCH(QString, how);
    MainWindowFixture f;
    QVERIFY(f.startInTray());
    auto* icon = f.control<TrayIcon>("trayIcon");
    // Makes sure the icon was there at first, so that its absence at the end means it was removed.
    QVERIFY(icon->isShown());
    if (how == QStringLiteral("close")) {
        f.window->close();
    } else {
        // Both unload commands ask before they end the program, so a Yes is queued for them.
        // Closing the window gets no answer, as no question is expected there.
        f.env.ui.answer(Ui::Answer::Yes);
        if (how == QStringLiteral("cmdUnload"))
            f.control<QPushButton>(how)->click();
        else
            f.action(how)->trigger();
    }
    QVERIFY(!icon->isShown());
    QVERIFY(f.env.ui.done());
}

void tst_Startup::setupButtonOpensTheDialog() {
    MainWindowFixture f;
    QVERIFY(f.start());
    QString opened;
    f.env.ui.onModal([&](QDialog& dialog) {
        // If no dialog opens, the handler never runs, opened stays empty and the comparison after
        // the click fails.
        opened = dialog.objectName();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("System Setup"));
    });
    f.control<QPushButton>("cmdSetup")->click();
    QCOMPARE(opened, QStringLiteral("frmSetup"));
    // After the dialog the focus belongs in the search box. No focused widget at all is accepted
    // too, for platforms where the test window does not become active.
    QVERIFY(f.control("txtSearch")->hasFocus() || QApplication::focusWidget() == nullptr);
}

void tst_Startup::firstRunSetupTakesEffectAtOnce() {
    MainWindowFixture f;
    f.env.ui.answer(Ui::Answer::Ok);
    f.env.ui.answer(Ui::Answer::Ok);
    // The user chooses to be asked about duplicates and a sort by URL, and confirms.
    f.env.ui.onModal([](QDialog& dialog) {
        dialog.findChild<QRadioButton*>(QStringLiteral("optDupAsk"))->click();
        // The sort options of the dialog share one object name, so the index property tells them
        // apart; 1 is the sort by URL, the same number as in the sort setting.
        for (auto* option : dialog.findChildren<QRadioButton*>(QStringLiteral("optSort")))
            if (option->property("index").toInt() == 1)
                option->click();
        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    QVERIFY(f.window->Form_Load());
    QVERIFY(f.env.ui.done());
    // The choice must reach the running program, in the global and in the window's sort option, as
    // well as the stored settings, without a restart.
    QCOMPARE(gnDuplicates, 1);
    QVERIFY(f.control<QRadioButton>("optURL")->isChecked());
    QCOMPARE(f.env.settings.read(settings::system, QStringLiteral("sys_Duplicates")), QStringLiteral("1"));
}

// Supplies a main() with a QApplication, which the widgets need. The .moc file has to be included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
