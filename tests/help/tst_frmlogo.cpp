// The splash window: its captions and place, the hourglass while it shows, closing by its own timer only, and
// start-up going on only once it has closed.

#include "fixedclock.h"
#include "mainwindowfixture.h"
#include "scriptedui.h"

#include "mainwindow/categoryoutline.h"

#include "help/frmlogo.h"
#include "support/twips.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

// Tests of the splash window with a clock whose timers are held, so time passes only when a test
// calls advance(). The splash blocks in its own event loop; each test therefore queues its checks
// with whileShown first and then starts the splash, directly through exec() or through the main
// window's start-up.
class tst_FrmLogo : public QObject {
    Q_OBJECT
private slots:
    void showsTheProductCentred();
    void closesOnlyWhenItsTimeIsUp();
    void startUpWaitsForTheSplash();
};

namespace {
// Several labels share the object name Label2 and differ only in their "index" property, so a
// plain findChild could return the wrong one. No match records a failure and gives nullptr.
QLabel* label2(QWidget& splash, int index) {
    for (QLabel* label : splash.findChildren<QLabel*>(QStringLiteral("Label2")))
        if (label->property("index").toInt() == index)
            return label;
    QTest::qFail("no Label2 of that index", __FILE__, __LINE__);
    return nullptr;
}

// Runs look while the splash shows, then lets its time run out whatever look found, so a failure cannot hang.
void whileShown(FixedClock& clock, const std::function<void()>& look) {
    // A zero timer fires only once an event loop runs, here the one of the splash. By then
    // whileShown has returned, so look is copied; the clock is held by reference and must outlive
    // the splash. A failed check in look returns from look alone, and the advance still follows.
    QTimer::singleShot(0, [&clock, look] {
        look();
        clock.advance(frmLogo::kShowMilliseconds);
    });
}
} // namespace

void tst_FrmLogo::showsTheProductCentred() {
    ScriptedUi ui;
    FixedClock clock;
    // Must come before the splash is made and run, so that its timer waits for advance() and not
    // for real time.
    clock.holdTimers();
    frmLogo splash(ui, clock);
    whileShown(clock, [&] {
        QVERIFY(splash.isVisible());
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(splash.size(), twips::size(3870, 2415));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Centred on the whole screen, not on the area free of panels. On 1920 by 1080, the 258 by
        // 161 splash stands at 831, 459, the halves being rounded down.
        QCOMPARE(splash.pos(), QPoint((screen.width() - splash.width()) / 2, (screen.height() - splash.height()) / 2));

        auto* panel = splash.findChild<QLabel*>(QStringLiteral("SSPanel3"));
        QVERIFY(panel);
        QCOMPARE(panel->text(), QStringLiteral("Vantorel  1.0a"));
        QCOMPARE(panel->font().pixelSize(), 32);
        QLabel* loading = label2(splash, 0);
        QCOMPARE(loading->text(), QStringLiteral("Loading..."));
        QVERIFY(loading->font().bold());
        QLabel* mark = label2(splash, 1);
        QCOMPARE(mark->text(), QStringLiteral("(tm)"));
        QCOMPARE(mark->font().pixelSize(), 12);
        auto* notice = splash.findChild<QLabel*>(QStringLiteral("Label1"));
        QCOMPARE(notice->text().count(QLatin1Char('\n')), 1);
        QVERIFY(notice->text().startsWith(QStringLiteral("Copyright")));

        // The mark stands after the product name, between it and the version, and every text fits the panel.
        const QFontMetrics name(panel->font());
        // The panel's text is taken as centred, so half of the spare width lies to its left. In a
        // panel of 240 with a text of 180 it starts at 30; the mark must then begin no more than 8
        // pixels before the name's end.
        const int nameLeft = (panel->width() - name.horizontalAdvance(panel->text())) / 2;
        QVERIFY(mark->x() > nameLeft + name.horizontalAdvance(QStringLiteral("Vantorel")) - 8);
        for (QLabel* label : {loading, mark, notice}) {
            QVERIFY(panel->contentsRect().contains(label->geometry()));
            QVERIFY(label->sizeHint().width() <= label->width());
            QVERIFY(label->sizeHint().height() <= label->height());
        }
        QVERIFY(!mark->geometry().intersects(loading->geometry()));
        QVERIFY(!mark->geometry().intersects(notice->geometry()));
    });
    QCOMPARE(splash.exec(), int(QDialog::Accepted));
}

void tst_FrmLogo::closesOnlyWhenItsTimeIsUp() {
    ScriptedUi ui;
    FixedClock clock;
    clock.holdTimers();
    frmLogo splash(ui, clock);
    bool busyWhileShown = false;
    whileShown(clock, [&] {
        busyWhileShown = ui.busy();
        // Exactly one timer, of three seconds, may have been started by now.
        QCOMPARE(clock.timersStarted, QList<int>{3000});
        // None of the usual ways to dismiss a dialog may work: click, Escape, Return, or close(),
        // which returns false when refused.
        QTest::mouseClick(&splash, Qt::LeftButton);
        QTest::keyClick(&splash, Qt::Key_Escape);
        QTest::keyClick(&splash, Qt::Key_Return);
        QVERIFY(!splash.close());
        // Stops one millisecond short to pin the limit: still open and busy at 2999, closed and
        // idle at 3000.
        clock.advance(2999);
        QVERIFY(splash.isVisible());
        QVERIFY(ui.busy());
        clock.advance(1);
        QVERIFY(!splash.isVisible());
        QVERIFY(!ui.busy());
    });
    QCOMPARE(splash.exec(), int(QDialog::Accepted));
    QVERIFY(busyWhileShown);
    QVERIFY(!ui.busy());
    QCOMPARE(clock.pendingTimers(), 0);
    QVERIFY(ui.events.isEmpty());
}

void tst_FrmLogo::startUpWaitsForTheSplash() {
    MainWindowFixture f;
    f.env.clock.holdTimers();
    bool looked = false;
    // Queued before f.start(), which does not return until the splash has closed.
    whileShown(f.env.clock, [&] {
        QWidget* splash = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String("frmLogo") && window->isVisible())
                splash = window;
        QVERIFY(splash);
        QVERIFY(splash->isModal());
        QVERIFY(!f.window->isVisible());
        QVERIFY(f.env.ui.busy());
        // One millisecond before the end the outline must still be empty, so loading has not begun
        // behind the splash. The advance in whileShown then lets it close.
        f.env.clock.advance(frmLogo::kShowMilliseconds - 1);
        QCOMPARE(f.outline()->entryCount(), 0);
        // Set last, so it stays false if the callback never ran or a check before it failed.
        looked = true;
    });
    QVERIFY(f.start());
    QVERIFY(looked);
    QCOMPARE(f.env.clock.timersStarted, QList<int>{frmLogo::kShowMilliseconds});
    QVERIFY(f.outline()->entryCount() > 0);
    QVERIFY(!f.env.ui.busy());
}

QTEST_MAIN(tst_FrmLogo)
#include "tst_frmlogo.moc"
