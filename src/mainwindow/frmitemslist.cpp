/*
 * Runs the main window: a pane of categories on the left, a grid with one category's rows on the
 * right, and the menus, dialogs, browser commands, imports and tray icon around them. Form_Load
 * does the start-up; expanding a pane entry then names the open category, and gsInitItemGrid reads
 * its file through m_follower, sorts the rows and fills the grid. Edits go the other way: the grid
 * changes first, gsWriteGrid writes its rows back, and a reload brings grid and file together.
 * m_openCategory, the follower and the grid's caption must name the same category. Outside changes
 * to the open category arrive as follower signals, which wait while a dialog, menu or import is
 * busy.
 */
#include "frmitemslist.h"

#include "appicon.h"
#include "browser/browsercapture.h"
#include "browser/browseritems.h"
#include "browser/browserloader.h"
#include "browser/browserrequests.h"
#include "categoryoutline.h"
#include "edgeanchors.h"
#include "export/exportcommand.h"
#include "frmcategory.h"
#include "frmfind.h"
#include "frmproperties.h"
#include "help/frmhelp.h"
#include "help/frmlogo.h"
#include "import/favoritesimport.h"
#include "import/navigatorimport.h"
#include "itemgrid.h"
#include "linklabel.h"
#include "setup/frmsetup.h"
#include "shell/trayicon.h"
#include "shell/windowsversion.h"
#include "store/conflictmerge.h"
#include "store/firstrun.h"
#include "store/itemline.h"
#include "store/itemsearch.h"
#include "store/seeditems.h"
#include "store/settingsstore.h"
#include "support/errorlog.h"
#include "support/globals.h"
#include "support/passovermismatch.h"
#include "support/product.h"
#include "support/runtimeerror.h"
#include "support/singlecopy.h"
#include "support/twips.h"
#include "support/ui.h"
#include "windowplacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>

namespace {
// The bare caption also serves as a state: popUpItemMenu compares the grid's caption with it to
// tell that no category is open, so setOpenCategory has to use this very text.
const QString kItemList = QStringLiteral("Item List");
const QString kItemListOf = QStringLiteral("Item List - ");
// olFolders_Click recognises a placeholder entry by this text, so msLoadCategories and that
// handler must share the constant.
const QString kPlaceholder = QStringLiteral("_see Item List...");
const QString kRegistered = QStringLiteral("\u00AE");

// The key order of each sort, which is also the columns' display order after it.
constexpr std::array<int, ColumnCount> kTitleOrder = {ColTitle, ColURL, ColDateEntered, ColDateModified,
                                                      ColDescription};
constexpr std::array<int, ColumnCount> kURLOrder = {ColURL, ColTitle, ColDateEntered, ColDateModified, ColDescription};
constexpr std::array<int, ColumnCount> kDateEntOrder = {ColDateEntered, ColTitle, ColURL, ColDateModified,
                                                        ColDescription};
constexpr std::array<int, ColumnCount> kDateModOrder = {ColDateModified, ColTitle, ColURL, ColDateEntered,
                                                        ColDescription};

// The object name is the key by which runStartUp and the menu handlers find the action again with
// findChild, whose result they use without a null test; a name changed here has to change there
// too.
QAction* addEntry(QMenu* menu, const QString& name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

QMenu* addSubmenu(QMenu* menu, const QString& name, const QString& caption) {
    QMenu* submenu = menu->addMenu(caption);
    submenu->setObjectName(name);
    // Enabling and disabling goes through findChild<QAction*>, which does not return a QMenu. The
    // submenu's own action therefore carries the same name, and disabling it greys out the whole
    // submenu.
    submenu->menuAction()->setObjectName(name);
    return submenu;
}

void addSeparator(QMenu* menu, const QString& name) {
    menu->addSeparator()->setObjectName(name);
}

// The window is the parent, so the menu goes with it, and a findChild started at the window
// reaches the actions inside.
QMenu* topLevelMenu(QWidget* parent, const QString& name, const QString& caption) {
    auto* menu = new QMenu(caption, parent);
    menu->setObjectName(name);
    return menu;
}

} // namespace

// Builds the controls and wires them up, but opens no category and shows nothing; that is left to
// Form_Load. The intake is given a callback rather than a name, so that it gets the category open
// at the time it asks.
frmItemsList::frmItemsList(AppContext& context, SingleCopy& singleCopy, QWidget* parent)
    : QWidget(parent), m_context(context), m_singleCopy(singleCopy), m_store(context.programDirectory),
      m_follower(m_store), m_intake(
                               m_store, context.ui, context.clock, context.log, [this] { return m_openCategory; },
                               [this](const QString& name) { categoryGone(name); }),
      m_placement(context.settings) {
    setObjectName(QStringLiteral("frmItemsList"));
    setWindowTitle(product::title);
    setWindowIcon(appicon::icon());
    // The design size is the least: the item list and the pane take what the user adds.
    setMinimumSize(twips::size(9270, 6195));
    // Has to come before buildControls: EdgeAnchors takes the window's size at that moment as the
    // design size. At 15 twips to the pixel, 9270 by 6195 twips is 618 by 413 pixels.
    resize(minimumSize());
    twips::useDesignFont(this);
    buildControls();
    buildMenus();
    m_trayIcon = new TrayIcon(
        windowIcon(), [&context = m_context] { return context.trayExists(); }, this);
    m_trayIcon->setObjectName(QStringLiteral("trayIcon"));
    connect(m_trayIcon, &TrayIcon::menuRequested, this, &frmItemsList::trayIcon_MenuRequested);
    connect(m_trayIcon, &TrayIcon::showRequested, this, &frmItemsList::trayIcon_DblClick);
    connect(m_trayIcon, &TrayIcon::trayLost, this, &frmItemsList::trayIcon_Lost);
    // The browser helpers take a reference to the search box, so they can only be made once
    // buildControls has created it.
    m_browsers = std::make_unique<BrowserLoader>(context.settings, context.log, context.ui, *txtSearch);
    m_capture = std::make_unique<BrowserCapture>(
        context.settings, context.log, m_intake, *txtSearch, [this] { reloadOpenCategory(); },
        [this] { return m_context.browserFinder(); });
    connect(&m_follower, &CategoryFollower::openCategoryChanged, this, &frmItemsList::follower_OpenCategoryChanged);
    connect(&m_follower, &CategoryFollower::openCategoryRemoved, this, &frmItemsList::follower_OpenCategoryRemoved);
    connect(&m_follower, &CategoryFollower::listingChanged, this, &frmItemsList::follower_ListingChanged);
}

// The find window is a child of this one and would otherwise be deleted by QWidget's destructor,
// which runs after the members, m_search among them, are gone. It holds a reference to that
// search. If it was never opened, there is nothing to delete.
frmItemsList::~frmItemsList() {
    // Before the search it shows goes.
    delete m_find;
}

// Places are in twips relative to the control's own parent, so the radio buttons count from Frame1
// and the foot buttons from SSPanel1. Controls are children of the window or of a panel, which
// delete them.
void frmItemsList::buildControls() {
    Frame1 = twips::place(new QGroupBox(QStringLiteral("Sort By:"), this), QStringLiteral("Frame1"),
                          twips::rect(120, 0, 9075, 615));
    optTitle = twips::place(new QRadioButton(QStringLiteral("Title"), Frame1), QStringLiteral("optTitle"),
                            twips::rect(720, 240, 975, 255));
    optURL = twips::place(new QRadioButton(QStringLiteral("URL"), Frame1), QStringLiteral("optURL"),
                          twips::rect(2760, 240, 975, 255));
    optDateEnt = twips::place(new QRadioButton(QStringLiteral("Date Entered"), Frame1), QStringLiteral("optDateEnt"),
                              twips::rect(5040, 240, 1335, 255));
    optDateMod = twips::place(new QRadioButton(QStringLiteral("Date Modified"), Frame1), QStringLiteral("optDateMod"),
                              twips::rect(7440, 240, 1455, 255));
    optTitle->setChecked(true);
    // setChecked does not emit clicked, so checking an option from code sorts nothing by itself;
    // selectSortOption calls sortBy for that reason.
    connect(optTitle, &QRadioButton::clicked, this, &frmItemsList::optTitle_Click);
    connect(optURL, &QRadioButton::clicked, this, &frmItemsList::optURL_Click);
    connect(optDateEnt, &QRadioButton::clicked, this, &frmItemsList::optDateEnt_Click);
    connect(optDateMod, &QRadioButton::clicked, this, &frmItemsList::optDateMod_Click);

    auto* categoriesLabel = twips::place(new QLabel(QStringLiteral("Categories"), this), QStringLiteral("Label1"),
                                         twips::rect(240, 780, 1935, 255));
    // Both labels are named Label1 and are told apart by this index property; anchorControls finds
    // the pair by the shared name.
    categoriesLabel->setProperty("index", 1);
    auto* searchLabel = twips::place(new QLabel(QStringLiteral("Search:"), this), QStringLiteral("Label1"),
                                     twips::rect(2400, 780, 615, 255));
    searchLabel->setProperty("index", 0);
    txtSearch = twips::place(new QLineEdit(this), QStringLiteral("txtSearch"), twips::rect(3120, 720, 4095, 285));
    // The filter sees each key before the box does, which lets eventFilter search for the text as
    // it is about to become.
    txtSearch->installEventFilter(this);
    cmdTop = twips::place(new QPushButton(QStringLiteral("Top"), this), QStringLiteral("cmdTop"),
                          twips::rect(7560, 720, 735, 285));
    cmdBottom = twips::place(new QPushButton(QStringLiteral("Bottom"), this), QStringLiteral("cmdBottom"),
                             twips::rect(8400, 720, 735, 285));
    connect(cmdTop, &QPushButton::clicked, this, &frmItemsList::cmdTop_Click);
    connect(cmdBottom, &QPushButton::clicked, this, &frmItemsList::cmdBottom_Click);

    // One pixel narrower than designed: the design's 15 twips over the grid would lay the two frames on each other.
    olFolders =
        twips::place(new CategoryOutline(this), QStringLiteral("olFolders"), twips::rect(120, 1080, 2160, 3855));
    connect(olFolders, &CategoryOutline::expandEntry, this, &frmItemsList::olFolders_Expand);
    connect(olFolders, &CategoryOutline::collapseEntry, this, &frmItemsList::olFolders_Collapse);
    connect(olFolders, &CategoryOutline::entryClicked, this, &frmItemsList::olFolders_Click);
    connect(olFolders, &CategoryOutline::entryDoubleClicked, this, &frmItemsList::olFolders_DblClick);
    connect(olFolders, &CategoryOutline::mouseDown, this, &frmItemsList::olFolders_MouseDown);
    // From the keyboard: the Menu key acts as a right click over the current entry, Delete as the menu's Delete.
    connect(olFolders, &CategoryOutline::menuKeyPressed, this,
            [this](const QPoint& point) { olFolders_MouseDown(Qt::RightButton, point); });
    connect(olFolders, &CategoryOutline::deleteKeyPressed, this, &frmItemsList::mnuCDelete_Click);

    // The grid begins where the pane ends, 120 + 2160 = 2280 twips, and ends where Frame1 ends,
    // 2280 + 6915 = 9195 = 120 + 9075.
    grdItems = twips::place(new ItemGrid(this), QStringLiteral("grdItems"), twips::rect(2280, 1080, 6915, 3855));
    connect(grdItems, &ItemGrid::mouseDown, this, &frmItemsList::grdItems_MouseDown);
    connect(grdItems, &ItemGrid::doubleClicked, this, &frmItemsList::grdItems_DblClick);
    connect(grdItems, &ItemGrid::menuKeyPressed, this,
            [this](const QPoint& point) { grdItems_MouseDown(Qt::RightButton, point); });
    // The key reaches the handler without the menu having been opened, so no disabled entry stands
    // in the way when nothing is selected; mnuPDelete_Click checks the current row itself.
    connect(grdItems, &ItemGrid::deleteKeyPressed, this, &frmItemsList::mnuPDelete_Click);

    Label4 = twips::place(new LinkLabel(QStringLiteral("Product Support"), this), QStringLiteral("Label4"),
                          twips::rect(2880, 5160, 1215, 255));
    Label5 = twips::place(new LinkLabel(QStringLiteral("System Requirements"), this), QStringLiteral("Label5"),
                          twips::rect(5040, 5160, 1575, 255));
    Label2 = twips::place(new LinkLabel(product::maker + QStringLiteral(" Home Page"), this), QStringLiteral("Label2"),
                          twips::rect(7320, 5160, 1935, 255));
    connect(Label4, &LinkLabel::clicked, this, &frmItemsList::Label4_Click);
    connect(Label5, &LinkLabel::clicked, this, &frmItemsList::Label5_Click);
    connect(Label2, &LinkLabel::clicked, this, &frmItemsList::Label2_Click);
    // A small decorative shape stands to the left of each link label; a caption wider than designed pushes the
    // links before it to the left rather than into the next one's shape.
    twips::keepRowApart({Label4, Label5, Label2}, twips::toPixels(360 + 120));
    int shapeIndex = 0;
    // Must run after keepRowApart, because each shape takes its place from its link's final
    // geometry: it starts 360 twips to the left and is 255 wide, which leaves a gap of 105 before
    // the caption.
    for (LinkLabel* link : {Label4, Label5, Label2}) {
        auto* shape = new QFrame(this);
        shape->setObjectName(QStringLiteral("Shape1"));
        shape->setProperty("index", shapeIndex++);
        shape->setFrameShape(QFrame::Box);
        shape->setStyleSheet(QStringLiteral("background-color: #c03030; border: 1px solid #602020;"));
        const QRect place = link->geometry();
        shape->setGeometry(place.left() - twips::toPixels(360), place.top() + 2, twips::toPixels(255),
                           twips::toPixels(180));
    }

    // The panel's caption is the status line; the buttons stand on it, left and right of its centre.
    SSPanel1 = twips::place(new QLabel(this), QStringLiteral("SSPanel1"), twips::rect(0, 5415, 9270, 465));
    SSPanel1->setFrameShape(QFrame::Panel);
    SSPanel1->setFrameShadow(QFrame::Raised);
    SSPanel1->setAlignment(Qt::AlignCenter);
    cmdHelp = twips::place(new QToolButton(SSPanel1), QStringLiteral("cmdHelp"), twips::rect(60, 30, 375, 375));
    cmdHelp->setIcon(appicon::helpPicture());
    cmdHelp->setIconSize(QSize(20, 20));
    cmdUnload = twips::place(new QPushButton(QStringLiteral("Unload"), SSPanel1), QStringLiteral("cmdUnload"),
                             twips::rect(600, 60, 1095, 350));
    cmdSetup = twips::place(new QPushButton(QStringLiteral("Setup..."), SSPanel1), QStringLiteral("cmdSetup"),
                            twips::rect(6840, 60, 1095, 350));
    cmdExit = twips::place(new QPushButton(QStringLiteral("Hide"), SSPanel1), QStringLiteral("cmdExit"),
                           twips::rect(8100, 60, 1095, 350));
    connect(cmdHelp, &QToolButton::clicked, this, &frmItemsList::cmdHelp_Click);
    connect(cmdUnload, &QPushButton::clicked, this, &frmItemsList::cmdUnload_Click);
    connect(cmdSetup, &QPushButton::clicked, this, &frmItemsList::cmdSetup_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmItemsList::cmdExit_Click);

    // The two panels fill the foot of the window without a gap: 5415 + 465 = 5880, where this one
    // starts, and 5880 + 315 = 6195, the design height.
    SSPanel2 = twips::place(new QLabel(this), QStringLiteral("SSPanel2"), twips::rect(0, 5880, 9270, 315));
    SSPanel2->setFrameShape(QFrame::Panel);
    SSPanel2->setFrameShadow(QFrame::Sunken);
    SSPanel2->setAlignment(Qt::AlignCenter);
    // Comes last because an anchor records the control's present place as its design place; a
    // control moved afterwards would be put back relative to the old one.
    anchorControls();
}

// Shares out whatever the window gains over its design size. If it grows 100 pixels wider, Frame1,
// the search box, the grid and both foot panels become 100 wider, the Top and Bottom buttons and
// the links move 100 to the right, and the category pane keeps its width. Extra height goes to the
// pane and the grid, and what stands below them moves down.
void frmItemsList::anchorControls() {
    using E = EdgeAnchors;
    auto* window = new EdgeAnchors(this);
    window->anchor(Frame1, E::Left | E::Top | E::Right);
    for (auto* label : findChildren<QLabel*>(QStringLiteral("Label1"), Qt::FindDirectChildrenOnly))
        window->anchor(label, E::Left | E::Top);
    window->anchor(txtSearch, E::Left | E::Top | E::Right);
    window->anchor(cmdTop, E::Top | E::Right);
    window->anchor(cmdBottom, E::Top | E::Right);
    window->anchor(olFolders, E::Left | E::Top | E::Bottom);
    window->anchor(grdItems, E::Left | E::Top | E::Right | E::Bottom);
    // The links stand under the item list's right end, each with its shape.
    for (auto* link : findChildren<QWidget*>(QRegularExpression(QStringLiteral("^(Label[245]|Shape1)$")),
                                             Qt::FindDirectChildrenOnly))
        window->anchor(link, E::Bottom | E::Right);
    window->anchor(SSPanel1, E::Left | E::Right | E::Bottom);
    window->anchor(SSPanel2, E::Left | E::Right | E::Bottom);
    // These buttons are children of SSPanel1, so they need anchors measured from the panel, not
    // the window. The help and unload buttons are left out and stay at the left. No vertical edge
    // is needed, as the panel is not anchored to the top and so keeps its height.
    auto* panel = new EdgeAnchors(SSPanel1);
    panel->anchor(cmdSetup, E::Right);
    panel->anchor(cmdExit, E::Right);
}

// Builds the item menu, the tray icon's menu and the category menu. Only structure and connections
// are settled here: runStartUp rewrites the captions of the browser entries, and the right-click
// handlers enable or disable entries just before a menu opens.
void frmItemsList::buildMenus() {
    mnuPopup = topLevelMenu(this, QStringLiteral("mnuPopup"), QStringLiteral("PopUp"));
    QMenu* load = addSubmenu(mnuPopup, QStringLiteral("mnuPLoad"), QStringLiteral("&Load item into"));
    connect(addEntry(load, QStringLiteral("mnuPLNN"), QStringLiteral("...&Netscape Navigator(r)")), &QAction::triggered,
            this, &frmItemsList::mnuPLNN_Click);
    connect(addEntry(load, QStringLiteral("mnuPLMS"), QStringLiteral("...&MS Internet Explorer(r)")),
            &QAction::triggered, this, &frmItemsList::mnuPLMS_Click);
    QMenu* import = addSubmenu(mnuPopup, QStringLiteral("mnuPImport"), QStringLiteral("&Import current item from"));
    connect(addEntry(import, QStringLiteral("mnuPImpNN"), QStringLiteral("...&Netscape Navigator(r)")),
            &QAction::triggered, this, &frmItemsList::mnuPImpNN_Click);
    connect(addEntry(import, QStringLiteral("mnuPImpMS"), QStringLiteral("...&MS Internet Explorer(r)")),
            &QAction::triggered, this, &frmItemsList::mnuPImpMS_Click);
    addSeparator(mnuPopup, QStringLiteral("mnuPSep5"));
    QMenu* book = addSubmenu(mnuPopup, QStringLiteral("mnuPBook"), QStringLiteral("Import &Bookmarks from"));
    connect(addEntry(book, QStringLiteral("mnuPBookNN"), QStringLiteral("...&Netscape Navigator(r)")),
            &QAction::triggered, this, &frmItemsList::mnuPBookNN_Click);
    connect(addEntry(book, QStringLiteral("mnuPBookMS"), QStringLiteral("...&MS Internet Explorer(r)")),
            &QAction::triggered, this, &frmItemsList::mnuPBookMS_Click);
    connect(addEntry(mnuPopup, QStringLiteral("mnuPExport"), QStringLiteral("Export &Bookmarks to...")),
            &QAction::triggered, this, &frmItemsList::mnuPExport_Click);
    addSeparator(mnuPopup, QStringLiteral("mnuPSep6"));
    connect(addEntry(mnuPopup, QStringLiteral("mnuPNew"), QStringLiteral("&New Item...")), &QAction::triggered, this,
            &frmItemsList::mnuPNew_Click);
    QAction* find = addEntry(mnuPopup, QStringLiteral("mnuPFind"), QStringLiteral("&Find in All Categories..."));
    // Ctrl+F anywhere in the window, menu or not.
    find->setShortcut(QKeySequence::Find);
    find->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works only for an action attached to a widget of the active window. Being in a
    // popup menu that is closed is not enough, so the action is added to the window as well.
    addAction(find);
    connect(find, &QAction::triggered, this, &frmItemsList::mnuPFind_Click);
    addSeparator(mnuPopup, QStringLiteral("mnuPSep1"));
    connect(addEntry(mnuPopup, QStringLiteral("mnuPCut"), QStringLiteral("Cu&t ")), &QAction::triggered, this,
            &frmItemsList::mnuPCut_Click);
    connect(addEntry(mnuPopup, QStringLiteral("mnuPCopy"), QStringLiteral("&Copy")), &QAction::triggered, this,
            &frmItemsList::mnuPCopy_Click);
    connect(addEntry(mnuPopup, QStringLiteral("mnuPPaste"), QStringLiteral("&Paste")), &QAction::triggered, this,
            &frmItemsList::mnuPPaste_Click);
    addSeparator(mnuPopup, QStringLiteral("mnuPSep2"));
    connect(addEntry(mnuPopup, QStringLiteral("mnuPDelete"), QStringLiteral("&Delete Item")), &QAction::triggered, this,
            &frmItemsList::mnuPDelete_Click);
    addSeparator(mnuPopup, QStringLiteral("mnuPSep4"));
    connect(addEntry(mnuPopup, QStringLiteral("mnuPProp"), QStringLiteral("&Properties...")), &QAction::triggered, this,
            &frmItemsList::mnuPProp_Click);

    mnuTaskBar = topLevelMenu(this, QStringLiteral("mnuTaskBar"), QStringLiteral("TaskBar"));
    connect(addEntry(mnuTaskBar, QStringLiteral("mnuTShow"), QStringLiteral("Show Vantorel...")), &QAction::triggered,
            this, &frmItemsList::mnuTShow_Click);
    addSeparator(mnuTaskBar, QStringLiteral("mnuTSep1"));
    connect(addEntry(mnuTaskBar, QStringLiteral("mnuTLoadNN"), QStringLiteral("Load &Netscape Navigator(r)")),
            &QAction::triggered, this, &frmItemsList::mnuTLoadNN_Click);
    connect(addEntry(mnuTaskBar, QStringLiteral("mnuTLoadMSIE"), QStringLiteral("Load MS &Internet Explorer(r)")),
            &QAction::triggered, this, &frmItemsList::mnuTLoadMSIE_Click);
    addSeparator(mnuTaskBar, QStringLiteral("mnuTSep2"));
    connect(addEntry(mnuTaskBar, QStringLiteral("mnuTUnload"), QStringLiteral("Unload Vantorel")), &QAction::triggered,
            this, &frmItemsList::cmdUnload_Click);

    mnuCat = topLevelMenu(this, QStringLiteral("mnuCat"), QStringLiteral("Cateogories"));
    connect(addEntry(mnuCat, QStringLiteral("mnuCNew"), QStringLiteral("&New Category...")), &QAction::triggered, this,
            &frmItemsList::mnuCNew_Click);
    connect(addEntry(mnuCat, QStringLiteral("mnuCRename"), QStringLiteral("&Rename Category...")), &QAction::triggered,
            this, &frmItemsList::mnuCRename_Click);
    addSeparator(mnuCat, QStringLiteral("mnuCSep1"));
    connect(addEntry(mnuCat, QStringLiteral("mnuCCut"), QStringLiteral("Cu&t")), &QAction::triggered, this,
            &frmItemsList::mnuCCut_Click);
    connect(addEntry(mnuCat, QStringLiteral("mnuCCopy"), QStringLiteral("&Copy")), &QAction::triggered, this,
            &frmItemsList::mnuCCopy_Click);
    connect(addEntry(mnuCat, QStringLiteral("mnuCPaste"), QStringLiteral("&Paste")), &QAction::triggered, this,
            &frmItemsList::mnuCPaste_Click);
    connect(addEntry(mnuCat, QStringLiteral("mnuCMerge"), QStringLiteral("&Merge Conflict Copy...")),
            &QAction::triggered, this, &frmItemsList::mnuCMerge_Click);
    addSeparator(mnuCat, QStringLiteral("mnuCSep2"));
    connect(addEntry(mnuCat, QStringLiteral("mnuCDelete"), QStringLiteral("&Delete Category")), &QAction::triggered,
            this, &frmItemsList::mnuCDelete_Click);
}

// ---- Start-up and shutdown

bool frmItemsList::Form_Load() {
    // Tested before any file is touched: runStartUp repairs interrupted writes, which is allowed
    // only to the single running copy. The result of this method is false when this copy is not to
    // go on.
    if (m_singleCopy.anotherCopyRunning()) {
        m_context.log.gsLogError(0, QStringLiteral("Vantorel is already loaded."),
                                 QStringLiteral("mdiMain.mdiForm_Load"), true);
        // The user started it to use it: the running copy comes out of the tray or from behind other windows.
        m_singleCopy.askOtherCopyToShow();
        return false;
    }
    // Stays false if start-up throws before it returns; the handler below then decides by whether
    // the user can still reach the program.
    bool goOn = false;
    try {
        goOn = runStartUp();
    } catch (const RuntimeError& error) {
        m_context.log.gsLogError(error.number(), error.description(), QStringLiteral("frmItemsList.Form_Load"), true);
        // The window keeps its visibility; a copy left without a window or an icon to reach it by ends instead.
        goOn = isVisible() || m_trayIcon->isShown();
    }
    // Only once start-up is through: until then it decides itself whether the window shows.
    if (goOn)
        m_singleCopy.whenAskedToShow([this] { showWindow(); });
    return goOn;
}

bool frmItemsList::trayExists() const {
    return m_context.trayExists();
}

// The order of the steps counts: files are repaired before they are read, the first-run settings
// are written before later steps read them, and the pane is filled only when the default category
// is sure to have been provided. Returns false only when the first-run system settings could not
// be written; a RuntimeError goes up to Form_Load.
bool frmItemsList::runStartUp() {
    SettingsStore& settings = m_context.settings;
    // This copy holds the single-copy claim: no other writer can be half way through a write now.
    for (const QString& note : m_store.recoverInterruptedWrites())
        m_context.log.gsLogError(0, note, QStringLiteral("frmItemsList.Form_Load"), false);
    settings.recoverInterruptedWrites();
    int platform = 0;
    int version = 0;
    if (mfGetWindowsVersion(platform, version)) {
        gnPlatform = platform;
        gnVersion = version;
    }
    m_placement.restore(*this, *grdItems);
    SSPanel2->setText(product::title + QStringLiteral(" -- ") + product::ownershipNotice);

    const bool isFirstRun = passOverMismatch<bool>([&] { return firstrun::isFirstRun(settings); }, true);
    if (isFirstRun) {
        m_context.ui.beep();
        m_context.ui.messageBox(
            QStringLiteral("Welcome!  Vantorel will now create its database.  This may take a few moments."),
            Ui::Buttons::Ok, Ui::Icon::Exclamation, product::title);
        {
            // The inner block ends the busy pointer before the next message box asks for an
            // answer.
            BusyPointer busy(m_context.ui);
            // What the user most likely uses, so that loading and importing work without a word typed in setup.
            const FoundBrowsers found = m_context.browserFinder().find();
            if (!firstrun::writeSystem(settings, m_context.windowsDirectory(), trayExists(), found.firefoxBookmarks,
                                       found.chromiumBookmarks)) {
                // The busy pointer's scope has not ended yet, so it is switched off by hand before
                // the user is asked to click.
                m_context.ui.setBusy(false);
                m_context.ui.beep();
                m_context.ui.messageBox(QStringLiteral("System error in mdiForm_Load. Please contact tech support."),
                                        Ui::Buttons::Ok, Ui::Icon::None, product::name);
                return false;
            }
            gnDuplicates = 0;
            // Once this has filled the default category, the check for a missing one further down
            // finds it present and does not add the other wording as well.
            m_store.appendLines(seeditems::defaultCategory,
                                seeditems::lines(seeditems::Wording::FirstRun, m_context.clock));
            firstrun::writeBrowsers(settings, found.firefoxProgram, found.chromiumProgram, found.defaultBrowser());
        }
        m_context.ui.beep();
        m_context.ui.messageBox(QStringLiteral("The next window you see will be the Setup Window.  Please fill it out "
                                               "appropriately before proceeding.  You can always modify your entries "
                                               "later."),
                                Ui::Buttons::Ok, Ui::Icon::None, product::name);
        // Shown before the duplicate, sort, tray and auto-import settings are read below, so what
        // is saved in the dialog already counts for this run.
        frmSetup setup(m_context, this);
        m_context.ui.showModal(setup);
    }

    const struct {
        const char* name;
        QString caption;
    } browserEntries[] = {
        {"mnuPBookNN", QStringLiteral("...&Netscape Navigator") + kRegistered},
        {"mnuPImpNN", QStringLiteral("...&Netscape Navigator") + kRegistered},
        {"mnuPLNN", QStringLiteral("...&Netscape Navigator") + kRegistered},
        {"mnuPBookMS", QStringLiteral("...&MS Internet Explorer") + kRegistered},
        {"mnuPImpMS", QStringLiteral("...&MS Internet Explorer") + kRegistered},
        {"mnuPLMS", QStringLiteral("...&MS Internet Explorer") + kRegistered},
        {"mnuTLoadNN", QStringLiteral("Load Netscape Navigator") + kRegistered + QStringLiteral("...")},
        {"mnuTLoadMSIE", QStringLiteral("Load MS Internet Explorer") + kRegistered + QStringLiteral("...")},
    };
    // Replaces the captions given in buildMenus by ones with the registered sign. Each name must
    // exist there, since the result of findChild is used untested.
    for (const auto& entry : browserEntries)
        findChild<QAction*>(QLatin1String(entry.name))->setText(entry.caption);
    cmdExit->setText(trayExists() ? QStringLiteral("Hide") : QStringLiteral("Minimize"));

    gnDuplicates = passOverMismatch<int>(
        [&] { return settings.readNumber(settings::system, QStringLiteral("sys_duplicates"), 0); }, 0);
    serveBrowserRequests();

    // Covers a default category that vanished since the last run; it is made again before the pane
    // lists the store's names.
    if (!m_store.present(seeditems::defaultCategory))
        m_store.appendLines(seeditems::defaultCategory,
                            seeditems::lines(seeditems::Wording::Recreated, m_context.clock));

    const int sort =
        passOverMismatch<int>([&] { return settings.readNumber(settings::system, QStringLiteral("sys_Sort"), 0); }, 0);
    const std::array<QRadioButton*, 4> options = {optTitle, optURL, optDateEnt, optDateMod};
    // The stored number is an index into the options above, so 2 selects optDateEnt. Anything
    // outside 0 to 3 leaves optTitle, checked in buildControls. The grid is still empty, so this
    // only settles the sort and the order of the columns for the first load.
    if (sort >= 0 && sort < static_cast<int>(options.size()))
        selectSortOption(options[sort]);

    hide();
    frmLogo(m_context.ui, m_context.clock).exec();

    // The default and the fallback are both true, as in cmdExit_Click, so start-up and hiding
    // agree about a setting that is absent or is no flag.
    const bool tray = passOverMismatch<bool>(
        [&] { return settings.readFlag(settings::system, QStringLiteral("sys_tray"), true); }, true);
    // Without a tray to hold the icon the window shows: hidden, nothing could bring it back.
    if (tray && trayExists())
        m_trayIcon->add();
    else
        show();

    msLoadCategories();
    // Expanding the entry is what opens the category: it leads to olFolders_Expand, which names
    // the category and loads the grid. With an empty pane no category is open.
    if (olFolders->entryCount() > 0)
        olFolders->setExpanded(0, true);
    m_copySource.clear();
    m_moveSource.clear();

    const bool autoImport = passOverMismatch<bool>(
        [&] { return settings.readFlag(settings::system, QStringLiteral("sys_Import_Load"), false); }, false);
    if (autoImport) {
        BusyPointer busy(m_context.ui);
        // The flag is up only while the two imports run from start-up, and down again for those
        // the user starts. Both handlers return only when their import is over, so the second is
        // not refused by runImport.
        mbAutoImport = true;
        mnuPBookNN_Click();
        mnuPBookMS_Click();
        mbAutoImport = false;
    }
    return true;
}

// Handles its own RuntimeError, so endProgram still removes the icon and announces the end after a
// failed save.
void frmItemsList::rememberPlacement() {
    try {
        m_placement.save(*this, *grdItems);
    } catch (const RuntimeError& error) {
        // Only the window's place is lost; the user need not be stopped for that.
        m_context.log.gsLogError(error.number(), error.description(), QStringLiteral("frmItemsList.Form_Unload"),
                                 false);
    }
}

// Shared by closing the window and by the unload command. The signal goes out last, so that the
// placement is saved and the icon is gone before anyone acts on it.
void frmItemsList::endProgram() {
    rememberPlacement();
    m_trayIcon->remove();
    emit programEnding();
}

void frmItemsList::closeEvent(QCloseEvent* event) {
    // Closing is never cancelled and nothing is asked; the tray icon goes with the window.
    event->accept();
    endProgram();
}

// Serves both the Unload button and the tray menu's unload entry, so either way the user is asked
// first.
void frmItemsList::cmdUnload_Click() {
    m_context.ui.beep();
    if (confirm(QStringLiteral("Are you sure you want to unload Vantorel?")))
        endProgram();
}

void frmItemsList::cmdExit_Click() {
    bool tray = true;
    try {
        tray = m_context.settings.readFlag(settings::system, QStringLiteral("sys_tray"), true);
    } catch (const RuntimeError&) {
        // A setting that is no flag counts as absent.
    }
    // Hidden, the window is reached again through the icon only; with none it is minimised instead.
    if (tray && m_trayIcon->isShown()) {
        // Saved while the window is still showing, since it may stay hidden until the program
        // ends.
        rememberPlacement();
        hide();
    } else
        showMinimized();
}

void frmItemsList::cmdSetup_Click() {
    frmSetup setup(m_context, this);
    m_context.ui.showModal(setup);
    txtSearch->setFocus();
}

void frmItemsList::cmdHelp_Click() {
    frmHelp::showTopic(m_context.ui, 1000, cmdHelp);
}

void frmItemsList::Label4_Click() {
    frmHelp::showTopic(m_context.ui, 1200, Label4);
}

void frmItemsList::Label5_Click() {
    frmHelp::showTopic(m_context.ui, 4000, Label5);
}

void frmItemsList::Label2_Click() {
    trap(QStringLiteral("frmItemsList.label2_click"), [&] { m_browsers->openHomePage(); });
}

void frmItemsList::mnuTShow_Click() {
    showWindow();
}

void frmItemsList::trayIcon_MenuRequested(const QPoint& position) {
    mnuTaskBar->exec(position);
}

void frmItemsList::trayIcon_DblClick() {
    showWindow();
}

void frmItemsList::trayIcon_Lost() {
    // Only a hidden window depended on the icon. One that is minimised does not count as hidden
    // and is left as it is.
    if (isHidden())
        showWindow();
}

void frmItemsList::showWindow() {
    // Back as it was: a maximised window stays maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    // show does nothing to a window that is already visible, so raise and activateWindow are
    // needed to bring it out from behind others and give it the keyboard.
    show();
    raise();
    activateWindow();
}

// Handles right clicks in the grid's area that arrive at the window rather than at the grid. The
// point is in window coordinates here, and popUpItemMenu expects the grid's, hence the mapping.
void frmItemsList::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // QRect::right() is left + width - 1, so the test below reaches one pixel further. At the
    // design size, with left 152 and width 461, it accepts x from 152 to 613, where right() would
    // stop at 612.
    const QRect grid = grdItems->geometry();
    // The grid's rectangle with its far edges included.
    const bool overGrid = point.x() >= grid.left() && point.x() <= grid.left() + grid.width() &&
                          point.y() >= grid.top() && point.y() <= grid.top() + grid.height();
    if (event->button() == Qt::RightButton && overGrid)
        popUpItemMenu(grdItems->mapFrom(this, point));
    QWidget::mousePressEvent(event);
}

bool frmItemsList::confirm(const QString& question) {
    return m_context.ui.messageBox(question, Ui::Buttons::YesNo, Ui::Icon::Question, product::title) == Ui::Answer::Yes;
}

// Runs the body and reports a RuntimeError under the given location. It then returns normally, so
// code after a trap call runs after a failure too, and a return inside the body leaves only the
// body. Exceptions of other types pass through.
void frmItemsList::trap(const QString& location, const std::function<void()>& body) {
    try {
        body();
    } catch (const RuntimeError& error) {
        m_context.log.gsLogError(error.number(), error.description(), location, true);
    }
}

// ---- Category files and the grid

QString frmItemsList::openOrDefaultCategory() const {
    // With no category open, loading and writing fall back to the default category, so these
    // operations have a file to work on.
    return m_openCategory.isEmpty() ? seeditems::defaultCategory : m_openCategory;
}

// Changes the name and the caption together. An empty name also closes the follower, but a new
// name does not move it: that takes a reload, which calls m_follower.open. Until then the
// follower's name differs from this one, and gsWriteGrid refuses to write.
void frmItemsList::setOpenCategory(const QString& name) {
    if (name.isEmpty())
        m_follower.close();
    m_openCategory = name;
    grdItems->setCaption(name.isEmpty() ? kItemList : kItemListOf + name);
}

// Each category takes two entries in a row, its name at indent 1 and a placeholder at indent 2, so
// the third category is entry 4 and its placeholder entry 5. categoryEntryOf and the deletion rely
// on that pairing. The expanded and the current entry are lost here; showCategoriesAgain restores
// them where that matters.
void frmItemsList::msLoadCategories() {
    olFolders->removeAllEntries();
    for (const QString& name : m_store.names()) {
        olFolders->addEntry(name, 1, CategoryOutline::Closed);
        olFolders->addEntry(kPlaceholder, 2, CategoryOutline::Leaf);
    }
    markConflictCopies();
}

// Reloads the grid from the file of the open category, or the default one, and sorts it by the
// given option. A null option is allowed and leaves the search text and the column order as they
// are. Errors are reported here and not passed on, so callers cannot tell a failed load from an
// empty category.
void frmItemsList::gsInitItemGrid(QRadioButton* option) {
    BusyPointer busy(m_context.ui);
    // Holds back painting, so that the grid is not seen empty or half filled. Each way out has to
    // switch it on again.
    setUpdatesEnabled(false);
    txtSearch->setEnabled(true);
    // Emptied before the file is opened: if opening fails, the grid stays empty instead of showing
    // rows of another category under this caption.
    grdItems->removeAll();
    const QString name = openOrDefaultCategory();
    try {
        QList<ItemRow> rows;
        try {
            rows = m_follower.open(name);
        } catch (const RuntimeError& error) {
            if (error.number() != rterr::FileNotFound)
                throw;
            // A category deleted behind the window's back stays deleted; only ~default is always there.
            if (name != seeditems::defaultCategory) {
                // This path leaves early and so passes by the last line. Painting must also be
                // back before categoryGone, which shows a message and may load the default
                // category through this same method. That second call does not come back here,
                // because a missing default file is written again.
                setUpdatesEnabled(true);
                categoryGone(name);
                return;
            }
            // The default category is filled with its seed items and opened a second time. If that
            // fails too, the outer handler reports it.
            m_store.appendLines(name, seeditems::lines(seeditems::Wording::Recreated, m_context.clock));
            rows = m_follower.open(name);
        }
        // One sort by the option's key, ties by the whole line: the order of sorting the lines, then the rows.
        if (option)
            option->setChecked(true);
        showSorted(std::move(rows), option, true);
    } catch (const RuntimeError& error) {
        m_context.log.gsLogError(error.number(), error.description(), QStringLiteral("gsInitItemGrid"), true);
    }
    setUpdatesEnabled(true);
}

// Writes the grid's rows to the open category's file. removedLine and addedLine name the one
// change just made, either of them empty when there is none, so that the follower can apply it to
// a file someone else has changed as well. True means that file and grid agree; after false the
// caller should reload, as the grid may hold a change the file does not.
bool frmItemsList::gsWriteGrid(const QString& removedLine, const QString& addedLine) {
    BusyPointer busy(m_context.ui);
    QStringList lines;
    lines.reserve(grdItems->rowCount());
    for (int row = 0; row < grdItems->rowCount(); ++row)
        lines.append(itemline::format(grdItems->row(row)));
    try {
        // The rows belong to the category shown. Should the follower be on another one, or closed,
        // writing would put them into the wrong file, so nothing is written and nothing is
        // reported.
        if (m_follower.name() != openOrDefaultCategory())
            return false;
        switch (m_follower.write(lines, removedLine, addedLine)) {
        case CategoryFollower::Outcome::Written:
            return true;
        case CategoryFollower::Outcome::Merged:
            // The file held another program's change too: the grid shows both.
            reloadOpenCategory();
            return true;
        case CategoryFollower::Outcome::ItemGone:
            // The item to be removed was no longer in the file. The user is told, and false makes
            // removeCurrentRowAndWrite load what the file now holds.
            m_context.log.gsLogError(0, CategoryFollower::itemGoneMessage(removedLine), QStringLiteral("gsWriteGrid"),
                                     true);
            return false;
        case CategoryFollower::Outcome::FileGone:
            // categoryGone takes the name by value, which matters here: it closes the follower
            // that this name comes from.
            categoryGone(m_follower.name());
            return false;
        }
    } catch (const RuntimeError& error) {
        m_context.log.gsLogError(error.number(), error.description(), QStringLiteral("gsWriteGrid"), true);
    }
    return false;
}

int frmItemsList::mfImportNNURL(QString& Title, QString& URL) {
    return browseritems::mfImportNNURL(m_intake, Title, URL);
}

int frmItemsList::mfImportMSURL(QString& Title, QString& URL) {
    return browseritems::mfImportMSURL(m_intake, Title, URL);
}

void frmItemsList::msLoadIntoDefault() {
    trap(QStringLiteral("frmItemsList.msLoadIntoDefault"), [&] { m_browsers->loadIntoDefault(currentURL()); });
}

// Gives an empty string when no row is current, so that a negative row never reaches the grid.
QString frmItemsList::currentURL() const {
    const int row = grdItems->currentRow();
    return row < 0 ? QString() : grdItems->cell(ColURL, row);
}

// A null result is passed on by reloadOpenCategory and understood by showSorted as "no order
// given"; searchColumn treats it as the title.
QRadioButton* frmItemsList::currentSortOption() const {
    for (QRadioButton* option : {optTitle, optURL, optDateEnt, optDateMod})
        if (option->isChecked())
            return option;
    return nullptr;
}

// Does nothing when the context offers no such service or when the requests are already being
// served, so a second call is harmless.
void frmItemsList::serveBrowserRequests() {
    if (!m_context.serveBrowserRequests || m_browserRequests)
        return;
    // Kept in a member because the context is handed a reference to it below; a local object would
    // be gone when the first request came.
    m_browserRequests = std::make_unique<BrowserRequests>(m_store, m_context.clock, m_context.programDirectory, true);
    // The follower shows a page saved into the open category at once, or once the user is done with a dialog.
    m_browserRequests->whenSaved([this](const QString&) { m_store.look(); });
    m_context.serveBrowserRequests(*m_browserRequests);
}

// Reads the file again, unlike sortBy, which rearranges the rows already in the grid.
void frmItemsList::reloadOpenCategory() {
    gsInitItemGrid(currentSortOption());
}

// ---- Sorting, search and navigation

void frmItemsList::selectSortOption(QRadioButton* option) {
    option->setChecked(true);
    sortBy(option);
}

// Works on the grid's own rows and reads no file, so it is quick and cannot fail on a file that
// has gone.
void frmItemsList::sortBy(QRadioButton* option) {
    showSorted(grdItems->rows(), option, false);
}

// Common end of loading and re-sorting. The option picks both the key order and the columns'
// display order: with optURL rows are ordered by URL, then title, then the dates and description,
// and the URL column comes first. An option that is none of the other three counts as the title.
// byLines is true only for rows fresh from the file.
void frmItemsList::showSorted(QList<ItemRow> rows, QRadioButton* option, bool byLines) {
    const auto* order = option == optURL       ? &kURLOrder
                        : option == optDateEnt ? &kDateEntOrder
                        : option == optDateMod ? &kDateModOrder
                        : option               ? &kTitleOrder
                                               : nullptr;
    BusyPointer busy(m_context.ui);
    // The search looks in the column the rows are sorted by, so text typed for the previous order
    // is dropped.
    if (order)
        txtSearch->clear();
    // Sorting and arranging are one operation in two steps: sort works out the order from the
    // rows, arrange puts those same rows into it. The rows must not change in between.
    lstInvisible.sort(rows, order, byLines);
    // Each entry is the position of its row, so every cell comes back exactly as it went in.
    lstInvisible.arrange(rows);
    grdItems->setRows(std::move(rows));
    if (order)
        grdItems->setDisplayOrder(*order);
}

void frmItemsList::optTitle_Click() {
    sortBy(optTitle);
}

void frmItemsList::optURL_Click() {
    sortBy(optURL);
}

void frmItemsList::optDateEnt_Click() {
    sortBy(optDateEnt);
}

void frmItemsList::optDateMod_Click() {
    sortBy(optDateMod);
}

// Has to match the first key chosen in showSorted: the search takes the first row not below the
// typed text, which is right only in the column that is sorted.
int frmItemsList::searchColumn() const {
    QRadioButton* option = currentSortOption();
    return option == optURL       ? ColURL
           : option == optDateEnt ? ColDateEntered
           : option == optDateMod ? ColDateModified
                                  : ColTitle;
}

// Turns key presses in the search box into character codes for txtSearch_KeyPress and then lets
// the box have the key, so searching and typing go on together. Returning true, as for Delete,
// keeps the key from the box.
bool frmItemsList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtSearch && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete)
            return true; // Delete never changes the search text.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return QWidget::eventFilter(watched, event); // Tab moves the focus on; it types nothing.
        // Zero means nothing to search for: keys without text, such as the arrows, leave it so. A
        // letter gives its code, as 97 for a small a.
        int keyAscii = 0;
        if (key->key() == Qt::Key_Backspace)
            keyAscii = 8;
        else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            keyAscii = 13;
        else if (!key->text().isEmpty())
            keyAscii = key->text().at(0).unicode();
        if (keyAscii != 0)
            txtSearch_KeyPress(keyAscii);
    }
    return QWidget::eventFilter(watched, event);
}

// Moves the current row to the first one whose sort key is not below the text the box will hold
// after this key. If the box holds "go" and o is typed, the row looked for is the first at or
// after "goo", which need not begin with it. When no row is that high, the current row stays where
// it is.
void frmItemsList::txtSearch_KeyPress(int keyAscii) {
    trap(QStringLiteral("frmItemsList.txtSearch_KeyPress"), [&] {
        const QString text = txtSearch->text();
        QString wanted;
        int from = 0;
        if (keyAscii == 8) {
            if (text.isEmpty())
                return;
            // The box still holds the character about to be erased, so it is taken off here: "goo"
            // is searched as "go". The search starts at the top again, because a shorter text can
            // match an earlier row.
            wanted = SorterList::sortKey(text).chopped(1);
        } else if (txtSearch->hasSelectedText()) {
            // With everything selected the key replaces the whole text, so only the new character
            // is searched for, from the top. With a part selected no search is made.
            if (txtSearch->selectedText().size() != text.size())
                return;
            wanted = SorterList::sortKey(QString(QChar(keyAscii)));
        } else {
            wanted = SorterList::sortKey(text + QChar(keyAscii));
            // A longer text can only belong at or below the row found for the shorter one, so the
            // search goes on from there; the maximum turns "no current row" into row 0.
            from = std::max(grdItems->currentRow(), 0);
        }
        const int column = searchColumn();
        for (int row = from; row < grdItems->rowCount(); ++row) {
            if (SorterList::sortKey(grdItems->cell(column, row)) >= wanted) {
                grdItems->setCurrentRow(row);
                return;
            }
        }
    });
}

void frmItemsList::cmdTop_Click() {
    grdItems->moveFirst();
}

void frmItemsList::cmdBottom_Click() {
    grdItems->moveLast();
}

void frmItemsList::grdItems_MouseDown(Qt::MouseButton button, const QPoint& point) {
    if (button == Qt::RightButton)
        popUpItemMenu(point);
}

// Takes a point in the grid's coordinates. The row under it becomes current first, because the
// menu's commands work on the current row and know nothing of the point.
void frmItemsList::popUpItemMenu(const QPoint& point) {
    const int row = grdItems->rowAt(point);
    const bool overRow = row >= 0;
    if (overRow)
        grdItems->setCurrentRow(row);
    // Set at each opening, since the state left by the last one persists. Without a row under the
    // pointer the commands that need an item are greyed out, even if some other row is current.
    for (const char* name : {"mnuPProp", "mnuPDelete", "mnuPLoad", "mnuPCut", "mnuPCopy"})
        findChild<QAction*>(QLatin1String(name))->setEnabled(overRow);
    for (const char* name : {"mnuPNew", "mnuPFind", "mnuPImport", "mnuPBook", "mnuPExport"})
        findChild<QAction*>(QLatin1String(name))->setEnabled(true);
    findChild<QAction*>(QStringLiteral("mnuPPaste"))->setEnabled(!m_itemClipboard.isEmpty());
    // The row has been selected and the entries set by now, but the menu is withheld while no
    // category is open, and a message is given instead.
    if (grdItems->caption() == kItemList) {
        m_context.log.gsLogError(0, QStringLiteral("You must open a category in order to utilize the menu function."),
                                 QStringLiteral("frmItemsList.grdItems_MouseDown"), true);
        return;
    }
    // popup returns at once and does not wait for a choice, so everything the menu depends on has
    // to be set before this call.
    mnuPopup->popup(grdItems->mapToGlobal(point));
}

void frmItemsList::grdItems_DblClick() {
    msLoadIntoDefault();
}

// ---- Browsers

void frmItemsList::mnuPLNN_Click() {
    trap(QStringLiteral("frmItemsList.mnuPLNN_click"),
         [&] { m_browsers->load(BrowserLoader::Browser::Navigator, currentURL()); });
}

void frmItemsList::mnuPLMS_Click() {
    trap(QStringLiteral("frmItemsList.mnuPLMS_click"),
         [&] { m_browsers->load(BrowserLoader::Browser::Explorer, currentURL()); });
}

void frmItemsList::mnuTLoadNN_Click() {
    m_browsers->start(BrowserLoader::Browser::Navigator);
}

void frmItemsList::mnuTLoadMSIE_Click() {
    m_browsers->start(BrowserLoader::Browser::Explorer);
}

void frmItemsList::mnuPImpNN_Click() {
    m_capture->fromNavigator();
}

void frmItemsList::mnuPImpMS_Click() {
    m_capture->fromExplorer();
}

// ---- The category pane

int frmItemsList::categoryEntryOf(int entry) const {
    // Leads from a placeholder to the category above it: entry 5 at indent 2 gives 4, while entry
    // 4 at indent 1 stays 4. The lower bound lets -1, meaning no entry, through unchanged without
    // asking for its indent.
    return entry >= 1 && olFolders->indent(entry) == 2 ? entry - 1 : entry;
}

// Gives -1 when no category has the name. The indent test keeps placeholders out of the
// comparison.
int frmItemsList::entryOfCategory(const QString& name) const {
    for (int entry = 0; entry < olFolders->entryCount(); ++entry)
        if (olFolders->indent(entry) == 1 && olFolders->entryText(entry) == name)
            return entry;
    return -1;
}

QString frmItemsList::currentCategoryName() const {
    const int entry = olFolders->listIndex();
    return entry < 0 ? QString() : olFolders->entryText(categoryEntryOf(entry));
}

// Opens a category and closes the others, so that at most one is expanded, the one shown in the
// grid.
void frmItemsList::olFolders_Expand(int index) {
    grdItems->removeAll();
    if (olFolders->indent(index) == 1) {
        for (int entry = 0; entry < olFolders->entryCount(); ++entry) {
            if (entry != index && olFolders->indent(entry) == 1) {
                olFolders->setExpanded(entry, false);
                olFolders->setPictureKind(entry, CategoryOutline::Closed);
            }
        }
    }
    // Comes after the loop on purpose: collapsing another entry can run olFolders_Collapse, which
    // makes that entry current and clears the open category. Whatever it changed is set right here
    // and in the lines below.
    olFolders->setListIndex(index);
    olFolders->setPictureKind(index, CategoryOutline::Open);
    setOpenCategory(olFolders->entryText(index));
    reloadOpenCategory();
}

// Collapsing a category closes it: the grid is emptied and the follower stops watching the file.
void frmItemsList::olFolders_Collapse(int index) {
    olFolders->setListIndex(index);
    if (olFolders->indent(index) == 1)
        olFolders->setPictureKind(index, CategoryOutline::Closed);
    grdItems->removeAll();
    setOpenCategory(QString());
}

// A placeholder cannot stay current; the selection moves one entry up, to the category it belongs
// to.
void frmItemsList::olFolders_Click() {
    const int entry = olFolders->listIndex();
    if (entry >= 0 && olFolders->entryText(entry) == kPlaceholder)
        olFolders->setListIndex(entry - 1);
}

// Only toggles the entry. Loading or emptying the grid follows from the expand and collapse
// handlers.
void frmItemsList::olFolders_DblClick() {
    const int entry = olFolders->listIndex();
    if (entry < 0)
        return;
    if (olFolders->indent(entry) == 1)
        olFolders->setExpanded(entry, !olFolders->isExpanded(entry));
    else
        olFolders->setListIndex(entry - 1);
}

void frmItemsList::olFolders_MouseDown(Qt::MouseButton button, const QPoint& point) {
    if (button != Qt::RightButton)
        return;
    const int entry = olFolders->entryAt(point);
    const bool overCategory = entry >= 0;
    findChild<QAction*>(QStringLiteral("mnuCNew"))->setEnabled(true);
    for (const char* name : {"mnuCRename", "mnuCCut", "mnuCCopy", "mnuCDelete"})
        findChild<QAction*>(QLatin1String(name))->setEnabled(overCategory);
    // Pasting needs a target under the pointer and a category remembered by a cut or copy.
    findChild<QAction*>(QStringLiteral("mnuCPaste"))
        ->setEnabled(overCategory && !(m_copySource.isEmpty() && m_moveSource.isEmpty()));
    // The mark is set by markConflictCopies, so merging is offered only for categories that had a
    // conflict copy when the pane was last filled.
    findChild<QAction*>(QStringLiteral("mnuCMerge"))
        ->setEnabled(overCategory && olFolders->isMarked(categoryEntryOf(entry)));
    // The category commands act on the current entry, so it has to be set before the menu opens. A
    // placeholder under the pointer stands for its category.
    if (overCategory)
        olFolders->setListIndex(categoryEntryOf(entry));
    mnuCat->popup(olFolders->viewport()->mapToGlobal(point));
}

void frmItemsList::mnuCNew_Click() {
    frmCategory dialog(m_store, m_context.log, kNewCategoryCaption, QString(), this);
    m_context.ui.showModal(dialog);
    msLoadCategories();
}

void frmItemsList::mnuCRename_Click() {
    // Read before the dialog runs, since it is compared with the open category afterwards, when
    // the store already knows the category by its new name.
    const QString name = currentCategoryName();
    frmCategory dialog(m_store, m_context.log, kRenameCategoryCaption, name, this);
    m_context.ui.showModal(dialog);
    // The open category keeps its rows under its new name, so later writes go to its new file.
    if (!dialog.changedName().isEmpty() && !m_openCategory.isEmpty() && name == m_openCategory) {
        // The reload after this line is what moves the follower to the renamed file; with the name
        // changed alone, every later write would be refused in gsWriteGrid.
        setOpenCategory(dialog.changedName());
        // Followed under its new name.
        reloadKeepingCurrentRow();
    }
    msLoadCategories();
}

// Also reached from the Delete key, hence the check for a current entry. The store is changed
// first, and if that fails the pane and the grid stay as they are.
void frmItemsList::mnuCDelete_Click() {
    const int entry = olFolders->listIndex();
    if (entry < 0)
        return;
    const int categoryEntry = categoryEntryOf(entry);
    const QString name = olFolders->entryText(categoryEntry);
    Ui& ui = m_context.ui;
    if (!confirm(QStringLiteral("Deleting the category ") + name +
                 QStringLiteral(" will also delete all of the items within that category.  Do you wish to continue?")))
        return;
    try {
        m_store.remove(name);
    } catch (const RuntimeError& error) {
        m_context.log.gsLogError(error.number(), error.description(), QStringLiteral("frmItemsList.mnuCDelete_Click"),
                                 true);
        return;
    }
    ui.beep();
    ui.messageBox(name + QStringLiteral(" deleted."), Ui::Buttons::Ok, Ui::Icon::Information, product::title);
    // The grid is emptied only if it shows the deleted category; deleting another one leaves the
    // open rows alone.
    if (m_openCategory == name && !m_openCategory.isEmpty()) {
        grdItems->removeAll();
        setOpenCategory(QString());
    }
    // The placeholder goes first. With the category at 4 and its placeholder at 5, removing 4
    // first would move the placeholder to 4, and the second call would hit the wrong entry.
    olFolders->removeEntry(categoryEntry + 1);
    olFolders->removeEntry(categoryEntry);
}

// ---- The program's clipboard

void frmItemsList::mnuPCopy_Click() {
    // Keeps the whole line as text, not a row number, so the copy outlives sorting, deletion and a
    // change of category.
    const int row = grdItems->currentRow();
    if (row >= 0)
        m_itemClipboard = itemline::format(grdItems->row(row));
}

// Common to cutting and deleting. The caller must pass an existing row.
void frmItemsList::removeCurrentRowAndWrite(int row) {
    // The line is taken before the row goes, as the follower needs it to find the item in a file
    // that may have changed.
    const QString removed = itemline::format(grdItems->row(row));
    grdItems->removeRow(row);
    // A rewrite that failed (and reported itself) left the file as it was; the grid shows it again so they agree.
    if (!gsWriteGrid(removed, QString()))
        reloadOpenCategory();
}

void frmItemsList::mnuPCut_Click() {
    trap(QStringLiteral("frmItemsList.mnuPCut_Click"), [&] {
        const int row = grdItems->currentRow();
        if (row < 0)
            return;
        // Filled before the row is removed, so the item can be pasted even if the write fails.
        m_itemClipboard = itemline::format(grdItems->row(row));
        removeCurrentRowAndWrite(row);
    });
}

// Adds the remembered line to the open category. The clipboard keeps it, so the same item can be
// pasted several times.
void frmItemsList::mnuPPaste_Click() {
    trap(QStringLiteral("frmItemsList.mnuPPaste_Click"), [&] {
        if (m_itemClipboard.isEmpty())
            return;
        grdItems->addRow(m_itemClipboard);
        // Passing the line through parse and format gives it the form gsWriteGrid gives the grid's
        // rows, so the line announced as added matches the one in the list written.
        gsWriteGrid(QString(), itemline::format(itemline::parse(m_itemClipboard)));
        // Needed whatever the result: after a success it sorts the new row into its place, after a
        // failure it takes the row out of the grid again.
        reloadOpenCategory();
    });
}

// Like a cut, but asks first and leaves the clipboard alone.
void frmItemsList::mnuPDelete_Click() {
    trap(QStringLiteral("frmItemsList.mnuPDelete_Click"), [&] {
        const int row = grdItems->currentRow();
        if (row < 0)
            return;
        m_context.ui.beep();
        if (confirm(QStringLiteral("Are you sure you want to delete the item entitled, '") +
                    grdItems->cell(ColTitle, row) + QStringLiteral("'?")))
            removeCurrentRowAndWrite(row);
    });
}

// Remembers only the category's name; its items are read when they are pasted, so changes made
// until then are included. Setting one source clears the other, which is how mnuCPaste_Click tells
// a copy from a move.
void frmItemsList::mnuCCopy_Click() {
    const QString name = currentCategoryName();
    if (!confirm(QStringLiteral("You are about to copy all of the items from the ") + name +
                 QStringLiteral(" category to the Vantorel clipboard.  Do you wish to continue?")))
        return;
    m_copySource = name;
    m_moveSource.clear();
}

void frmItemsList::mnuCCut_Click() {
    const QString name = currentCategoryName();
    if (!confirm(QStringLiteral("You are about to cut all of the items from the ") + name +
                 QStringLiteral(" category to the Vantorel clipboard.  Do you wish to continue?")))
        return;
    m_moveSource = name;
    m_copySource.clear();
}

void frmItemsList::mnuCPaste_Click() {
    const QString target = currentCategoryName();
    Ui& ui = m_context.ui;
    if (target.isEmpty() || (m_copySource.isEmpty() && m_moveSource.isEmpty()))
        return;
    // Checked before anything is read or written: a copy onto itself would double the items. The
    // sources are kept, so another target can still be chosen.
    if (target == m_copySource || target == m_moveSource) {
        ui.beep();
        ui.messageBox(QStringLiteral("You can not paste to the same category from which you are cutting or copying."),
                      Ui::Buttons::Ok, Ui::Icon::Information, product::title);
        return;
    }
    // An append would make a category deleted behind the window's back anew.
    if (!m_store.present(target)) {
        categoryGone(target);
        return;
    }
    trap(QStringLiteral("frmItemsList.mnuCPaste_Click"), [&] {
        // At this point exactly one of the two sources is set, so an empty copy source means a
        // move.
        const bool move = m_copySource.isEmpty();
        const QString source = move ? m_moveSource : m_copySource;
        const QString question = move ? QStringLiteral("You are about to move the entire contents of the ") + source +
                                            QStringLiteral(" category into the ") + target +
                                            QStringLiteral(" category.  This will result in the ") + source +
                                            QStringLiteral(" category being empty.  Do you wish to continue?")
                                      : QStringLiteral("You are about to copy the entire contents of the ") + source +
                                            QStringLiteral(" category into the ") + target +
                                            QStringLiteral(" category.  Do you wish to continue?");
        if (confirm(question)) {
            // A move is one step: a failure or a kill on the way leaves both categories as they were.
            if (move)
                m_store.moveLines(source, target);
            else
                m_store.appendLines(target, m_store.readLines(source));
            // A copy changes only the target, a move changes the source as well. For example, with
            // A open, moving A into B reloads the grid, while copying A into B does not.
            const bool openTouched = m_openCategory == target || (move && m_openCategory == source);
            if (!m_openCategory.isEmpty() && openTouched) {
                if (move)
                    olFolders->setListIndex(entryOfCategory(m_openCategory));
                reloadOpenCategory();
            }
        }
        // Reached after a paste and after the answer No alike. An error on the way skips it, so a
        // failed paste can be tried again.
        m_copySource.clear();
        m_moveSource.clear();
    });
}

// ---- Bookmark imports

void frmItemsList::mnuPBookNN_Click() {
    // The import is handed over as a function so that runImport can refuse it or clean up after it
    // in one place, for both kinds.
    runImport([this] {
        NavigatorImport(*this, m_intake, m_context.settings, m_context.ui, m_context.log).msCheckForNNURL();
    });
}

void frmItemsList::mnuPBookMS_Click() {
    runImport([this] { FavoritesImport(*this, m_intake, m_context.settings, m_context.ui, m_context.log).run(); });
}

void frmItemsList::mnuPExport_Click() {
    exportcommand::fromMenu(m_store.folder(), *m_context.fileDialog, this, m_context.log);
}

// Lets one import run at a time. Imports can process events while they work, so the user may reach
// an import command again in the middle; that second call beeps and does nothing.
void frmItemsList::runImport(const std::function<void()>& import) {
    if (!m_importRun.begin()) {
        m_context.ui.beep();
        return;
    }
    // Ends the run even when the import throws; otherwise later imports would be refused and
    // busyWithTheUser would stay true.
    const auto ended = qScopeGuard([this] { m_importRun.end(); });
    import();
}

// Lets everything through, clicks and keys included, so handlers of this window can run before it
// returns. Callers must not count on unchanged state afterwards.
void frmItemsList::letPendingEventsRun() {
    QCoreApplication::processEvents();
}

void frmItemsList::setStatusLine(const QString& text) {
    SSPanel1->setText(text);
    // The text is set each time, but painting is forced only when m_importRun says it is due,
    // which keeps many quick updates from slowing the import. User input is left waiting, so no
    // command can start from here.
    if (m_importRun.timeToPaint())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---- Finding items in every category

void frmItemsList::mnuPFind_Click() {
    // The window is made at the first use and kept, so its text and place survive closing. The
    // search has to exist first, because frmFind takes a reference to it.
    if (!m_find) {
        m_search = std::make_unique<ItemSearch>(m_store);
        m_find = new frmFind(*m_search, m_context.log, this);
        connect(m_find, &frmFind::openItem, this, &frmItemsList::frmFind_OpenItem);
        connect(m_find, &frmFind::loadItem, this, &frmItemsList::frmFind_LoadItem);
    }
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
}

void frmItemsList::frmFind_OpenItem(const QString& category, const ItemRow& row) {
    showItem(category, row);
}

void frmItemsList::frmFind_LoadItem(const QString& url) {
    trap(QStringLiteral("frmItemsList.msLoadIntoDefault"), [&] { m_browsers->loadIntoDefault(url); });
}

// Brings an item found by the search into view: finds its category in the pane, opens it if need
// be, and selects the row. Pane and grid may both be out of date, so each is refreshed once if the
// first look fails.
void frmItemsList::showItem(const QString& category, const ItemRow& row) {
    int entry = entryOfCategory(category);
    // A category made since the pane was filled.
    if (entry < 0) {
        msLoadCategories();
        entry = entryOfCategory(category);
    }
    // Still missing after the pane was filled again, so the category is gone and the window is not
    // brought forward.
    if (entry < 0)
        return;
    // Expanding loads the category through olFolders_Expand. If it is open already, this is
    // skipped, and the grid is spared a reload.
    if (m_openCategory != category || !olFolders->isExpanded(entry))
        olFolders->setExpanded(entry, true);
    int at = grdItems->findRow(row);
    // The file changed since the grid was loaded.
    if (at < 0) {
        reloadOpenCategory();
        at = grdItems->findRow(row);
    }
    // An item that is no longer in the file leaves the selection alone, but the category is still
    // shown.
    if (at >= 0)
        grdItems->setCurrentRow(at);
    showWindow();
}

// ---- The item properties dialog

void frmItemsList::mnuPNew_Click() {
    // The mode is a global, not an argument, so it has to be set before the dialog is made: 1 here
    // for a new item, 2 in mnuPProp_Click for the current one.
    gnPropMode = 1;
    frmProperties dialog(*this, this);
    m_context.ui.showModal(dialog);
}

void frmItemsList::mnuPProp_Click() {
    gnPropMode = 2;
    frmProperties dialog(*this, this);
    m_context.ui.showModal(dialog);
}

// ---- Changes made behind the window's back (a sync tool, an editor, another machine)

bool frmItemsList::busyWithTheUser() const {
    // In these states some handler or dialog is still at work with rows it looked up earlier, so a
    // reload now could change them underneath it. A running import counts too, as it lets events
    // through.
    return QApplication::activeModalWidget() || QApplication::activePopupWidget() || m_importRun.running();
}

void frmItemsList::follower_OpenCategoryChanged() {
    // Told again at the next look while the user is busy: the rows under a dialog or a menu stay as they were.
    if (!busyWithTheUser())
        reloadKeepingCurrentRow();
}

void frmItemsList::follower_OpenCategoryRemoved() {
    // Held back like a changed category, because categoryGone empties the grid and shows a message
    // of its own.
    if (!busyWithTheUser())
        categoryGone(m_follower.name());
}

// Not held back while the user is busy: only the pane is filled again, and the grid keeps its
// rows.
void frmItemsList::follower_ListingChanged() {
    showCategoriesAgain();
}

// Remembers the current item by its whole line, since its row number may mean another item after
// the reload. Of several equal lines the first is selected.
void frmItemsList::reloadKeepingCurrentRow() {
    const int row = grdItems->currentRow();
    const QString current = row >= 0 ? itemline::format(grdItems->row(row)) : QString();
    reloadOpenCategory();
    for (int at = 0; at < grdItems->rowCount() && !current.isEmpty(); ++at) {
        if (itemline::format(grdItems->row(at)) == current) {
            grdItems->setCurrentRow(at);
            return;
        }
    }
    // The item itself is gone or changed, so the nearest position is taken: if row 9 was current
    // and 7 rows are left, min(9, 6) selects row 6, the last.
    if (row >= 0 && grdItems->rowCount() > 0)
        grdItems->setCurrentRow(std::min(row, grdItems->rowCount() - 1));
}

void frmItemsList::showCategoriesAgain() {
    // Taken as a name before the pane is emptied, because entry numbers shift when categories come
    // or go.
    const QString current = currentCategoryName();
    msLoadCategories();
    // This is -1 when no category is open or the open one is no longer listed; then nothing is
    // expanded.
    const int open = entryOfCategory(m_openCategory);
    if (open >= 0) {
        // Shown open again without opening it again: the grid keeps its rows and its current row.
        const QSignalBlocker quiet(olFolders);
        olFolders->setExpanded(open, true);
        olFolders->setPictureKind(open, CategoryOutline::Open);
    }
    const int entry = entryOfCategory(current);
    // If the current category has disappeared, the open one takes its place; with neither, the
    // index is -1 and no entry is current.
    olFolders->setListIndex(entry >= 0 ? entry : open);
}

// By value: the name may be the open category's own, which this clears.
void frmItemsList::categoryGone(QString name) {
    // With no category open, the default one stands in for it, so losing its file then counts as
    // losing the open category.
    const bool wasOpen = name == m_openCategory || (m_openCategory.isEmpty() && name == seeditems::defaultCategory);
    const bool defaultLost = name == seeditems::defaultCategory;
    // Not followed any more: the message below is said once.
    if (wasOpen) {
        setOpenCategory(QString());
        grdItems->removeAll();
    }
    m_context.log.gsLogError(
        0,
        name + QStringLiteral(" was deleted by another program") +
            (wasOpen && !defaultLost ? QStringLiteral(", so ~default is opened in its place.") : QStringLiteral(".")),
        QStringLiteral("frmItemsList.msFollowFolder"), true);
    showCategoriesAgain();
    // Looked up after the pane was filled again, since earlier entry numbers no longer hold.
    // Expanding it loads the grid. A lost default category is not reopened here; gsInitItemGrid
    // writes it anew when it is next loaded.
    const int entry = entryOfCategory(seeditems::defaultCategory);
    if (wasOpen && !defaultLost && entry >= 0)
        olFolders->setExpanded(entry, true);
}

// Runs at the end of each filling of the pane, because removing the entries takes their marks
// along. The mark is also what enables the merge command in olFolders_MouseDown.
void frmItemsList::markConflictCopies() {
    for (int entry = 0; entry < olFolders->entryCount(); ++entry) {
        if (olFolders->indent(entry) != 1 || m_store.conflictCopiesOf(olFolders->entryText(entry)).isEmpty())
            continue;
        olFolders->setMarked(entry, QStringLiteral("A file-sync tool left a conflicting copy of this category.  "
                                                   "Right-click it and choose Merge Conflict Copy."));
    }
}

void frmItemsList::mnuCMerge_Click() {
    const QString name = currentCategoryName();
    trap(QStringLiteral("frmItemsList.mnuCMerge_Click"), [&] {
        // The copies are looked up afresh, as they may have been cleared away since the pane was
        // marked; with none left, the user is asked nothing.
        ConflictMerge merge(m_store, name);
        if (!merge.copies().isEmpty() && confirm(merge.question()))
            merge.apply();
    });
    // Done whether the merge was applied, declined or failed, so the grid shows what the file
    // really holds. Filling the pane again then drops the mark if no copy is left.
    if (name == m_openCategory)
        reloadKeepingCurrentRow();
    showCategoriesAgain();
}
