// The setup dialog: loading from the settings and from the browsers found, the auto-import rule, the pickers, the
// favorites panel, OK with its check of the browser programs, and Cancel.

#include "realbrowsers.h"
#include "testenvironment.h"

#include "setup/directorylist.h"
#include "setup/drivelist.h"
#include "setup/frmsetup.h"
#include "store/settingsstore.h"
#include "support/globals.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

namespace {
// Ends the browser names in the label captions and in OK's question. Those texts are compared in
// full, so both sides of a comparison need the same character.
const QString kRegistered = QStringLiteral("\u00AE");

// One test's world with the dialog open on it.
struct SetupFixture {
    // Everything the dialog asks of its surroundings is set here, before open() builds it. A test
    // that needs other surroundings replaces them, or adds files and stored values, between this
    // constructor and open().
    SetupFixture(bool trayExists = false) {
        // Both globals outlive a test in the same process. Without the reset, a test would start
        // from the policy or help topic an earlier one left.
        gnDuplicates = 0;
        gnHelpTopic = 0;
        // A fixed folder, so that the default favorites box has a predictable text: this folder, a
        // separator and "favorites".
        env.context.windowsDirectory = [] { return QStringLiteral("/home/user"); };
        // Captured by value, because the lambda is called after the constructor's parameter is
        // gone.
        env.context.trayExists = [trayExists] { return trayExists; };
        // A new finder is made at each call, over the fake home and its bin folder, so programs
        // and profiles that a test adds after the constructor are still seen. It reads home
        // through this, so the fixture has to outlive whatever calls it.
        env.context.browserFinder = [this] {
            return BrowserFinder(home.path(), QString(), {home.filePath(QStringLiteral("bin"))});
        };
        // The design's programs can be run here, so that OK asks nothing unless a test wants it to.
        program(QStringLiteral("netscape.exe"));
        program(QStringLiteral("iexplore"));
    }

    // A file of the fake home folder (an executable one for a program), made with its folders; its full path.
    QString homeFile(const QString& path, const QByteArray& content = {}, bool executable = false) const {
        const QString full = home.filePath(path);
        // Opening a file for writing does not make its folders, so they come first. A path such as
        // "fav/Bookmarks" needs "fav" to exist.
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        // qFail only records the failure and does not leave this function, so the path is returned
        // all the same.
        if (!file.open(QIODevice::WriteOnly))
            QTest::qFail(qPrintable(QStringLiteral("cannot write ") + full), __FILE__, __LINE__);
        file.write(content);
        file.close();
        // The owner's run permission is added to those the file already has. It is what separates
        // a program from a plain file such as "bin/notes" in the test of OK's check.
        if (executable)
            file.setPermissions(file.permissions() | QFile::ExeOwner);
        return full;
    }
    // A program is an empty file with the run permission. The tests never start it; it only has to
    // be found and look runnable.
    QString program(const QString& name) const { return homeFile(QStringLiteral("bin/") + name, {}, true); }

    // Makes a fresh dialog and shows it without a modal loop, so the test goes on at once and can
    // click its controls. Settings, files and scripted answers that loading needs must be in place
    // before this call, because the tests check the controls straight after it.
    frmSetup& open() {
        dialog = std::make_unique<frmSetup>(env.context);
        dialog->show();
        return *dialog;
    }
    void store(const QString& section, const QString& key, const QString& value) {
        env.settings.save(section, key, value);
    }
    // Finds a control by its object name at any depth below the dialog, and gives the first match
    // only. Names shared by a control array need element() instead. A missing control fails the
    // test under its name and gives null.
    template <typename T = QWidget> T* control(const QString& name) const {
        T* found = dialog->findChild<T*>(name);
        if (!found)
            QTest::qFail(qPrintable(QStringLiteral("no control ") + name), __FILE__, __LINE__);
        return found;
    }
    // An element of a control array: the control of that name carrying the index.
    template <typename T> T* element(const QString& name, int index) const {
        // The index is a property on the widget. A widget without that property reads as 0, so
        // asking for index 0 also matches a control that is not part of an array.
        for (T* found : dialog->findChildren<T*>(name))
            if (found->property("index").toInt() == index)
                return found;
        QTest::qFail(qPrintable(QStringLiteral("no element %1(%2)").arg(name).arg(index)), __FILE__, __LINE__);
        return nullptr;
    }
    // The index is also the stored sys_Sort value: 0 is Title, 1 URL, 2 Date Entered and 3 Date
    // Modified.
    QRadioButton* optSort(int index) const { return element<QRadioButton>(QStringLiteral("optSort"), index); }
    QString text(const QString& box) const { return control<QLineEdit>(box)->text(); }
    bool ticked(const QString& box) const { return control<QCheckBox>(box)->isChecked(); }
    bool selected(const QString& option) const { return control<QRadioButton>(option)->isChecked(); }
    // Qt also reports a control as disabled while a parent of it is disabled, so this is what the
    // user meets, not only the control's own flag.
    bool enabled(const QString& name) const { return control(name)->isEnabled(); }
    // Sends a real press and release to the middle of the control, so its signals run as they do
    // for a user. A disabled control does not react, which some tests have to work around.
    void click(const QString& name) const { QTest::mouseClick(control(name), Qt::LeftButton); }
    // The raw file, for checks that reading single values can not make: the order of the sections,
    // and that nothing at all was changed. A file that does not exist gives empty bytes.
    QByteArray settingsBytes() const {
        QFile file(env.settings.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // dialog goes while the environment and the home folder it was built on still exist; files
    // takes its value from env and so must follow it.
    QTemporaryDir home;
    TestEnvironment env;
    std::shared_ptr<ScriptedFileDialog> files = env.files;
    std::unique_ptr<frmSetup> dialog;
};

// Gives "key=value" texts rather than bare keys, in the order of the list, so one comparison
// checks names, values and order together.
QStringList keysOf(const QList<QPair<QString, QString>>& pairs) {
    QStringList keys;
    for (const auto& pair : pairs)
        keys.append(pair.first + u'=' + pair.second);
    return keys;
}
} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is run first to fill the table
// of the slot named without that ending, which then runs once per row. Every test makes its own
// SetupFixture, so no stored value passes from one to another.
class tst_frmSetup : public QObject {
    Q_OBJECT
private slots:
    void emptyStoreShowsWhatIsShownWhenMissing();
    void missingValuesShowTheBrowsersFound_data();
    void missingValuesShowTheBrowsersFound();
    void trayBoxSaysWhyItIsDisabled();
    void controlsCarryTheirCaptions_data();
    void controlsCarryTheirCaptions();
    void storedValuesFillTheControls_data();
    void storedValuesFillTheControls();
    void autoImportRuleWhileTheUserClicks();
    void autoImportRuleWhileLoading_data();
    void autoImportRuleWhileLoading();
    void noWindowsDirectoryStopsLoading();
    void okWritesEveryValueInOrder();
    void okWithNothingSelectedWritesWhatItMust();
    void okFailureIsReportedAndTheDialogStays();
    void okAsksAboutAProgramThatCannotRun_data();
    void okAsksAboutAProgramThatCannotRun();
    void cancelWritesNothing();
    void filePickers_data();
    void filePickers();
    void programPickerOpensAtANameOnThePath();
    void favoritesPanelOpensAtTheBoxAndSelects();
    void favoritesPanelReportsAMissingFolder();
    void favoritesPanelTakesABookmarkFile();
    void driveListStartsWithTheRoot();
    void helpSetsTheSetupTopic();
};

// Nothing is stored and the fake home holds only the fixture's two programs, so every control must
// show its built-in default.
void tst_frmSetup::emptyStoreShowsWhatIsShownWhenMissing() {
    SetupFixture f;
    f.open();
    QCOMPARE(f.dialog->windowTitle(), QStringLiteral("System Setup"));
    QCOMPARE(f.text("txtNN"), QStringLiteral("netscape.exe"));
    QCOMPARE(f.text("txtMSIE"), QStringLiteral("iexplore"));
    QVERIFY(f.selected("optNN"));
    QVERIFY(!f.selected("optMSIE"));
    QCOMPARE(f.text("txtNNBook"), QStringLiteral("bookmark.htm"));
    QCOMPARE(f.text("txtMSIEBook"), QStringLiteral("/home/user") + QDir::separator() + QStringLiteral("favorites"));
    QVERIFY(!f.ticked("chkTray"));
    QVERIFY(!f.ticked("chkAutoImport"));
    QVERIFY(f.selected("optDupDont"));
    QVERIFY(f.optSort(0)->isChecked());
    // The favorites panel belongs to the same dialog and stays hidden until cmdMSIEBook is
    // clicked.
    QVERIFY(!f.control("fraMSIE")->isVisible());
    // events records both beeps and message boxes, so an empty list means that loading was silent.
    QVERIFY(f.env.ui.events.isEmpty());
    // Loading reads; it writes nothing.
    QVERIFY(!QFile::exists(f.env.settings.path()));
}

// Each row says which programs exist, whether bookmark stores exist, and what the settings hold:
// nothing, locations that exist, or locations that are gone.
void tst_frmSetup::missingValuesShowTheBrowsersFound_data() {
    QTest::addColumn<QStringList>("programs");
    QTest::addColumn<bool>("profiles");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("defaultBrowser");
    // stored: the settings name stores that exist, or (found after the first run) none.
    QTest::newRow("Firefox and Chromium") << QStringList{"firefox-esr", "chromium"} << true << ""
                                          << "optNN";
    // With no Firefox, txtNN keeps its built-in name while txtMSIE gets Chromium's path, and the
    // default moves to the browser that was found.
    QTest::newRow("Chromium alone") << QStringList{"chromium"} << false << ""
                                    << "optMSIE";
    // Firefox is found here too, and found alone it would make optNN the default as in the first
    // row. The stored "2" must win over that.
    QTest::newRow("stored values win") << QStringList{"firefox-esr", "chromium"} << true << "existing"
                                       << "optMSIE";
    // Only the two bookmark locations give way. The stored program paths and the stored default
    // browser stay as they are.
    QTest::newRow("stored locations that name nothing give way to the stores found now")
        << QStringList{"firefox-esr", "chromium"} << true << "missing"
        << "optMSIE";
}

// The expected texts are built in layers: the built-in defaults, then what the finder should find,
// then the stored values. For "missing", the bookmark locations finally go back to what was found.
void tst_frmSetup::missingValuesShowTheBrowsersFound() {
    QFETCH(QStringList, programs);
    QFETCH(bool, profiles);
    QFETCH(QString, stored);
    QFETCH(QString, defaultBrowser);
    SetupFixture f;
    QMap<QString, QString> expected{{"txtNN", "netscape.exe"},
                                    {"txtMSIE", "iexplore"},
                                    {"txtNNBook", "bookmark.htm"},
                                    {"txtMSIEBook", "/home/user" + QString(QDir::separator()) + "favorites"}};
    // The programs are made before open(), so the finder can meet them. Chromium belongs to the
    // Internet Explorer box, and any other name in the table to the Netscape box.
    for (const QString& name : programs)
        expected[name == QStringLiteral("chromium") ? "txtMSIE" : "txtNN"] = f.program(name);
    if (profiles) {
        // The profile is made by a real Firefox. Where there is none, the row is skipped rather
        // than failed.
        if (!realbrowsers::available())
            QSKIP("needs firefox-esr (bash scripts/install-deps.sh test)");
        QVERIFY(realbrowsers::makeFirefoxProfile(f.home.path()));
        // The name of the profile folder is not known beforehand, so it is looked up after the
        // profile has been made.
        expected["txtNNBook"] =
            realbrowsers::firefoxDefaultProfile(f.home.filePath(".config/mozilla/firefox")) + "/places.sqlite";
        // The file is empty and still expected in the box, so finding it must not depend on its
        // content.
        expected["txtMSIEBook"] = f.homeFile(QStringLiteral(".config/chromium/Default/Bookmarks"));
    }
    if (!stored.isEmpty()) {
        // Kept before expected is overwritten, because the "missing" row needs the found bookmark
        // locations again at the end.
        const QMap<QString, QString> found = expected;
        // Nothing is created at /opt/nav or /opt/ie, yet both texts are expected in their boxes:
        // loading shows a stored program path without asking whether it exists.
        expected = {{"txtNN", "/opt/nav"},
                    {"txtMSIE", "/opt/ie"},
                    {"txtNNBook", f.homeFile(QStringLiteral("b.htm"))},
                    {"txtMSIEBook", f.homeFile(QStringLiteral("fav/Bookmarks"))}};
        // The files were made only to get their full paths. Removing them leaves their folders, so
        // the row shows that an existing folder is not enough for a stored file location to be
        // kept.
        if (stored == QStringLiteral("missing")) {
            QFile::remove(expected["txtNNBook"]);
            QFile::remove(expected["txtMSIEBook"]);
        }
        f.store(settings::browsers, QStringLiteral("NNPath"), expected["txtNN"]);
        f.store(settings::browsers, QStringLiteral("MSIEPath"), expected["txtMSIE"]);
        f.store(settings::browsers, QStringLiteral("Default Browser"), QStringLiteral("2"));
        f.store(settings::system, QStringLiteral("sys_NN_bkmrk"), expected["txtNNBook"]);
        f.store(settings::system, QStringLiteral("sys_MS_bkmrk"), expected["txtMSIEBook"]);
        // The dead locations have been stored by now, so expected can go back to the stores that
        // should replace them.
        if (stored == QStringLiteral("missing")) {
            expected["txtNNBook"] = found["txtNNBook"];
            expected["txtMSIEBook"] = found["txtMSIEBook"];
        }
    }
    f.open();
    for (auto box = expected.cbegin(); box != expected.cend(); ++box)
        QCOMPARE(f.text(box.key()), box.value());
    QVERIFY(f.selected(defaultBrowser));
    QVERIFY(f.env.ui.events.isEmpty());
}

// Two fixtures, each with a home and an environment of its own, differ only in whether a tray
// exists. The tooltip explains the disabled box, so it must be empty when the box can be used.
void tst_frmSetup::trayBoxSaysWhyItIsDisabled() {
    SetupFixture withoutTray(false);
    withoutTray.open();
    QVERIFY(!withoutTray.enabled("chkTray"));
    QVERIFY(withoutTray.control("chkTray")->toolTip().contains(QStringLiteral("no taskbar tray")));
    SetupFixture withTray(true);
    withTray.open();
    QVERIFY(withTray.enabled("chkTray"));
    QCOMPARE(withTray.control("chkTray")->toolTip(), QString());
}

// An index of -1 marks a control with a name of its own, and any other index an element of a
// control array.
void tst_frmSetup::controlsCarryTheirCaptions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Frame1") << "Frame1" << -1 << "Browser Info:";
    QTest::newRow("Frame2") << "Frame2" << -1 << "Bookmark Locations:";
    QTest::newRow("Frame3") << "Frame3" << -1 << "Options:";
    QTest::newRow("Frame4") << "Frame4" << -1 << "Default Sort Order:";
    QTest::newRow("heading") << "Label2" << -1 << "Path and program file for:";
    // The order turns round within this array: elements 0 and 7 name Netscape, while 1 and 6 name
    // Internet Explorer.
    QTest::newRow("Label1(0)") << "Label1" << 0 << "Netscape Navigator" + kRegistered + ":";
    QTest::newRow("Label1(1)") << "Label1" << 1 << "MS Internet Explorer" + kRegistered + ":";
    QTest::newRow("Label1(6)") << "Label1" << 6 << "MS Internet Explorer" + kRegistered + ":";
    QTest::newRow("Label1(7)") << "Label1" << 7 << "Netscape Navigator" + kRegistered + ":";
    QTest::newRow("optNN bare") << "optNN" << -1 << "";
    QTest::newRow("optMSIE bare") << "optMSIE" << -1 << "";
    QTest::newRow("chkTray") << "chkTray" << -1 << "Load in Taskbar Tray";
    QTest::newRow("chkAutoImport") << "chkAutoImport" << -1 << "Auto-Import Upon Loading";
    QTest::newRow("optDupDont") << "optDupDont" << -1
                                << "Don't Allow Adding or Importing of Items With Duplicates In Other Folders";
    QTest::newRow("optDupAsk") << "optDupAsk" << -1
                               << "Ask Before Adding or Importing of Items With Duplicates In Other Folders";
    QTest::newRow("optDupAllow") << "optDupAllow" << -1
                                 << "Allow Adding or Importing of Items With Duplicates In Other Folders";
    QTest::newRow("optSort(0)") << "optSort" << 0 << "Title";
    QTest::newRow("optSort(1)") << "optSort" << 1 << "URL";
    QTest::newRow("optSort(2)") << "optSort" << 2 << "Date Entered";
    QTest::newRow("optSort(3)") << "optSort" << 3 << "Date Modified";
    QTest::newRow("cmdOK") << "cmdOK" << -1 << "OK";
    QTest::newRow("cmdCancel") << "cmdCancel" << -1 << "Cancel";
    QTest::newRow("cmdSelect") << "cmdSelect" << -1 << "Select";
    QTest::newRow("cmdMSIEFile") << "cmdMSIEFile" << -1 << "File...";
    // The four picker buttons share one caption, so the loop adds one row for each, named after
    // the button.
    for (const char* picker : {"cmdPathNN", "cmdPathMSIE", "cmdNNBook", "cmdMSIEBook"})
        QTest::newRow(picker) << picker << -1 << "...";
    QTest::newRow("cmdHelp has a picture only") << "cmdHelp" << -1 << "";
}

void tst_frmSetup::controlsCarryTheirCaptions() {
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QString, caption);
    SetupFixture f;
    f.open();
    // An array element has to be found by name and index, since control() would give the first
    // widget of that name whichever index was asked for.
    QWidget* widget = index < 0 ? f.control(name) : f.element<QWidget>(name, index);
    QVERIFY(widget);
    QString shown;
    // QAbstractButton covers check boxes, radio buttons and push buttons alike. A widget of any
    // other kind than these three leaves shown empty and so fails against a caption that is not
    // empty.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        shown = button->text();
    else if (auto* label = qobject_cast<QLabel*>(widget))
        shown = label->text();
    else if (auto* frame = qobject_cast<QGroupBox*>(widget))
        shown = frame->title();
    QCOMPARE(shown, caption);
    // Every caption fits its control, and the control its window.
    QVERIFY(widget->width() >= widget->sizeHint().width() || caption.isEmpty() || qobject_cast<QPushButton*>(widget));
    // The position is mapped to the dialog first, because a control inside a frame has coordinates
    // relative to that frame.
    QVERIFY(f.dialog->rect().contains(QRect(widget->mapTo(f.dialog.get(), QPoint(0, 0)), widget->size())));
}

// The control column holds a control's name or one of three group words: "browser", "policy" and
// "sort". For a group, expected names the one option that must be chosen, and an empty text means
// none.
void tst_frmSetup::storedValuesFillTheControls_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("expected");
    const QString browsers = settings::browsers;
    const QString system = settings::system;
    QTest::newRow("NNPath") << browsers << "NNPath"
                            << "/opt/nav/netscape"
                            << "txtNN"
                            << "/opt/nav/netscape";
    // The key is written in small letters on purpose: the lookup must ignore letter case. The path
    // with backslashes must come back unchanged on every platform.
    QTest::newRow("MSIEPath") << browsers << "msiepath"
                              << "C:\\ie\\iexplore.exe"
                              << "txtMSIE"
                              << "C:\\ie\\iexplore.exe";
    QTest::newRow("Default Browser 2") << browsers << "Default Browser"
                                       << "2"
                                       << "browser"
                                       << "optMSIE";
    QTest::newRow("Default Browser 1") << browsers << "Default Browser"
                                       << "1"
                                       << "browser"
                                       << "optNN";
    // A stored value that is not 1 or 2 selects neither browser. This differs from a missing
    // value, for which a default is chosen.
    QTest::newRow("Default Browser 7: neither") << browsers << "Default Browser"
                                                << "7"
                                                << "browser"
                                                << "";
    // An empty value counts as stored, so it does not bring back the default either.
    QTest::newRow("Default Browser empty: neither") << browsers << "Default Browser"
                                                    << ""
                                                    << "browser"
                                                    << "";
    QTest::newRow("Default Browser no number: neither") << browsers << "Default Browser"
                                                        << "x"
                                                        << "browser"
                                                        << "";
    QTest::newRow("sys_NN_bkmrk") << system << "sys_NN_bkmrk"
                                  << "/b/bookmarks.html"
                                  << "txtNNBook"
                                  << "/b/bookmarks.html";
    QTest::newRow("sys_MS_bkmrk") << system << "sys_MS_bkmrk"
                                  << "/f"
                                  << "txtMSIEBook"
                                  << "/f";
    // The fixture has no tray by default, so the box is disabled here and must show its stored
    // value all the same.
    QTest::newRow("sys_tray, either spelling") << system << "sys_tray"
                                               << "True"
                                               << "chkTray"
                                               << "ticked";
    QTest::newRow("sys_Tray False") << system << "sys_Tray"
                                    << "False"
                                    << "chkTray"
                                    << "";
    QTest::newRow("sys_Tray no truth value") << system << "sys_Tray"
                                             << "maybe"
                                             << "chkTray"
                                             << "";
    // The value is in small letters here and "True" in the tray row, so both spellings must count
    // as true.
    QTest::newRow("sys_Import_Load") << system << "sys_Import_Load"
                                     << "true"
                                     << "chkAutoImport"
                                     << "ticked";
    QTest::newRow("sys_Duplicates 1") << system << "sys_Duplicates"
                                      << "1"
                                      << "policy"
                                      << "optDupAsk";
    QTest::newRow("sys_duplicates 2") << system << "sys_duplicates"
                                      << "2"
                                      << "policy"
                                      << "optDupAllow";
    QTest::newRow("sys_Duplicates 3: none") << system << "sys_Duplicates"
                                            << "3"
                                            << "policy"
                                            << "";
    // The leading space is not trimmed away: only the exact text of a policy number selects one.
    QTest::newRow("sys_Duplicates ' 1': none") << system << "sys_Duplicates"
                                               << " 1"
                                               << "policy"
                                               << "";
    QTest::newRow("sys_Sort 3") << system << "sys_Sort"
                                << "3"
                                << "sort"
                                << "3";
    // The sort options run from 0 to 3, so 7 names none of them and all four stay unselected.
    QTest::newRow("sys_Sort 7: none") << system << "sys_Sort"
                                      << "7"
                                      << "sort"
                                      << "";
    QTest::newRow("sys_Sort no number: none") << system << "sys_Sort"
                                              << "x"
                                              << "sort"
                                              << "";
}

void tst_frmSetup::storedValuesFillTheControls() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, control);
    QFETCH(QString, expected);
    SetupFixture f;
    f.store(section, key, value);
    f.open();
    QVERIFY(f.env.ui.events.isEmpty());
    // Both buttons are compared, so a row also fails when the other button is selected as well. An
    // empty expected text equals neither name and demands that both are off.
    if (control == QStringLiteral("browser")) {
        QCOMPARE(f.selected("optNN"), expected == QStringLiteral("optNN"));
        QCOMPARE(f.selected("optMSIE"), expected == QStringLiteral("optMSIE"));
    } else if (control == QStringLiteral("policy")) {
        for (const char* option : {"optDupDont", "optDupAsk", "optDupAllow"})
            QCOMPARE(f.selected(option), expected == QLatin1String(option));
    } else if (control == QStringLiteral("sort")) {
        // QString::number never gives an empty text, so an empty expected value requires all four
        // buttons to be off.
        for (int index = 0; index < 4; ++index)
            QCOMPARE(f.optSort(index)->isChecked(), expected == QString::number(index));
    } else if (control.startsWith(QStringLiteral("chk"))) {
        QCOMPARE(f.ticked(control), expected == QStringLiteral("ticked"));
    } else {
        QCOMPARE(f.text(control), expected);
    }
}

// Auto-import goes only with the policy that forbids duplicates. Ticking it disables the other two
// policies, and choosing one of those unticks and disables auto-import.
void tst_frmSetup::autoImportRuleWhileTheUserClicks() {
    SetupFixture f;
    f.open();
    QVERIFY(f.enabled("chkAutoImport"));
    f.click("chkAutoImport");
    QVERIFY(f.ticked("chkAutoImport"));
    QVERIFY(!f.enabled("optDupAsk"));
    QVERIFY(!f.enabled("optDupAllow"));
    QVERIFY(f.enabled("optDupDont"));
    f.click("chkAutoImport");
    QVERIFY(f.enabled("optDupAsk"));
    QVERIFY(f.enabled("optDupAllow"));

    // Ticked and unticked again, so that optDupAsk is enabled and takes the next click.
    f.click("chkAutoImport");
    f.click("chkAutoImport");
    f.click("optDupAsk");
    QVERIFY(!f.ticked("chkAutoImport"));
    QVERIFY(!f.enabled("chkAutoImport"));
    // Going back to the first policy enables the box again but does not restore a tick.
    f.click("optDupDont");
    QVERIFY(f.enabled("chkAutoImport"));
    QVERIFY(!f.ticked("chkAutoImport"));
    f.click("chkAutoImport");
    // The tick on the line before has disabled optDupAllow, and a disabled button ignores a click.
    // Enabling it by hand lets the test choose this policy while the box is still ticked, so that
    // the unticking itself is seen.
    f.control<QRadioButton>("optDupAllow")->setEnabled(true);
    f.click("optDupAllow");
    QVERIFY(!f.ticked("chkAutoImport"));
    QVERIFY(!f.enabled("chkAutoImport"));
}

// The same rule applied to stored values. In the last two rows the settings contradict it, and the
// policy wins: with "1" and "True" the box ends up unticked and disabled, while ask and allow stay
// enabled.
void tst_frmSetup::autoImportRuleWhileLoading_data() {
    QTest::addColumn<QString>("policy");
    QTest::addColumn<QString>("autoImport");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("autoImportEnabled");
    QTest::addColumn<bool>("askAllowEnabled");
    QTest::newRow("don't allow, auto-import") << "0"
                                              << "True" << true << true << false;
    QTest::newRow("don't allow, none") << "0"
                                       << "False" << false << true << true;
    QTest::newRow("ask, auto-import stored") << "1"
                                             << "True" << false << false << true;
    QTest::newRow("allow, auto-import stored") << "2"
                                               << "True" << false << false << true;
}

void tst_frmSetup::autoImportRuleWhileLoading() {
    QFETCH(QString, policy);
    QFETCH(QString, autoImport);
    QFETCH(bool, ticked);
    QFETCH(bool, autoImportEnabled);
    QFETCH(bool, askAllowEnabled);
    SetupFixture f;
    f.store(settings::system, QStringLiteral("sys_Duplicates"), policy);
    f.store(settings::system, QStringLiteral("sys_Import_Load"), autoImport);
    f.open();
    QCOMPARE(f.ticked("chkAutoImport"), ticked);
    QCOMPARE(f.enabled("chkAutoImport"), autoImportEnabled);
    // The ask and allow options share one expected value because the rule enables and disables
    // them together.
    QCOMPARE(f.enabled("optDupAsk"), askAllowEnabled);
    QCOMPARE(f.enabled("optDupAllow"), askAllowEnabled);
}

void tst_frmSetup::noWindowsDirectoryStopsLoading() {
    SetupFixture f(false);
    // Must come before open(), as the folder is asked for while the dialog loads. An empty path
    // means that there is no such folder.
    f.env.context.windowsDirectory = [] { return QString(); };
    // These values would tick the box and select sort order 2 if loading went on, so controls left
    // untouched show that it stopped.
    f.store(settings::system, QStringLiteral("sys_Tray"), QStringLiteral("True"));
    f.store(settings::system, QStringLiteral("sys_Sort"), QStringLiteral("2"));
    // The box comes up during open(), so its answer has to be queued beforehand.
    f.env.ui.answer(Ui::Answer::Ok);
    f.open();
    QCOMPARE(f.env.ui.events, QStringList({"beep", "box: System error in mdiForm_Load. Please contact tech support."}));
    QCOMPARE(f.env.ui.boxes.first().icon, Ui::Icon::None);
    QCOMPARE(f.env.ui.boxes.first().title, QStringLiteral("Vantorel"));
    // What came before the directory is filled; the rest stays as the dialog is made.
    QCOMPARE(f.text("txtNN"), QStringLiteral("netscape.exe"));
    QVERIFY(f.selected("optNN"));
    QCOMPARE(f.text("txtMSIEBook"), QString());
    // The fixture has no tray, yet the box is still enabled: the check for a tray comes after the
    // folder and is not reached.
    QVERIFY(!f.ticked("chkTray"));
    QVERIFY(f.enabled("chkTray"));
    for (const char* option : {"optDupDont", "optDupAsk", "optDupAllow"})
        QVERIFY(!f.selected(option));
    QVERIFY(!f.optSort(2)->isChecked());
}

// The tray exists in this test, because the click on chkTray would do nothing if the box were
// disabled.
void tst_frmSetup::okWritesEveryValueInOrder() {
    SetupFixture f(true);
    gnDuplicates = 0;
    f.open();
    QVERIFY(f.enabled("chkTray"));
    // Made after the dialog was opened. OK checks the program at the moment it is clicked and must
    // find this one by its full path without asking.
    const QString navigator = f.program(QStringLiteral("navigator"));
    f.control<QLineEdit>("txtNN")->setText(navigator);
    f.click("optMSIE");
    f.click("chkTray");
    f.click("optDupAsk");
    QTest::mouseClick(f.optSort(2), Qt::LeftButton);
    f.click("cmdOK");
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    QVERIFY(!f.dialog->isVisible());
    // The policy in memory changes together with the stored one: optDupAsk is 1 in both.
    QCOMPARE(gnDuplicates, 1);
    // The clicks give the numbers: optMSIE is stored as 2, optDupAsk as 1 and the third sort
    // button as 2. MSIEPath was not touched and is written with the default that its box showed.
    QCOMPARE(keysOf(f.env.settings.listSection(settings::browsers)),
             QStringList({"NNPath=" + navigator, "MSIEPath=iexplore", "Default Browser=2"}));
    QCOMPARE(
        keysOf(f.env.settings.listSection(settings::system)),
        QStringList({"sys_NN_bkmrk=bookmark.htm", "sys_MS_bkmrk=/home/user" + QString(QDir::separator()) + "favorites",
                     "sys_Tray=True", "sys_Import_Load=False", "sys_Duplicates=1", "sys_Sort=2"}));
    const QByteArray ini = f.settingsBytes();
    QVERIFY(ini.indexOf("[Browsers]") < ini.indexOf("[System]"));
}

// The stored values select no browser, no policy and no sort order. OK then writes an empty
// default browser, but leaves the policy and the sort order as they were stored.
void tst_frmSetup::okWithNothingSelectedWritesWhatItMust() {
    SetupFixture f;
    // Set after the fixture has reset it to 0, and different from that, so a policy written to
    // memory by mistake would show.
    gnDuplicates = 2;
    f.store(settings::browsers, QStringLiteral("Default Browser"), QStringLiteral("7"));
    f.store(settings::system, QStringLiteral("sys_Duplicates"), QStringLiteral("x"));
    f.store(settings::system, QStringLiteral("sys_Sort"), QStringLiteral("9"));
    f.store(settings::system, QStringLiteral("sys_tray"), QStringLiteral("maybe"));
    f.open();
    f.click("cmdOK");
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    // The fallback "-" tells the two cases apart: a value that was written empty reads as empty, a
    // value that is missing would read as "-".
    QCOMPARE(f.env.settings.read(settings::browsers, QStringLiteral("Default Browser"), QStringLiteral("-")),
             QString());
    // No policy and no sort order chosen: their values and the policy in memory stay.
    QCOMPARE(f.env.settings.read(settings::system, QStringLiteral("sys_Duplicates")), QStringLiteral("x"));
    QCOMPARE(f.env.settings.read(settings::system, QStringLiteral("sys_Sort")), QStringLiteral("9"));
    QCOMPARE(gnDuplicates, 2);
    // The key keeps the spelling it was first stored with; the value is the box's.
    QCOMPARE(keysOf(f.env.settings.listSection(settings::system)).filter(QStringLiteral("tray"), Qt::CaseInsensitive),
             QStringList({"sys_tray=False"}));
}

void tst_frmSetup::okFailureIsReportedAndTheDialogStays() {
    SetupFixture f;
    f.open();
    // The settings folder cannot be made where a file stands in its way.
    const QString folder = QFileInfo(f.env.settings.path()).absolutePath();
    // Opening for writing creates a file under the folder's name. This works because nothing has
    // been stored yet and loading writes nothing, so the folder does not exist.
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    f.env.ui.answer(Ui::Answer::Ok);
    f.click("cmdOK");
    QCOMPARE(f.env.ui.boxes.size(), 1);
    // The logged location names the handler in which the error was caught.
    QCOMPARE(f.env.lastLogLocation(), QStringLiteral("frmSetup.cmdOK_Click"));
    QVERIFY(f.dialog->isVisible());
    // Rejected is 0, which is also the result of a dialog that was never closed. Together with the
    // visible window it shows that the dialog was not accepted.
    QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
}

// Markers in the program column: "@bin@" stands for the fake bin folder, and a leading "=" means
// that the path is already stored before the dialog opens. An answer of -1 means that no question
// may come up.
void tst_frmSetup::okAsksAboutAProgramThatCannotRun_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    const int none = -1;
    const int yes = int(Ui::Answer::Yes);
    const int no = int(Ui::Answer::No);
    QTest::newRow("a name on the path") << "txtNN"
                                        << "firefox" << none << true;
    QTest::newRow("a full path that runs") << "txtMSIE"
                                           << "@bin@/chromium" << none << true;
    QTest::newRow("missing, kept") << "txtNN"
                                   << "/nowhere/firefox" << yes << true;
    QTest::newRow("missing, not kept") << "txtMSIE"
                                       << "/nowhere/chromium" << no << false;
    // The file exists but has no run permission, so being there is not enough.
    QTest::newRow("a file that can not be run") << "txtNN"
                                                << "@bin@/notes" << no << false;
    QTest::newRow("a name not on the path") << "txtMSIE"
                                            << "chrome" << no << false;
    // An empty box is questioned like a missing program, and No keeps it from being saved.
    QTest::newRow("empty") << "txtNN"
                           << "" << no << false;
    // Kept before: not questioned again.
    QTest::newRow("stored and not changed") << "txtMSIE"
                                            << "=/nowhere/kept" << none << true;
}

void tst_frmSetup::okAsksAboutAProgramThatCannotRun() {
    QFETCH(QString, box);
    QFETCH(QString, program);
    QFETCH(int, answer);
    QFETCH(bool, saved);
    SetupFixture f;
    // Makes the firefox that the first row finds by its bare name, and takes the bin folder from
    // its path for "@bin@".
    const QString bin = QFileInfo(f.program(QStringLiteral("firefox"))).path();
    f.program(QStringLiteral("chromium"));
    f.homeFile(QStringLiteral("bin/notes"));
    program.replace(QStringLiteral("@bin@"), bin);
    const QString key = box == QStringLiteral("txtNN") ? QStringLiteral("NNPath") : QStringLiteral("MSIEPath");
    // Stored before open(), so the box is loaded with this text, and setting the same text below
    // leaves it unchanged as far as OK is concerned.
    if (program.startsWith(u'=')) {
        program.remove(0, 1);
        f.store(settings::browsers, key, program);
    }
    f.open();
    f.control<QLineEdit>(box)->setText(program);
    // An answer is queued only where a question is expected. The rows without one check afterwards
    // that no beep or box came up.
    if (answer >= 0)
        f.env.ui.answer(Ui::Answer(answer));
    f.click("cmdOK");
    if (answer >= 0) {
        const QString browser = box == QStringLiteral("txtNN") ? QStringLiteral("Netscape Navigator")
                                                               : QStringLiteral("MS Internet Explorer");
        // The question names the browser of the box that was changed. The other box holds a
        // program from the fixture that can be run, so exactly one question is expected.
        QCOMPARE(f.env.ui.events,
                 QStringList({"beep", "box: The program \"" + program + "\" for " + browser + kRegistered +
                                          " can not be found, or can not be run.  Loading items into " + browser +
                                          kRegistered + " will fail until it can.\n\nKeep it anyway?"}));
        QCOMPARE(f.env.ui.boxes.first().buttons, Ui::Buttons::YesNo);
    } else {
        QVERIFY(f.env.ui.events.isEmpty());
    }
    // The dialog closes exactly when the values are saved. For "/nowhere/chromium" answered with
    // No, it stays open, MSIEPath is still missing and reads as "-", and the focus is on txtMSIE
    // so the user can correct it.
    QCOMPARE(f.dialog->isVisible(), !saved);
    QCOMPARE(f.env.settings.read(settings::browsers, key, QStringLiteral("-")), saved ? program : QStringLiteral("-"));
    if (!saved)
        QCOMPARE(f.dialog->focusWidget(), f.control(box));
}

void tst_frmSetup::cancelWritesNothing() {
    SetupFixture f;
    gnDuplicates = 0;
    // Stored first so that a settings file exists, which gives the comparison of bytes something
    // to compare.
    f.store(settings::system, QStringLiteral("sys_Sort"), QStringLiteral("1"));
    const QByteArray before = f.settingsBytes();
    f.open();
    f.control<QLineEdit>("txtNNBook")->setText(QStringLiteral("other.htm"));
    // Clicking a policy changes only the button. The policy in memory changes with OK, so it must
    // still be 0 after Cancel.
    f.click("optDupAllow");
    f.click("cmdCancel");
    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.settingsBytes(), before);
    QCOMPARE(gnDuplicates, 0);
}

// A filter is a list of pairs separated by bars: a name, then its patterns separated by spaces.
void tst_frmSetup::filePickers_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");
    // Every program, and the three kinds of bookmark store among every file.
    QTest::newRow("cmdPathNN") << "cmdPathNN"
                               << "txtNN"
                               << "Locate Netscape Navigator 2.0+ (netscape.exe)"
                               << "Programs|*";
    QTest::newRow("cmdPathMSIE") << "cmdPathMSIE"
                                 << "txtMSIE"
                                 << "Locate MS Internet Explorer 3.0+ (iexplore.exe)"
                                 << "Programs|*";
    QTest::newRow("cmdNNBook")
        << "cmdNNBook"
        << "txtNNBook"
        << "Locate Netscape Navigator bookmark file (bookmark.htm)"
        << "Bookmark files|*.htm *.html places.sqlite Bookmarks|Bookmark HTML files|*.htm *.html|"
           "Firefox bookmarks|places.sqlite|Chromium-family bookmarks|Bookmarks|All files|*";
}

void tst_frmSetup::filePickers() {
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, title);
    QFETCH(QString, filter);
    SetupFixture f;
    f.open();
    f.control<QLineEdit>(box)->setText(QStringLiteral("/kept/here"));
    // An empty answer stands for a picker that was cancelled, and the box must then keep its text.
    f.files->answer(QString());
    f.click(button);
    QCOMPARE(f.text(box), QStringLiteral("/kept/here"));
    // The chosen file does not exist, and the path is taken without any question: programs are
    // checked when OK is clicked, not here.
    f.files->answer(QStringLiteral("/opt/chosen/file"));
    f.click(button);
    QCOMPARE(f.text(box), QDir::toNativeSeparators(QStringLiteral("/opt/chosen/file")));
    QCOMPARE(f.files->calls.size(), 2);
    QCOMPARE(f.files->calls[0].title, title);
    QCOMPARE(f.files->calls[0].filter, filter);
    // The picker starts from the text in the box, even though nothing exists at that path.
    QCOMPARE(f.files->calls[0].startPath, QStringLiteral("/kept/here"));
    QVERIFY(f.env.ui.events.isEmpty());
}

// A bare name says nothing about a folder, so it is looked up among the programs first and the
// picker opens at the full path. Cancelling must leave the bare name in the box, not the path it
// was resolved to.
void tst_frmSetup::programPickerOpensAtANameOnThePath() {
    SetupFixture f;
    const QString firefox = f.program(QStringLiteral("firefox"));
    f.open();
    f.control<QLineEdit>("txtNN")->setText(QStringLiteral("firefox"));
    f.files->answer(QString());
    f.click("cmdPathNN");
    QCOMPARE(f.files->calls.first().startPath, firefox);
    QCOMPARE(f.text("txtNN"), QStringLiteral("firefox"));
}

void tst_frmSetup::favoritesPanelOpensAtTheBoxAndSelects() {
    SetupFixture f;
    QTemporaryDir favorites;
    // "Deeper" lies one level further down and must not be listed: the list shows only the direct
    // folders of the open one.
    QVERIFY(QDir(favorites.path()).mkpath(QStringLiteral("Links/Deeper")));
    // The small "b" tests the order. By character codes "Links" would come first, as L is 76 and b
    // is 98; with letter case aside, "b News" does.
    QVERIFY(QDir(favorites.path()).mkpath(QStringLiteral("b News")));
    f.store(settings::system, QStringLiteral("sys_MS_bkmrk"), favorites.path());
    f.open();
    f.click("cmdMSIEBook");
    QVERIFY(f.control("fraMSIE")->isVisible());
    // OK stays disabled while the panel is open, until a choice closes it.
    QVERIFY(!f.enabled("cmdOK"));
    auto* list = f.control<DirectoryList>("Dir1");
    QCOMPARE(list->path(), favorites.path());
    // The chain down to the open folder, then its folders in name order, letter case aside.
    const int open = list->currentRow();
    QCOMPARE(list->entryPath(open), favorites.path());
    // Rows 0 to open are the chain from the root to the open folder, followed by its two folders.
    // For a folder /tmp/x the chain takes rows 0 to 2, so open is 2, the count is 5 and the
    // folders are in rows 3 and 4.
    QCOMPARE(list->count(), open + 3);
    QCOMPARE(list->entryPath(open + 1), favorites.path() + QStringLiteral("/b News"));
    QCOMPARE(list->entryPath(open + 2), favorites.path() + QStringLiteral("/Links"));
    QCOMPARE(list->entryPath(0), QDir::rootPath());

    // visualItemRect gives viewport coordinates, so the clicks go to the viewport and not to the
    // list itself. The point is taken before the double click, which fills the list anew.
    const QPoint links = list->visualItemRect(list->item(open + 2)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, links);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, links);
    QCOMPARE(list->path(), favorites.path() + QStringLiteral("/Links"));
    // Opening a folder in the list does not choose it. The panel stays until cmdSelect takes the
    // list's current path into the box.
    QVERIFY(!f.enabled("cmdOK"));
    f.click("cmdSelect");
    QCOMPARE(f.text("txtMSIEBook"), QDir::toNativeSeparators(favorites.path() + QStringLiteral("/Links")));
    QVERIFY(!f.control("fraMSIE")->isVisible());
    QVERIFY(f.enabled("cmdOK"));
    QVERIFY(f.env.ui.events.isEmpty());
}

void tst_frmSetup::favoritesPanelReportsAMissingFolder() {
    SetupFixture f;
    QTemporaryDir gone;
    // The temporary folder exists but nothing is made under "missing", so the path can not be
    // opened.
    f.store(settings::system, QStringLiteral("sys_MS_bkmrk"), gone.path() + QStringLiteral("/missing"));
    f.open();
    const QString before = f.control<DirectoryList>("Dir1")->path();
    f.env.ui.answer(Ui::Answer::Ok);
    f.click("cmdMSIEBook");
    QCOMPARE(f.env.ui.events, QStringList({"beep", "box: Error 76: Path not found"}));
    QCOMPARE(f.env.lastLogLocation(), QStringLiteral("frmSetup.cmdMSIEBook_Click"));
    // The error does not close the panel: it is open with the list still at its earlier folder, so
    // the user can go on from there.
    QVERIFY(f.control("fraMSIE")->isVisible());
    QVERIFY(!f.enabled("cmdOK"));
    QCOMPARE(f.control<DirectoryList>("Dir1")->path(), before);
}

void tst_frmSetup::favoritesPanelTakesABookmarkFile() {
    SetupFixture f;
    const QString bookmarks = f.homeFile(QStringLiteral(".config/chromium/Default/Bookmarks"));
    f.store(settings::system, QStringLiteral("sys_MS_bkmrk"), bookmarks);
    f.open();
    // A bookmark file in the box opens the panel at its folder.
    f.click("cmdMSIEBook");
    QVERIFY(f.env.ui.events.isEmpty());
    QCOMPARE(f.control<DirectoryList>("Dir1")->path(), QFileInfo(bookmarks).path());
    // Cancelling the file picker goes back to the open panel and leaves the box alone.
    f.files->answer(QString());
    f.click("cmdMSIEFile");
    QVERIFY(f.control("fraMSIE")->isVisible());
    QCOMPARE(f.text("txtMSIEBook"), bookmarks);
    const QString chosen = f.homeFile(QStringLiteral(".config/google-chrome/Default/Bookmarks"));
    // Choosing a file does the work of cmdSelect as well: it fills the box, closes the panel and
    // enables OK.
    f.files->answer(chosen);
    f.click("cmdMSIEFile");
    QCOMPARE(f.text("txtMSIEBook"), QDir::toNativeSeparators(chosen));
    QVERIFY(!f.control("fraMSIE")->isVisible());
    QVERIFY(f.enabled("cmdOK"));
    QCOMPARE(f.files->calls.size(), 2);
    QCOMPARE(f.files->calls.first().title, QStringLiteral("Locate MS Internet Explorer bookmark file (Bookmarks)"));
    QVERIFY(f.files->calls.first().filter.startsWith(
        QStringLiteral("Bookmark files|*.htm *.html places.sqlite Bookmarks|")));
    // The picker starts at the bookmark file from the box, not merely at the folder that the list
    // shows.
    QCOMPARE(f.files->calls.first().startPath, bookmarks);
}

void tst_frmSetup::driveListStartsWithTheRoot() {
    SetupFixture f;
    f.open();
    auto* drives = f.control<DriveList>("Drive1");
    // Further entries depend on the machine, so only the first one is checked by its text.
    QVERIFY(drives->count() >= 1);
    QCOMPARE(drives->itemText(0), QDir::toNativeSeparators(QDir::rootPath()));
}

void tst_frmSetup::helpSetsTheSetupTopic() {
    SetupFixture f;
    f.open();
    QString helpCaption;
    // The function is given the modal help dialog and notes its title, as the test itself has no
    // hold on that dialog. It writes to a local variable, which must live until the click below is
    // over.
    f.env.ui.onModal([&](QDialog& help) { helpCaption = help.windowTitle(); });
    f.click("cmdHelp");
    // The fixture set the topic to 0, so this number can only come from the click.
    QCOMPARE(gnHelpTopic, 3000);
    QVERIFY(helpCaption.startsWith(QStringLiteral("Vantorel Help")));
    QVERIFY(f.dialog->isVisible());
}

// Supplies main() with an application object and runs the slots. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_frmSetup)
#include "tst_frmsetup.moc"
