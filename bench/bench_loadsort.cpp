// Measures loading a large category into the item list and sorting it by each option.
// Run: QT_QPA_PLATFORM=offscreen ./build/bench/bench_loadsort [items]

#include "mainwindow/appcontext.h"
#include "mainwindow/categoryoutline.h"
#include "mainwindow/frmitemslist.h"
#include "mainwindow/itemgrid.h"
#include "store/settingsstore.h"
#include "support/clock.h"
#include "support/errorlog.h"
#include "support/qtui.h"
#include "support/singlecopy.h"
#include "support/textfile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Answers that no other copy runs, so the window starts the same way whatever else is open on the
// machine.
class NoOtherCopy : public SingleCopy {
public:
    bool anotherCopyRunning() override { return false; }
};
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // A first argument that is not a number becomes 0, which writes an empty category; with no
    // argument the category holds 30000 items.
    const int items = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 30000;
    QTemporaryDir programDir;
    QTemporaryDir configDir;

    QByteArray bytes;
    // The fixed seed gives the same titles, addresses and dates on each run with the same item
    // count, so two runs can be compared.
    QRandomGenerator random(42);
    for (int i = 0; i < items; ++i) {
        // The random number comes before the running one, so title order differs from file order
        // and the sort has real work to do.
        const QString title = QStringLiteral("Bookmark %1 about topic %2").arg(random.bounded(1000000)).arg(i);
        const QString url = QStringLiteral("http://site%1.example.com/page/%2").arg(random.bounded(5000)).arg(i);
        // bounded(28) yields 0 to 27, so the day stays between 1 and 28 and is valid in each
        // month, February included.
        const QString date = QStringLiteral("2026-%1-%2 10:%3:00")
                                 .arg(1 + random.bounded(12), 2, 10, QChar('0'))
                                 .arg(1 + random.bounded(28), 2, 10, QChar('0'))
                                 .arg(random.bounded(60), 2, 10, QChar('0'));
        // The third and fourth fields get the same date, so both date sorts work on equal values.
        bytes += textfile::encodeLine(
            QStringLiteral("!%1!,!%2!,!%3!,!%3!,!A description, with a comma!").arg(title, url, date));
    }
    QFile file(QDir(programDir.path()).filePath(QStringLiteral("Big.vtl")));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return 1;
    // Closing flushes what QFile still buffers; the object lives until main ends, so without this
    // the window could load a cut-off file.
    file.close();

    QtUi ui;
    SystemClock clock;
    ErrorLog log(ui, clock, programDir.path());
    SettingsStore settings(QDir(configDir.path()).filePath(QStringLiteral("Vantorel.ini")));
    settings.save(QStringLiteral("System"), QStringLiteral("sys_NN_bkmrk"), QStringLiteral("bookmark.htm"));
    settings.save(QStringLiteral("System"), QStringLiteral("sys_tray"), QStringLiteral("False"));
    NoOtherCopy singleCopy;
    AppContext context{ui, clock, log, settings, programDir.path()};
    frmItemsList window(context, singleCopy);
    window.Form_Load();

    auto* pane = window.findChild<CategoryOutline*>(QStringLiteral("olFolders"));
    auto* grid = window.grid();
    int entry = 0;
    while (entry < pane->entryCount() && pane->entryText(entry) != QStringLiteral("Big"))
        ++entry;
    // A category that is already open would not be loaded again by the timed call below, so it is
    // closed first, outside the timing.
    if (pane->isExpanded(entry))
        pane->setExpanded(entry, false);
    // Opening the category the way the pane does: load, then sort by the selected option.
    QElapsedTimer timer;
    timer.start();
    pane->setExpanded(entry, true);
    std::printf("open a category of %d items, sorted by title: %lld ms (%d rows)\n", items, timer.elapsed(),
                grid->rowCount());
    // Title comes last because the list is already sorted by it after opening; by then another
    // option is selected and the click changes the order.
    for (const char* name : {"optURL", "optDateEnt", "optDateMod", "optTitle"}) {
        timer.restart();
        window.findChild<QRadioButton*>(QLatin1String(name))->click();
        std::printf("sort by %s: %lld ms\n", name, timer.elapsed());
    }
    return 0;
}
