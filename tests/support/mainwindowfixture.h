#pragma once
// The main window in a test's own world, started past its first run, with helpers to reach its controls.

#include "fakesinglecopy.h"
#include "namedcontrol.h"
#include "testenvironment.h"

#include "mainwindow/frmitemslist.h"

#include <QAction>
#include <QTest>
#include <memory>

class CategoryOutline;
class ItemGrid;

class MainWindowFixture {
public:
    MainWindowFixture();

    TestEnvironment env;
    FakeSingleCopy singleCopy;
    std::unique_ptr<frmItemsList> window;

    // Stores the settings of an earlier run (so start-up takes no first-run branch), then runs start-up.
    bool start(int sortOption = 0);
    // As start, where a tray exists and the settings ask for it: the window stays hidden behind its icon.
    bool startInTray();

    template <typename T = QWidget> T* control(const QString& name) const { return namedControl<T>(*window, name); }
    QAction* action(const QString& name) const { return control<QAction>(name); }
    ItemGrid* grid() const;
    CategoryOutline* outline() const;

    // Opens a category the way the user does: a double-click on its entry in the pane.
    void openCategory(const QString& name);
    // Opens it unless it is open already (start-up opens the first category in name order, and a double-click on
    // the open one would close it).
    void showCategory(const QString& name);
    // The pane's entry of a category, -1 when it has none.
    int entryOf(const QString& name) const;
    // A right click on a category's row of the pane (the row's centre) or, for an empty name, below the last row.
    void rightClickCategory(const QString& name);
    // Right click on a row of the grid, or below the rows for -1.
    void rightClickRow(int row);
    // The titles of the grid's rows, top to bottom.
    QStringList titles() const;
};
