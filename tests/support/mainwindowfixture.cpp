/*
 * Brings the main window into a known state and drives it through its own widgets. The constructor
 * resets the globals and builds the window, a start method stores settings and runs Form_Load, and
 * the helpers then turn names and rows into points for mouse events. Those points come from the
 * laid-out widgets, so a start method has to run before the clicking helpers.
 */
#include "mainwindowfixture.h"

#include "mainwindow/categoryoutline.h"
#include "mainwindow/itemgrid.h"
#include "store/settingsstore.h"
#include "support/globals.h"

#include <QHeaderView>
#include <QTableView>

MainWindowFixture::MainWindowFixture() {
    // These globals outlive a window, so values left by an earlier test would otherwise reach this
    // one.
    gnDuplicates = 0;
    gnPropMode = 0;
    gnHelpTopic = 0;
    window = std::make_unique<frmItemsList>(env.context, singleCopy);
}

bool MainWindowFixture::start(int sortOption) {
    // The settings must be stored before Form_Load runs.
    env.settings.save(settings::system, QStringLiteral("sys_NN_bkmrk"), QStringLiteral("bookmark.htm"));
    env.settings.save(settings::system, QStringLiteral("sys_Sort"), QString::number(sortOption));
    env.settings.save(settings::system, QStringLiteral("sys_tray"), QStringLiteral("False"));
    bool started = window->Form_Load();
    if (started)
        started = QTest::qWaitForWindowExposed(window.get());
    return started;
}

bool MainWindowFixture::startInTray() {
    // Set before start-up, so that the outcome does not depend on the desktop the test runs on.
    env.context.trayExists = [] { return true; };
    env.settings.save(settings::system, QStringLiteral("sys_NN_bkmrk"), QStringLiteral("bookmark.htm"));
    env.settings.save(settings::system, QStringLiteral("sys_tray"), QStringLiteral("True"));
    return window->Form_Load() && window->isHidden();
}

ItemGrid* MainWindowFixture::grid() const {
    return control<ItemGrid>(QStringLiteral("grdItems"));
}

CategoryOutline* MainWindowFixture::outline() const {
    return control<CategoryOutline>(QStringLiteral("olFolders"));
}

int MainWindowFixture::entryOf(const QString& name) const {
    CategoryOutline* pane = outline();
    // Only entries at indent 1 count as categories; the same text at another depth is passed over.
    for (int entry = 0; entry < pane->entryCount(); ++entry)
        if (pane->indent(entry) == 1 && pane->entryText(entry) == name)
            return entry;
    return -1;
}

void MainWindowFixture::showCategory(const QString& name) {
    if (grid()->caption() != QStringLiteral("Item List - ") + name)
        openCategory(name);
}

void MainWindowFixture::openCategory(const QString& name) {
    CategoryOutline* pane = outline();
    const int entry = entryOf(name);
    if (entry < 0) {
        QTest::qFail(qPrintable(QStringLiteral("no category ") + name), __FILE__, __LINE__);
        // qFail records the failure but does not leave the function, so without this return the
        // click would aim at entry -1.
        return;
    }
    const QPoint centre = pane->entryRect(entry).center();
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, centre);
}

void MainWindowFixture::rightClickCategory(const QString& name) {
    CategoryOutline* pane = outline();
    // Two pixels above the bottom edge is below the last entry only while the entries do not fill
    // the pane.
    QPoint point(pane->viewport()->width() / 2, pane->viewport()->height() - 2);
    if (!name.isEmpty())
        point = pane->entryRect(entryOf(name)).center();
    QTest::mousePress(pane->viewport(), Qt::RightButton, {}, point);
}

void MainWindowFixture::rightClickRow(int row) {
    QTableView* view = grid()->view();
    QPoint point(view->viewport()->width() / 2, view->viewport()->height() - 2);
    // logicalIndex(0) is the column shown leftmost, even after columns have been moved.
    if (row >= 0)
        point = view->visualRect(view->model()->index(row, view->horizontalHeader()->logicalIndex(0))).center();
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, point);
}

QStringList MainWindowFixture::titles() const {
    QStringList result;
    for (int row = 0; row < grid()->rowCount(); ++row)
        result.append(grid()->cell(ColTitle, row));
    return result;
}
