// The find window: Ctrl+F and the item menu open it over the main window; as the user types it lists the items of
// every category that hold the words; Enter or a double-click shows an item in its category, Ctrl+Enter loads it
// into the default browser; it follows changes to the category files.

#include "mainwindowfixture.h"

#include "mainwindow/frmfind.h"
#include "mainwindow/itemgrid.h"

#include <QAbstractItemView>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {
QString line(const QString& title, const QString& url, const QString& description = QString()) {
    return QStringLiteral("!%1!,!%2!,!2020-01-02 03:04:05!,!2020-01-02 03:04:05!,!%3!").arg(title, url, description);
}

// The main window over two categories, with its own socket folder and a stand-in browser.
struct FindWorld {
    MainWindowFixture f;
    QTemporaryDir runtime;
    QString browserLog = runtime.filePath(QStringLiteral("arguments.json"));

    FindWorld() {
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        qputenv("VANTOREL_FAKE_BROWSER_LOG", browserLog.toUtf8());
        f.env.writeCategory(QStringLiteral("work"),
                            {line("Team wiki", "http://wiki.example/news/daily"), line("Zebra", "http://z.example/"),
                             line("Daily news digest", "http://digest.example/")});
        f.env.writeCategory(QStringLiteral("Home"),
                            {line("Recipes", "http://food.example/", "daily news of the kitchen"),
                             line("The daily News", "http://paper.example/")});
    }

    bool start() {
        if (!f.start())
            return false;
        f.env.settings.save(settings::browsers, QStringLiteral("NNPath"), QStringLiteral(VANTOREL_FAKE_BROWSER));
        f.env.settings.save(settings::browsers, QStringLiteral("Default Browser"), QStringLiteral("1"));
        f.window->activateWindow();
        return QTest::qWaitForWindowActive(f.window.get());
    }

    frmFind* window() const { return f.window->findChild<frmFind*>(QStringLiteral("frmFind")); }
    QLineEdit* box() const { return window()->findChild<QLineEdit*>(QStringLiteral("txtFind")); }
    QAbstractItemView* list() const { return window()->findChild<QAbstractItemView*>(QStringLiteral("lstFound")); }

    // Every row of the list: title, URL and category, joined by " | ".
    QStringList rows() const {
        QStringList rows;
        const QAbstractItemModel* model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells.append(model->index(row, column).data().toString());
            rows.append(cells.join(QStringLiteral(" | ")));
        }
        return rows;
    }

    QStringList startedWith() const {
        QFile file(browserLog);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).toVariant().toStringList();
    }
};
} // namespace

class tst_FrmFind : public QObject {
    Q_OBJECT
private slots:
    void ctrlFAndTheMenuOpenOneWindowOverTheMain();
    void typingListsEveryItemHoldingTheWords();
    void theOpenCategoryIsFoundAsAClosedOne_data();
    void theOpenCategoryIsFoundAsAClosedOne();
    void choosingAnItemShowsItInItsCategory_data();
    void choosingAnItemShowsItInItsCategory();
    void ctrlEnterLoadsTheItemIntoTheDefaultBrowser();
    void followsChangesToTheFiles();
};

void tst_FrmFind::ctrlFAndTheMenuOpenOneWindowOverTheMain() {
    FindWorld w;
    QVERIFY(w.start());
    // Off the screen's centre, where a window manager would put a window without a place of its own.
    w.f.window->setGeometry(QRect(QPoint(20, 30), w.f.window->minimumSize()));
    QTest::keyClick(w.f.window.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(w.window());
    QVERIFY(w.window()->isVisible());
    // Centred over the main window, and with a place of its own: a window manager puts a window without one where
    // it likes, in a corner of the screen.
    QVERIFY(w.window()->testAttribute(Qt::WA_Moved));
    const QPoint offCentre = w.window()->frameGeometry().center() - w.f.window->frameGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 20,
             qPrintable(QStringLiteral("%1 pixels off").arg(offCentre.manhattanLength())));
    QVERIFY(!w.window()->isModal());
    QVERIFY(w.f.window->isEnabled());
    w.window()->hide();
    QAction* entry = w.f.action(QStringLiteral("mnuPFind"));
    QCOMPARE(entry->text(), QStringLiteral("&Find in All Categories..."));
    entry->trigger();
    QVERIFY(w.window()->isVisible());
    QCOMPARE(w.f.window->findChildren<frmFind*>().size(), 1);
}

void tst_FrmFind::typingListsEveryItemHoldingTheWords() {
    FindWorld w;
    QVERIFY(w.start());
    w.f.action(QStringLiteral("mnuPFind"))->trigger();
    QTest::keyClicks(w.box(), QStringLiteral("news daily"));
    QCOMPARE(w.rows(), (QStringList{"The daily News | http://paper.example/ | Home",
                                    "Daily news digest | http://digest.example/ | work",
                                    "Team wiki | http://wiki.example/news/daily | work",
                                    "Recipes | http://food.example/ | Home"}));
}

// An item lacking a word is not listed, nor one holding every word left out, whether its category is open or not.
void tst_FrmFind::theOpenCategoryIsFoundAsAClosedOne_data() {
    QTest::addColumn<QString>("open");
    QTest::newRow("open") << "Alpha";
    QTest::newRow("closed") << "Home";
}

void tst_FrmFind::theOpenCategoryIsFoundAsAClosedOne() {
    QFETCH(QString, open);
    FindWorld w;
    w.f.env.writeCategory(QStringLiteral("Alpha"),
                          {line("Alpha news", "http://alpha.example/"), line("Daily", "http://daily.example/"),
                           line("Daily Alpha news", "http://both.example/")});
    QVERIFY(w.start());
    w.f.showCategory(open);
    QCOMPARE(w.f.grid()->caption(), QStringLiteral("Item List - ") + open);
    w.f.action(QStringLiteral("mnuPFind"))->trigger();
    for (const QString& typed : {QStringLiteral("news daily"), QStringLiteral("alpha")}) {
        w.box()->clear();
        QTest::keyClicks(w.box(), typed);
        const QStringList alpha = w.rows().filter(QStringLiteral("| Alpha"));
        QCOMPARE(alpha, typed == QLatin1String("alpha")
                            ? (QStringList{"Alpha news | http://alpha.example/ | Alpha",
                                           "Daily Alpha news | http://both.example/ | Alpha"})
                            : QStringList{"Daily Alpha news | http://both.example/ | Alpha"});
    }
}

void tst_FrmFind::choosingAnItemShowsItInItsCategory_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("title");
    QTest::newRow("Enter in the box: the first") << 0 << false << "Home"
                                                 << "The daily News";
    QTest::newRow("Enter on a row below") << 2 << false << "work"
                                          << "Team wiki";
    QTest::newRow("double-click") << 1 << true << "work"
                                  << "Daily news digest";
}

void tst_FrmFind::choosingAnItemShowsItInItsCategory() {
    QFETCH(int, row);
    QFETCH(bool, doubleClick);
    QFETCH(QString, category);
    QFETCH(QString, title);
    FindWorld w;
    QVERIFY(w.start());
    w.f.action(QStringLiteral("mnuPFind"))->trigger();
    QTest::keyClicks(w.box(), QStringLiteral("news daily"));
    for (int down = 0; down < row; ++down)
        QTest::keyClick(w.box(), Qt::Key_Down);
    if (doubleClick) {
        QVERIFY(QTest::qWaitForWindowExposed(w.window()));
        const QRect cell = w.list()->visualRect(w.list()->model()->index(row, 0));
        // A view takes a double-click only after the click that comes first.
        QTest::mouseClick(w.list()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w.list()->viewport(), Qt::LeftButton, {}, cell.center());
    } else {
        QTest::keyClick(w.box(), Qt::Key_Return);
    }
    QCOMPARE(w.f.grid()->caption(), QStringLiteral("Item List - ") + category);
    QVERIFY(w.f.grid()->currentRow() >= 0);
    QCOMPARE(w.f.grid()->cell(ColTitle, w.f.grid()->currentRow()), title);
}

void tst_FrmFind::ctrlEnterLoadsTheItemIntoTheDefaultBrowser() {
    FindWorld w;
    QVERIFY(w.start());
    w.f.action(QStringLiteral("mnuPFind"))->trigger();
    QTest::keyClicks(w.box(), QStringLiteral("wiki"));
    QTest::keyClick(w.box(), Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(w.startedWith(), QStringList{"http://wiki.example/news/daily"});
    // The item is not opened in the main window.
    QVERIFY(w.f.grid()->caption() != QStringLiteral("Item List - work"));
}

// Another program adds a category while the window is open: the list shows its items without a key pressed.
void tst_FrmFind::followsChangesToTheFiles() {
    FindWorld w;
    QVERIFY(w.start());
    w.f.action(QStringLiteral("mnuPFind"))->trigger();
    QTest::keyClicks(w.box(), QStringLiteral("zebra"));
    QCOMPARE(w.rows().size(), 1);
    w.f.env.writeCategory(QStringLiteral("Animals"), {line("Zebra crossing", "http://crossing.example/")});
    QTRY_COMPARE(w.rows(), (QStringList{"Zebra crossing | http://crossing.example/ | Animals",
                                        "Zebra | http://z.example/ | work"}));
}

QTEST_MAIN(tst_FrmFind)
#include "tst_frmfind.moc"
