// Every window of the program, opened as a user sees it with the fonts the program depends on: each caption fits
// its control and no two controls overlap. A new window is one more row of the table.

#include "fitcheck.h"
#include "mainwindowfixture.h"

#include "help/frmhelp.h"
#include "help/frmlogo.h"
#include "mainwindow/frmcategory.h"
#include "mainwindow/frmproperties.h"
#include "setup/frmsetup.h"
#include "store/categorystore.h"
#include "support/globals.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QTest>
#include <functional>

namespace {
// The main window, started, and what the other windows need to open beside it.
struct World {
    World() {
        // Enough items for row numbers of three digits.
        QStringList lines;
        for (int i = 1; i <= 120; ++i)
            lines.append(QStringLiteral("!Item %1!,!http://example.com/%1!,!d!,!m!,!!").arg(i));
        main.env.writeCategory(kManyItems, lines);
    }
    static inline const QString kManyItems = QStringLiteral("Many items");
    MainWindowFixture main;
    CategoryStore store{main.env.programDir.path()};
};

// Opens a window of the program; it belongs to the main window (or is it).
using Opener = std::function<QWidget*(World&)>;
} // namespace

Q_DECLARE_METATYPE(Opener)

class tst_WindowFit : public QObject {
    Q_OBJECT
private slots:
    void fits_data();
    void fits();
};

void tst_WindowFit::fits_data() {
    QTest::addColumn<Opener>("open");
    QTest::newRow("frmItemsList") << Opener([](World& w) -> QWidget* {
        w.main.openCategory(World::kManyItems);
        return w.main.window.get();
    });
    // The size of a window maximised on a 1920 x 1080 screen, with room to spare for the desktop's panels.
    QTest::newRow("frmItemsList maximised") << Opener([](World& w) -> QWidget* {
        w.main.openCategory(World::kManyItems);
        w.main.window->resize(1920, 1080);
        return w.main.window.get();
    });
    QTest::newRow("frmFind") << Opener([](World& w) -> QWidget* {
        w.main.action(QStringLiteral("mnuPFind"))->trigger();
        auto* find = w.main.window->findChild<QWidget*>(QStringLiteral("frmFind"));
        find->findChild<QLineEdit*>(QStringLiteral("txtFind"))->setText(QStringLiteral("item"));
        return find;
    });
    QTest::newRow("frmProperties") << Opener([](World& w) -> QWidget* {
        gnPropMode = 1;
        return new frmProperties(*w.main.window, w.main.window.get());
    });
    QTest::newRow("frmCategory") << Opener([](World& w) -> QWidget* {
        return new frmCategory(w.store, w.main.env.log, kRenameCategoryCaption, QStringLiteral("~default"),
                               w.main.window.get());
    });
    QTest::newRow("frmSetup") << Opener([](World& w) -> QWidget* { return new frmSetup(w.main.env.context); });
    for (const int topic : {1000, 1200, 2000, 3000, 4000}) {
        QTest::newRow(qPrintable(QStringLiteral("frmHelp %1").arg(topic))) << Opener([topic](World& w) -> QWidget* {
            gnHelpTopic = topic;
            return new frmHelp(w.main.window.get());
        });
    }
    QTest::newRow("frmLogo") << Opener(
        [](World& w) -> QWidget* { return new frmLogo(w.main.env.ui, w.main.env.clock); });
}

void tst_WindowFit::fits() {
    QFETCH(Opener, open);
    World world;
    QVERIFY(world.main.start());
    QWidget* window = open(world);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Views lay out their rows and headers in posted events.
    QCoreApplication::processEvents();

    // The windows are laid out for an Arial-metric face; any other measures differently.
    const QString face = QFontInfo(window->font()).family();
    QVERIFY2(face == QLatin1String("Liberation Sans") || face == QLatin1String("Arial"),
             qPrintable(QStringLiteral("the design face resolves to %1; install fonts-liberation2").arg(face)));
    const QStringList problems = fitcheck::problems(*window);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n"))));
}

QTEST_MAIN(tst_WindowFit)
#include "tst_windowfit.moc"
