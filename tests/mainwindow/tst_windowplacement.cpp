// The main window's size, place and column widths, kept in the settings from one run to the next and restored
// only where a screen still shows them.

#include "mainwindowfixture.h"
#include "testenvironment.h"

#include "mainwindow/itemgrid.h"
#include "mainwindow/windowplacement.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>

namespace {
// A window of the main window's least size with a grid, as the placement sees it.
struct Window {
    Window() {
        widget.setMinimumSize(300, 200);
        widget.resize(300, 200);
    }
    QWidget widget;
    ItemGrid* grid = new ItemGrid(&widget);
};

void store(SettingsStore& settings, const QStringList& values) {
    const QStringList keys = {"Left", "Top", "Width", "Height", "Maximized", "Columns"};
    for (int i = 0; i < keys.size() && i < values.size(); ++i)
        settings.save(windowsettings::section, keys[i], values[i]);
}
} // namespace

class tst_WindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void savedPlaceComesBack();
    void restoresOnlyWhatAScreenShows_data();
    void restoresOnlyWhatAScreenShows();
    void unloadKeepsWhatTheUserMadeOfTheWindow();
    void lastColumnTakesTheFreeWidth();
};

void tst_WindowPlacement::savedPlaceComesBack() {
    TestEnvironment env;
    Window before;
    before.widget.setGeometry(40, 30, 500, 350);
    before.grid->setColumnWidths({400, 90, 100, 110, 120});
    WindowPlacement(env.settings).save(before.widget, *before.grid);

    Window after;
    WindowPlacement(env.settings).restore(after.widget, *after.grid);
    QCOMPARE(after.widget.geometry(), QRect(40, 30, 500, 350));
    QCOMPARE(after.grid->columnWidths(), (std::array<int, ColumnCount>{400, 90, 100, 110, 120}));
    QVERIFY(!after.widget.isMaximized());
}

void tst_WindowPlacement::restoresOnlyWhatAScreenShows_data() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const auto centred = [&](QSize size) {
        QRect place(QPoint(), size);
        place.moveCenter(screen.center());
        return place;
    };
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("nothing stored: the least size, centred") << QStringList{} << centred({300, 200}) << false;
    QTest::newRow("a screen shows it") << QStringList{"10", "20", "400", "300"} << QRect(10, 20, 400, 300) << false;
    QTest::newRow("on a screen that has gone: centred")
        << QStringList{"5000", "20", "400", "300"} << centred({400, 300}) << false;
    QTest::newRow("partly off the screen: centred")
        << QStringList{QString::number(screen.right() - 100), "20", "400", "300"} << centred({400, 300}) << false;
    QTest::newRow("larger than the screen: as large as it")
        << QStringList{"0", "0", "9000", "9000"} << centred(screen.size()) << false;
    QTest::newRow("smaller than the least size")
        << QStringList{"10", "20", "50", "50"} << QRect(10, 20, 300, 200) << false;
    QTest::newRow("no numbers") << QStringList{"x", "", "wide", "1e3"} << centred({300, 200}) << false;
    QTest::newRow("maximised") << QStringList{"10", "20", "400", "300", "True"} << QRect(10, 20, 400, 300) << true;
}

void tst_WindowPlacement::restoresOnlyWhatAScreenShows() {
    QFETCH(QStringList, stored);
    QFETCH(QRect, expected);
    QFETCH(bool, maximised);
    TestEnvironment env;
    store(env.settings, stored);
    Window window;
    const auto designWidths = window.grid->columnWidths();
    WindowPlacement(env.settings).restore(window.widget, *window.grid);
    QCOMPARE(window.widget.geometry(), expected);
    QCOMPARE(window.widget.windowState().testFlag(Qt::WindowMaximized), maximised);
    QCOMPARE(window.grid->columnWidths(), designWidths);
}

// Through the real window: the user widens it and a column, then unloads; the settings hold what the next start
// restores.
void tst_WindowPlacement::unloadKeepsWhatTheUserMadeOfTheWindow() {
    MainWindowFixture f;
    QVERIFY(f.start());
    f.window->setGeometry(20, 25, 700, 480);
    auto widths = f.grid()->columnWidths();
    widths[ColURL] += 150;
    f.grid()->setColumnWidths(widths);
    f.env.ui.answer(Ui::Answer::Yes);
    f.control<QPushButton>("cmdUnload")->click();
    QCOMPARE(f.env.settings.read(windowsettings::section, "Width"), QStringLiteral("700"));

    auto next = std::make_unique<frmItemsList>(f.env.context, f.singleCopy);
    QVERIFY(next->Form_Load());
    QCOMPARE(next->geometry(), QRect(20, 25, 700, 480));
    QCOMPARE(next->grid()->columnWidths(), widths);
}

// A window wider than the item list's columns (maximised, as a rule) gives the free width to the last column shown;
// the width kept for the next run is the column's own.
void tst_WindowPlacement::lastColumnTakesTheFreeWidth() {
    MainWindowFixture f;
    QVERIFY(f.start());
    QTableView* view = f.grid()->view();
    const int last = view->horizontalHeader()->logicalIndex(ColumnCount - 1);
    const std::array<int, ColumnCount> own = {100, 120, 80, 80, 60};
    f.grid()->setColumnWidths(own);
    f.window->resize(f.window->minimumSize() + QSize(300, 0));
    QTRY_COMPARE(view->horizontalHeader()->length(), view->viewport()->width());
    QVERIFY(view->columnWidth(last) > own[last]);
    QCOMPARE(f.grid()->columnWidths(), own);
    // No free width: each column has its own.
    std::array<int, ColumnCount> wide = {400, 400, 400, 400, 400};
    wide[last] = own[last];
    f.grid()->setColumnWidths(wide);
    QCOMPARE(view->columnWidth(last), own[last]);
}

QTEST_MAIN(tst_WindowPlacement)
#include "tst_windowplacement.moc"
