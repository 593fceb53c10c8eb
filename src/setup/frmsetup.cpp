/*
 * Builds the setup dialog in code, fills it from the settings store and writes it back when OK is
 * pressed. The constructor creates and connects the controls before loading, so values set by
 * loading run through the same toggle handlers as the user's clicks. Those handlers keep automatic
 * import and the duplicate policy consistent. The favorites panel is a child frame laid over the
 * browser fields; while it is open OK is disabled, and Select or a chosen file closes it and
 * enables OK again. Errors raised by the store or by the directory list are caught and logged in
 * the handlers, which leave the dialog open.
 */
#include "frmsetup.h"

#include "browser/browserconnection.h"
#include "directorylist.h"
#include "drivelist.h"

#include "help/frmhelp.h"
#include "mainwindow/appcontext.h"
#include "mainwindow/appicon.h"
#include "store/firstrun.h"
#include "store/settingsstore.h"
#include "support/errorlog.h"
#include "support/filedialog.h"
#include "support/globals.h"
#include "support/passovermismatch.h"
#include "support/product.h"
#include "support/twips.h"
#include "support/ui.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {
constexpr int kHelpTopic = 3000;
// Kept apart from the browser names because it is appended where a name is displayed, in label1()
// and in the question programIsKept() asks.
const QString kRegistered = QStringLiteral("\u00AE");
const QString kNavigator = QStringLiteral("Netscape Navigator");
const QString kExplorer = QStringLiteral("MS Internet Explorer");
// A browser program may have any name, and lives among every other program of the system.
const QString kPrograms = QStringLiteral("Programs|*");
// The three kinds of bookmark store that the imports read: a bookmark HTML file, Firefox's database and the
// Bookmarks file of Chromium-family browsers.
const QString kBookmarkFiles = QStringLiteral("Bookmark files|*.htm *.html places.sqlite Bookmarks|"
                                              "Bookmark HTML files|*.htm *.html|Firefox bookmarks|places.sqlite|"
                                              "Chromium-family bookmarks|Bookmarks|All files|*");

// One browser label, element index of the control array Label1.
void label1(int index, const QString& browser, const QRect& place, QWidget* parent) {
    // These labels all get the same object name, so the "index" property is what tells one from
    // another.
    auto* label = twips::place(new QLabel(browser + kRegistered + u':', parent), QStringLiteral("Label1"), place);
    label->setProperty("index", index);
}

QGroupBox* frame(const QString& name, const QString& caption, const QRect& place, QWidget* parent) {
    return twips::place(new QGroupBox(caption, parent), name, place);
}

QPushButton* button(const QString& name, const QString& caption, const QRect& place, QWidget* parent) {
    return twips::place(new QPushButton(caption, parent), name, place);
}

QLineEdit* box(const QString& name, const QRect& place, QWidget* parent) {
    return twips::place(new QLineEdit(parent), name, place);
}
} // namespace

frmSetup::frmSetup(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_context(context), m_browsers(context.browserFinder()) {
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("System Setup"));
    twips::useDesignFont(this);
    setFixedSize(twips::size(9000, 5040));
    // The controls must exist and be connected before Form_Load() sets their values, since the
    // auto-import rule is applied by their toggled signals.
    buildControls();
    Form_Load();
}

void frmSetup::buildControls() {
    QGroupBox* browserInfo =
        frame(QStringLiteral("Frame1"), QStringLiteral("Browser Info:"), twips::rect(120, 60, 8760, 1290), this);
    twips::place(new QLabel(QStringLiteral("Path and program file for:"), browserInfo), QStringLiteral("Label2"),
                 twips::rect(480, 270, 2400, 255));
    // This button and optMSIE exclude each other because they share the parent browserInfo; Qt
    // makes radio buttons of one parent exclusive. Moving either into another container would let
    // both be chosen.
    optNN = twips::place(new QRadioButton(browserInfo), QStringLiteral("optNN"), twips::rect(180, 570, 255, 255));
    label1(0, kNavigator, twips::rect(480, 570, 1920, 255), browserInfo);
    txtNN = box(QStringLiteral("txtNN"), twips::rect(2460, 555, 5640, 285), browserInfo);
    cmdPathNN =
        button(QStringLiteral("cmdPathNN"), QStringLiteral("..."), twips::rect(8220, 555, 375, 285), browserInfo);
    optMSIE = twips::place(new QRadioButton(browserInfo), QStringLiteral("optMSIE"), twips::rect(180, 930, 255, 255));
    label1(1, kExplorer, twips::rect(480, 930, 1920, 255), browserInfo);
    txtMSIE = box(QStringLiteral("txtMSIE"), twips::rect(2460, 915, 5640, 285), browserInfo);
    cmdPathMSIE =
        button(QStringLiteral("cmdPathMSIE"), QStringLiteral("..."), twips::rect(8220, 915, 375, 285), browserInfo);
    // Beside the browser paths, in the free space right of the caption above them.
    cmdConnectBrowsers = button(QStringLiteral("cmdConnectBrowsers"), QStringLiteral("Connect Browsers..."),
                                twips::rect(6600, 262, 1995, 285), browserInfo);
    cmdConnectBrowsers->setToolTip(
        QStringLiteral("Lets running browsers answer: installs the extension for Firefox and Chromium browsers"));

    QGroupBox* bookmarks = frame(QStringLiteral("Frame2"), QStringLiteral("Bookmark Locations:"),
                                 twips::rect(120, 1410, 8760, 1020), this);
    label1(7, kNavigator, twips::rect(480, 315, 1920, 255), bookmarks);
    txtNNBook = box(QStringLiteral("txtNNBook"), twips::rect(2460, 300, 5640, 285), bookmarks);
    cmdNNBook = button(QStringLiteral("cmdNNBook"), QStringLiteral("..."), twips::rect(8220, 300, 375, 285), bookmarks);
    label1(6, kExplorer, twips::rect(480, 675, 1920, 255), bookmarks);
    txtMSIEBook = box(QStringLiteral("txtMSIEBook"), twips::rect(2460, 660, 5640, 285), bookmarks);
    cmdMSIEBook =
        button(QStringLiteral("cmdMSIEBook"), QStringLiteral("..."), twips::rect(8220, 660, 375, 285), bookmarks);

    QGroupBox* options =
        frame(QStringLiteral("Frame3"), QStringLiteral("Options:"), twips::rect(120, 2490, 8760, 1200), this);
    chkTray = twips::place(new QCheckBox(QStringLiteral("Load in Taskbar Tray"), options), QStringLiteral("chkTray"),
                           twips::rect(240, 330, 2400, 285));
    chkAutoImport = twips::place(new QCheckBox(QStringLiteral("Auto-Import Upon Loading"), options),
                                 QStringLiteral("chkAutoImport"), twips::rect(240, 690, 2400, 285));
    // The three policy buttons are exclusive through their common parent, options. saveSettings()
    // stores them as 0, 1 and 2 in this order, and loadSettings() compares with the same numbers.
    optDupDont = twips::place(
        new QRadioButton(QStringLiteral("Don't Allow Adding or Importing of Items With Duplicates In Other Folders"),
                         options),
        QStringLiteral("optDupDont"), twips::rect(2760, 240, 5880, 285));
    optDupAsk = twips::place(
        new QRadioButton(QStringLiteral("Ask Before Adding or Importing of Items With Duplicates In Other Folders"),
                         options),
        QStringLiteral("optDupAsk"), twips::rect(2760, 540, 5880, 285));
    optDupAllow = twips::place(
        new QRadioButton(QStringLiteral("Allow Adding or Importing of Items With Duplicates In Other Folders"),
                         options),
        QStringLiteral("optDupAllow"), twips::rect(2760, 840, 5880, 285));

    QGroupBox* sortOrder =
        frame(QStringLiteral("Frame4"), QStringLiteral("Default Sort Order:"), twips::rect(120, 3750, 8760, 690), this);
    // The position in this table is the number stored under sys_Sort, so "URL" is 1 and "Date
    // Modified" is 3. Reordering the entries would change what an existing settings file means.
    // The loop below runs over optSort, so the table needs an entry for each of its elements.
    const struct {
        const char* caption;
        QRect place;
    } sorts[] = {{"Title", twips::rect(600, 285, 975, 285)},
                 {"URL", twips::rect(2640, 285, 975, 285)},
                 {"Date Entered", twips::rect(4680, 285, 1500, 285)},
                 {"Date Modified", twips::rect(6720, 285, 1500, 285)}};
    for (int index = 0; index < static_cast<int>(optSort.size()); ++index) {
        optSort[index] = twips::place(new QRadioButton(QLatin1String(sorts[index].caption), sortOrder),
                                      QStringLiteral("optSort"), sorts[index].place);
        optSort[index]->setProperty("index", index);
    }

    cmdHelp = twips::place(new QToolButton(this), QStringLiteral("cmdHelp"), twips::rect(120, 4545, 375, 375));
    cmdHelp->setIcon(appicon::helpPicture());
    // Eight pixels less than the button in each direction, so that the picture leaves room for the
    // button's edge.
    cmdHelp->setIconSize(twips::size(375, 375) - QSize(8, 8));
    cmdHelp->setToolTip(QStringLiteral("Help"));
    cmdOK = button(QStringLiteral("cmdOK"), QStringLiteral("OK"), twips::rect(6480, 4560, 1095, 350), this);
    cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), twips::rect(7785, 4560, 1095, 350), this);
    cmdOK->setDefault(true);

    // The favorites panel covers the right-hand part of the first two frames while it is shown.
    fraMSIE = twips::place(new QFrame(this), QStringLiteral("fraMSIE"), twips::rect(4440, 60, 4440, 2370));
    fraMSIE->setFrameShape(QFrame::Panel);
    fraMSIE->setFrameShadow(QFrame::Raised);
    // A child frame paints no background of its own by default; without this the fields beneath
    // the panel would show through it.
    fraMSIE->setAutoFillBackground(true);
    // Hidden explicitly, because a child created before its dialog is shown would otherwise appear
    // together with it. cmdMSIEBook_Click() is what brings it up.
    fraMSIE->hide();
    Dir1 = twips::place(new DirectoryList(fraMSIE), QStringLiteral("Dir1"), twips::rect(120, 120, 4200, 1590));
    Drive1 = twips::place(new DriveList(fraMSIE), QStringLiteral("Drive1"), twips::rect(120, 1830, 1800, 315));
    // A Chromium-family browser keeps its bookmarks in a file rather than a folder of favorites.
    cmdMSIEFile =
        button(QStringLiteral("cmdMSIEFile"), QStringLiteral("File..."), twips::rect(2025, 1815, 1095, 350), fraMSIE);
    cmdSelect =
        button(QStringLiteral("cmdSelect"), QStringLiteral("Select"), twips::rect(3225, 1815, 1095, 350), fraMSIE);

    connect(cmdOK, &QPushButton::clicked, this, &frmSetup::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSetup::cmdCancel_Click);
    connect(cmdHelp, &QToolButton::clicked, this, &frmSetup::cmdHelp_Click);
    connect(cmdPathNN, &QPushButton::clicked, this, &frmSetup::cmdPathNN_Click);
    connect(cmdPathMSIE, &QPushButton::clicked, this, &frmSetup::cmdPathMSIE_Click);
    connect(cmdConnectBrowsers, &QPushButton::clicked, this, &frmSetup::cmdConnectBrowsers_Click);
    connect(cmdNNBook, &QPushButton::clicked, this, &frmSetup::cmdNNBook_Click);
    connect(cmdMSIEBook, &QPushButton::clicked, this, &frmSetup::cmdMSIEBook_Click);
    connect(cmdSelect, &QPushButton::clicked, this, &frmSetup::cmdSelect_Click);
    connect(cmdMSIEFile, &QPushButton::clicked, this, &frmSetup::cmdMSIEFile_Click);
    // driveChosen follows the combo box's activated signal, which comes only from the user's
    // choice. The calls to showDriveOf() in this dialog therefore move the selection without
    // coming back into Drive1_Change().
    connect(Drive1, &DriveList::driveChosen, this, &frmSetup::Drive1_Change);
    // Changes made by loading count as well, so the auto-import rule holds from the start.
    connect(optDupDont, &QRadioButton::toggled, this, &frmSetup::optDupDont_Click);
    connect(optDupAsk, &QRadioButton::toggled, this, &frmSetup::optDupAsk_Click);
    connect(optDupAllow, &QRadioButton::toggled, this, &frmSetup::optDupAllow_Click);
    connect(chkAutoImport, &QCheckBox::toggled, this, &frmSetup::chkAutoImport_Click);
}

void frmSetup::Form_Load() {
    twips::centreOnScreen(this);
    // The list starts somewhere that exists; the favorites button then opens it at the stored folder.
    try {
        // setPath() raises an error for a folder that does not exist, so the root directory stands
        // in when there is no usable home directory.
        Dir1->setPath(QDir::homePath());
    } catch (const RuntimeError&) {
        Dir1->setPath(QDir::rootPath());
    }
    // The directory list and the drive list do not watch each other; after each successful
    // setPath() made here, the drive shown has to be brought into line by hand.
    Drive1->showDriveOf(Dir1->path());
    try {
        loadSettings();
    } catch (const RuntimeError& error) {
        // A settings file that cannot be read: the dialog opens with what was filled so far.
        m_context.log.gsLogError(error.number(), error.description(), QStringLiteral("frmSetup.Form_Load"), true);
    }
}

// Fills the controls in the order browser programs, bookmark locations, options. Firefox finds go
// to the NN fields and Chromium finds to the MSIE fields. An error raised on the way ends the
// loading, and Form_Load() logs it; controls not yet reached stay as buildControls() left them.
void frmSetup::loadSettings() {
    const SettingsStore& store = m_context.settings;
    // Where a value is missing, the browsers found on this machine are shown, else the design's defaults.
    const FoundBrowsers found = m_browsers.find();
    // Gives each program box three levels: the stored value, then the program found on this
    // machine, then a fixed name. With nothing stored and no Firefox found, txtNN shows
    // netscape.exe.
    auto orDefault = [](const QString& value, const QString& defaultValue) {
        return value.isEmpty() ? defaultValue : value;
    };
    txtNN->setText(store.read(settings::browsers, QStringLiteral("NNPath"),
                              orDefault(found.firefoxProgram, QStringLiteral("netscape.exe"))));
    txtMSIE->setText(store.read(settings::browsers, QStringLiteral("MSIEPath"),
                                orDefault(found.chromiumProgram, QStringLiteral("iexplore"))));
    // Taken back from the boxes rather than from the store, so that programIsKept() compares like
    // with like. A program path the user has not altered is then accepted without a question, even
    // if the program is gone.
    m_loadedNN = txtNN->text();
    m_loadedMSIE = txtMSIE->text();
    // A value that is no number selects neither browser, as any number other than 1 and 2 does.
    const int browser = passOverMismatch(
        [&] { return store.readNumber(settings::browsers, QStringLiteral("Default Browser"), found.defaultBrowser()); },
        0);
    // 1 stands for the first browser and 2 for the second, the same numbers saveSettings() writes.
    // The 0 that replaces an unreadable value matches neither, so both buttons stay clear.
    optNN->setChecked(browser == 1);
    optMSIE->setChecked(browser == 2);
    // A stored location that names nothing (the first run's default, a browser's store since removed) gives way to
    // the store found now: a browser first started after Vantorel is offered too.
    auto offered = [](const QString& stored, const QString& foundNow) {
        // The stored text wins if it exists on disk or if there is nothing to offer instead. A
        // stored bookmark.htm that does not exist gives way to a found places.sqlite, but stays in
        // the box when no Firefox store was found.
        return foundNow.isEmpty() || QFileInfo::exists(stored) ? stored : foundNow;
    };
    txtNNBook->setText(offered(store.read(settings::system, QStringLiteral("sys_NN_bkmrk"),
                                          orDefault(found.firefoxBookmarks, QStringLiteral("bookmark.htm"))),
                               found.firefoxBookmarks));

    // The default favorites folder below is derived from this directory. Without it the loading
    // stops here, with the programs and the first bookmark location already filled in.
    const QString windowsDirectory = m_context.windowsDirectory();
    if (windowsDirectory.isEmpty()) {
        m_context.ui.beep();
        m_context.ui.messageBox(QStringLiteral("System error in mdiForm_Load. Please contact tech support."),
                                Ui::Buttons::Ok, Ui::Icon::None, product::name);
        return;
    }
    txtMSIEBook->setText(
        offered(store.read(settings::system, QStringLiteral("sys_MS_bkmrk"),
                           orDefault(found.chromiumBookmarks, firstrun::favoritesIn(windowsDirectory))),
                found.chromiumBookmarks));
    // A value that is no truth value leaves its box cleared.
    auto flag = [&](const QString& key) {
        return passOverMismatch([&] { return store.readFlag(settings::system, key, false); }, false);
    };
    // The flags are set before the policy so that the policy has the last word. With automatic
    // import stored as on and policy "1", ticking the box disables Ask and Allow; checking Ask
    // from code still works, and its handler then unticks and disables the import box, which
    // enables Ask and Allow again. In the opposite order the box would end up ticked under a
    // policy that forbids it.
    chkTray->setChecked(flag(QStringLiteral("sys_Tray")));
    chkAutoImport->setChecked(flag(QStringLiteral("sys_Import_Load")));
    const QString policy = store.read(settings::system, QStringLiteral("sys_Duplicates"), QStringLiteral("0"));
    // The text must match exactly; with any other value the three buttons stay clear, and
    // saveSettings() then leaves the stored policy alone.
    optDupDont->setChecked(policy == QStringLiteral("0"));
    optDupAsk->setChecked(policy == QStringLiteral("1"));
    optDupAllow->setChecked(policy == QStringLiteral("2"));
    // A value that is no number, or one outside 0 to 3, selects no sort order.
    const int sort =
        passOverMismatch([&] { return store.readNumber(settings::system, QStringLiteral("sys_Sort"), 0); }, -1);
    // The range check protects the array index; it also drops the -1 that stands for a value that
    // is no number.
    if (sort >= 0 && sort < static_cast<int>(optSort.size()))
        optSort[sort]->setChecked(true);
    const bool trayExists = m_context.trayExists();
    // Only the control is disabled; its tick stays as loaded, so pressing OK on a desktop without
    // a tray writes the user's earlier choice back unchanged.
    chkTray->setEnabled(trayExists);
    chkTray->setToolTip(trayExists ? QString()
                                   : QStringLiteral("Not available: this desktop shows no taskbar tray (notification "
                                                    "area), so Vantorel starts with its window shown."));
}

// Writes value by value, with nothing to undo earlier writes, so an error part way leaves the
// store holding a mix of new and old values. Pressing OK again writes everything once more from
// the controls.
void frmSetup::saveSettings() {
    SettingsStore& store = m_context.settings;
    store.save(settings::browsers, QStringLiteral("NNPath"), txtNN->text());
    store.save(settings::browsers, QStringLiteral("MSIEPath"), txtMSIE->text());
    // The numbers must agree with the comparisons in loadSettings(); with neither button chosen
    // the entry is written empty.
    const QString browser = optNN->isChecked() ? QStringLiteral("1") : optMSIE->isChecked() ? QStringLiteral("2") : "";
    store.save(settings::browsers, QStringLiteral("Default Browser"), browser);
    store.save(settings::system, QStringLiteral("sys_NN_bkmrk"), txtNNBook->text());
    store.save(settings::system, QStringLiteral("sys_MS_bkmrk"), txtMSIEBook->text());
    store.saveFlag(settings::system, QStringLiteral("sys_Tray"), chkTray->isChecked());
    store.saveFlag(settings::system, QStringLiteral("sys_Import_Load"), chkAutoImport->isChecked());
    // The position in this array is the stored number, so its order has to follow the "0", "1",
    // "2" tested in loadSettings().
    const std::array<QRadioButton*, 3> policies = {optDupDont, optDupAsk, optDupAllow};
    for (int policy = 0; policy < static_cast<int>(policies.size()); ++policy) {
        if (policies[policy]->isChecked()) {
            store.save(settings::system, QStringLiteral("sys_Duplicates"), QString::number(policy));
            // The running program's copy of the policy changes only after the store has accepted
            // it, so a failed write of this value leaves the old policy in force.
            gnDuplicates = policy;
            break;
        }
    }
    // With no sort order chosen nothing is written, and the stored value stays even if it was out
    // of range.
    for (int sort = 0; sort < static_cast<int>(optSort.size()); ++sort) {
        if (optSort[sort]->isChecked()) {
            store.save(settings::system, QStringLiteral("sys_Sort"), QString::number(sort));
            break;
        }
    }
}

// The questions about the programs come before the first write, so answering No leaves the
// settings as they were. accept() follows saveSettings() inside the try block, so the dialog
// closes only when every value was written.
void frmSetup::cmdOK_Click() {
    if (!programsAreKept())
        return;
    try {
        saveSettings();
        accept();
    } catch (const RuntimeError& error) {
        // What was written before the failure stays written; the dialog stays open to try again.
        m_context.log.gsLogError(error.number(), error.description(), QStringLiteral("frmSetup.cmdOK_Click"), true);
    }
}

bool frmSetup::programsAreKept() {
    // The && stops at the first refused program: the second question is not asked, and the focus
    // stays in the box the user has to correct.
    return programIsKept(txtNN, m_loadedNN, kNavigator) && programIsKept(txtMSIE, m_loadedMSIE, kExplorer);
}

// Accepts a box that is unchanged since loading or names a program that can be run; otherwise the
// user decides. Returning false means the caller must not save.
bool frmSetup::programIsKept(QLineEdit* box, const QString& loaded, const QString& browser) {
    if (box->text() == loaded || !m_browsers.runnableProgram(box->text()).isEmpty())
        return true;
    m_context.ui.beep();
    // Both texts go into one arg() call, which replaces the markers in a single pass. With two
    // chained calls, a "%2" typed as part of the path would be taken for a marker and replaced by
    // the browser's name.
    const Ui::Answer answer = m_context.ui.messageBox(
        QStringLiteral("The program \"%1\" for %2 can not be found, or can not be run.  Loading items into %2 "
                       "will fail until it can.\n\nKeep it anyway?")
            .arg(box->text(), browser + kRegistered),
        Ui::Buttons::YesNo, Ui::Icon::Question, product::title);
    if (answer == Ui::Answer::Yes)
        return true;
    // The refused text is left selected, so that typing replaces it at once.
    box->setFocus();
    box->selectAll();
    return false;
}

void frmSetup::cmdCancel_Click() {
    reject();
}

void frmSetup::cmdHelp_Click() {
    frmHelp::showTopic(m_context.ui, kHelpTopic, cmdHelp);
}

// The box's present text is passed as the starting point. An empty result means no file was
// chosen, and the box then keeps its text. A choice is shown with the platform's own separators.
void frmSetup::pickFile(QLineEdit* box, const QString& title, const QString& filter) {
    const QString chosen = m_context.fileDialog->openFile(this, title, filter, box->text());
    if (!chosen.isEmpty())
        box->setText(QDir::toNativeSeparators(chosen));
}

void frmSetup::pickProgram(QLineEdit* box, const QString& title) {
    // A name found on the path opens the dialog in the program's folder.
    const QString program = m_browsers.runnableProgram(box->text());
    const QString chosen =
        m_context.fileDialog->openFile(this, title, kPrograms, program.isEmpty() ? box->text() : program);
    if (!chosen.isEmpty())
        box->setText(QDir::toNativeSeparators(chosen));
}

void frmSetup::cmdPathNN_Click() {
    pickProgram(txtNN, QStringLiteral("Locate Netscape Navigator 2.0+ (netscape.exe)"));
}

void frmSetup::cmdPathMSIE_Click() {
    pickProgram(txtMSIE, QStringLiteral("Locate MS Internet Explorer 3.0+ (iexplore.exe)"));
}

void frmSetup::cmdConnectBrowsers_Click() {
    BrowserConnection::connectAndShow(m_context.ui, m_browsers);
}

void frmSetup::cmdNNBook_Click() {
    pickFile(txtNNBook, QStringLiteral("Locate Netscape Navigator bookmark file (bookmark.htm)"), kBookmarkFiles);
}

// Opens the favorites panel over the browser fields. OK is disabled first, because the location is
// not settled until cmdSelect_Click() or cmdMSIEFile_Click() takes a value; each of them enables
// it again, and any new way of closing the panel must do so too.
void frmSetup::cmdMSIEBook_Click() {
    fraMSIE->show();
    fraMSIE->raise();
    cmdOK->setEnabled(false);
    try {
        // A bookmark file opens the list at its folder.
        const QFileInfo location(txtMSIEBook->text());
        // A stored file such as /data/Default/Bookmarks opens the list at /data/Default. Text that
        // is empty, relative or names no existing folder makes setPath() raise an error, and the
        // drive list is then not touched either.
        Dir1->setPath(location.isFile() ? location.path() : txtMSIEBook->text());
        Drive1->showDriveOf(Dir1->path());
    } catch (const RuntimeError& error) {
        // The panel stays open on the folder it had; OK waits for Select.
        m_context.log.gsLogError(error.number(), error.description(), QStringLiteral("frmSetup.cmdMSIEBook_Click"),
                                 true);
    }
}

void frmSetup::cmdSelect_Click() {
    // Takes the directory the list has open, not the line that is merely highlighted: a subfolder
    // has to be activated before Select picks it.
    txtMSIEBook->setText(QDir::toNativeSeparators(Dir1->path()));
    fraMSIE->hide();
    cmdOK->setEnabled(true);
}

void frmSetup::cmdMSIEFile_Click() {
    const QString chosen =
        m_context.fileDialog->openFile(this, QStringLiteral("Locate MS Internet Explorer bookmark file (Bookmarks)"),
                                       kBookmarkFiles, txtMSIEBook->text());
    // Without a chosen file the panel stays open and OK stays disabled, so the user can still
    // select a folder.
    if (chosen.isEmpty())
        return;
    txtMSIEBook->setText(QDir::toNativeSeparators(chosen));
    fraMSIE->hide();
    cmdOK->setEnabled(true);
}

void frmSetup::Drive1_Change() {
    try {
        // setPath() changes nothing when it fails, so Dir1->path() in the handler below is still
        // the previous directory and leads the drive list back to the matching entry.
        Dir1->setPath(Drive1->drive());
    } catch (const RuntimeError& error) {
        // A drive that cannot be read: the list stays where it was, and so does the drive shown.
        m_context.log.gsLogError(error.number(), error.description(), QStringLiteral("frmSetup.Drive1_Change"), true);
        Drive1->showDriveOf(Dir1->path());
    }
}

// The auto-import rule: automatic import may only be on while no duplicates are allowed.
void frmSetup::optDupDont_Click(bool selected) {
    // A change of policy fires toggled twice, once for the button going off and once for the one
    // coming on; acting only on selected lets the new choice decide. The import box becomes usable
    // again but is not ticked again.
    if (selected)
        chkAutoImport->setEnabled(true);
}

void frmSetup::optDupAsk_Click(bool selected) {
    if (selected) {
        // Unticking a ticked box runs chkAutoImport_Click(false), which enables Ask and Allow
        // again, so the policy just chosen does not end up disabled.
        chkAutoImport->setChecked(false);
        chkAutoImport->setEnabled(false);
    }
}

void frmSetup::optDupAllow_Click(bool selected) {
    // Allow restricts automatic import exactly as Ask does, so both share one handler body.
    optDupAsk_Click(selected);
}

void frmSetup::chkAutoImport_Click(bool ticked) {
    // The other half of the rule: while automatic import is on, Ask and Allow can not be picked.
    // After Allow the import box is clear and disabled; choosing Don't enables it, ticking it
    // greys out Ask and Allow, and unticking it brings them back.
    optDupAsk->setEnabled(!ticked);
    optDupAllow->setEnabled(!ticked);
}
