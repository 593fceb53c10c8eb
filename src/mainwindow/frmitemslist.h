#pragma once
// The main window: start-up and shutdown, the item list with its sorting and search, the category pane and its
// commands, the program's clipboard. Every command of the program is reached from here.

#include "import/importhost.h"
#include "import/importrun.h"
#include "mainwindow/appcontext.h"
#include "mainwindow/sorterlist.h"
#include "mainwindow/windowplacement.h"
#include "store/categoryfollower.h"
#include "store/categoryintake.h"
#include "store/categorystore.h"

#include <QPointer>
#include <QVariantList>
#include <QWidget>
#include <functional>
#include <memory>

class BrowserCapture;
class BrowserRequests;
class BrowserLoader;
class CategoryOutline;
class ItemSearch;
class frmFind;
class ItemGrid;
class LinkLabel;
class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class SingleCopy;
class TrayIcon;

class frmItemsList : public QWidget, public ImportHost {
    Q_OBJECT
public:
    frmItemsList(AppContext& context, SingleCopy& singleCopy, QWidget* parent = nullptr);
    ~frmItemsList() override;

    // The start-up sequence. False when this copy is to end at once (another copy runs, or start-up stopped
    // before the window could be shown).
    bool Form_Load();

    // Shared procedures of the category files and the grid.
    void msLoadCategories();
    void gsInitItemGrid(QRadioButton* option);
    // Rewrites the open category's file after one change of the user's to the grid: removedLine taken out (an item
    // line, or empty), addedLine put in (or empty). When another program changed the file since it was read, the
    // change is made in the file's current content instead. False when nothing was written (a failure, the item or
    // the file gone), which was reported.
    bool gsWriteGrid(const QString& removedLine, const QString& addedLine);
    // The one way a new item enters a category file (see CategoryIntake).
    ItemIntake& intake() { return m_intake; }
    // A title and URL taken from a browser, cleaned in place by that browser's rules and handed to the intake (see
    // browseritems); nonzero when the item was added. Both texts empty afterwards: the user cancelled.
    int mfImportNNURL(QString& Title, QString& URL);
    int mfImportMSURL(QString& Title, QString& URL);
    void msLoadIntoDefault();
    // The item menu at a point of the grid (its own coordinates), for a right click or a key: over a row that row
    // becomes current; what lies under the point decides the entries and their enabling. No menu without an open
    // category.
    void popUpItemMenu(const QPoint& point);

    // The first selected of the four sort options, tested in their order; null when none is selected.
    QRadioButton* currentSortOption() const;
    // Reloads the open category with the current sort option.
    void reloadOpenCategory() override;

    // What the bookmark imports see of the window.
    void letPendingEventsRun() override;
    void setStatusLine(const QString& text) override;
    bool progressDue() const override { return m_importRun.due(); }
    bool isAutoImport() const override { return mbAutoImport; }

    // The category whose items the grid holds; empty when none is open.
    QString openCategory() const { return m_openCategory; }
    ItemGrid* grid() const { return grdItems; }
    AppContext& context() const { return m_context; }
    bool mbAutoImport = false;

signals:
    // The program ends now: the Unload commands after the user confirmed, or the window was closed. The program's
    // owner ends the event loop; the window has already taken its tray icon away.
    void programEnding();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // Which edges of the window each control keeps its distance to when the window grows.
    void anchorControls();
    void buildMenus();
    bool runStartUp();
    // Makes the handler of the popup's requests and lets the browser reach it (see AppContext).
    void serveBrowserRequests();
    void firstRun();
    bool trayExists() const;
    // Asks a Yes/No question; true on Yes.
    bool confirm(const QString& question);
    // Runs a command's body; a run-time error it raises is reported under location.
    void trap(const QString& location, const std::function<void()>& body);
    QString openOrDefaultCategory() const;
    void setOpenCategory(const QString& name);
    void sortBy(QRadioButton* option);
    // Shows rows in the order of the option's sort (see SorterList::sort); no option: the lines' order.
    void showSorted(QList<ItemRow> rows, QRadioButton* option, bool byLines);
    void selectSortOption(QRadioButton* option);
    int searchColumn() const;
    int categoryEntryOf(int entry) const;
    int entryOfCategory(const QString& name) const;
    QString currentCategoryName() const;
    void endProgram();
    // Keeps the window's size, place and column widths for the next run.
    void rememberPlacement();
    // Shows the window from the tray: restored, raised and active.
    void showWindow();
    void removeCurrentRowAndWrite(int row);
    // What the window does when the folder changed behind its back.
    void reloadKeepingCurrentRow();
    void showCategoriesAgain();
    // Says that another program deleted the category; when it was the open one, ~default is opened instead.
    // Nothing is made anew.
    void categoryGone(QString name);
    // True while a dialog, a message box, a menu or an import is open: the grid is not reloaded under it.
    bool busyWithTheUser() const;
    void markConflictCopies();
    // Opens the category in the pane, makes the item its current row and brings the window to the front.
    void showItem(const QString& category, const ItemRow& row);
    // The URL cell of the current row; empty when no row is current.
    QString currentURL() const;
    // Runs one bookmark import; one started while another runs is refused with a beep.
    void runImport(const std::function<void()>& import);

    // Handlers, one per control event.
    void cmdUnload_Click();
    void cmdExit_Click();
    void cmdSetup_Click();
    void cmdHelp_Click();
    void Label4_Click();
    void Label5_Click();
    void Label2_Click();
    void mnuTShow_Click();
    void trayIcon_MenuRequested(const QPoint& position);
    void trayIcon_DblClick();
    void trayIcon_Lost();
    void optTitle_Click();
    void optURL_Click();
    void optDateEnt_Click();
    void optDateMod_Click();
    void txtSearch_KeyPress(int keyAscii);
    void cmdTop_Click();
    void cmdBottom_Click();
    void grdItems_MouseDown(Qt::MouseButton button, const QPoint& point);
    void grdItems_DblClick();
    void olFolders_Expand(int index);
    void olFolders_Collapse(int index);
    void olFolders_Click();
    void olFolders_DblClick();
    void olFolders_MouseDown(Qt::MouseButton button, const QPoint& point);
    void mnuCNew_Click();
    void mnuCRename_Click();
    void mnuCDelete_Click();
    void mnuCCopy_Click();
    void mnuCCut_Click();
    void mnuCPaste_Click();
    void mnuCMerge_Click();
    void follower_OpenCategoryChanged();
    void follower_OpenCategoryRemoved();
    void follower_ListingChanged();
    void mnuPNew_Click();
    void mnuPFind_Click();
    void frmFind_OpenItem(const QString& category, const ItemRow& row);
    void frmFind_LoadItem(const QString& url);
    void mnuPProp_Click();
    void mnuPCopy_Click();
    void mnuPCut_Click();
    void mnuPPaste_Click();
    void mnuPDelete_Click();
    void mnuPLNN_Click();
    void mnuPLMS_Click();
    void mnuPImpNN_Click();
    void mnuPImpMS_Click();
    void mnuTLoadNN_Click();
    void mnuTLoadMSIE_Click();
    void mnuPBookNN_Click();
    void mnuPBookMS_Click();
    void mnuPExport_Click();

    AppContext& m_context;
    SingleCopy& m_singleCopy;
    // The category folder's one owner: every read and write of a category file goes through it.
    CategoryStore m_store;
    // The open category's file as the grid shows it, and the folder's listing, followed as others change them.
    CategoryFollower m_follower;
    CategoryIntake m_intake;
    WindowPlacement m_placement;
    QString m_openCategory;
    // The program's clipboard: one item line, and the name of a category to copy or to move (one at most).
    QString m_itemClipboard;
    QString m_copySource;
    QString m_moveSource;
    std::unique_ptr<BrowserLoader> m_browsers;
    std::unique_ptr<BrowserCapture> m_capture;
    // The popup's requests, answered on this window's store: a page saved into the open category shows at once.
    std::unique_ptr<BrowserRequests> m_browserRequests;
    ImportRun m_importRun;
    // The find window and what it searches with, made when first asked for.
    std::unique_ptr<ItemSearch> m_search;
    QPointer<frmFind> m_find;

    QGroupBox* Frame1;
    QRadioButton* optTitle;
    QRadioButton* optURL;
    QRadioButton* optDateEnt;
    QRadioButton* optDateMod;
    QLineEdit* txtSearch;
    QPushButton* cmdTop;
    QPushButton* cmdBottom;
    CategoryOutline* olFolders;
    ItemGrid* grdItems;
    SorterList lstInvisible;
    LinkLabel* Label4;
    LinkLabel* Label5;
    LinkLabel* Label2;
    QLabel* SSPanel1;
    QToolButton* cmdHelp;
    QPushButton* cmdUnload;
    QPushButton* cmdSetup;
    QPushButton* cmdExit;
    QLabel* SSPanel2;

    QMenu* mnuPopup;
    QMenu* mnuTaskBar;
    QMenu* mnuCat;
    TrayIcon* m_trayIcon;
};
