// Finding items in every category by the words typed: what matches, in what order, and that the answers follow
// every change to the category files, this program's own and another program's.

#include "store/categorystore.h"
#include "store/itemsearch.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
QString line(const QString& title, const QString& url, const QString& description = QString()) {
    return QStringLiteral("!%1!,!%2!,!2020-01-02 03:04:05!,!2020-01-02 03:04:05!,!%3!").arg(title, url, description);
}

// A folder of categories written as another program would, with a search over it.
struct Store {
    QTemporaryDir directory;
    CategoryFolder folder{directory.path()};
    CategoryStore categories{directory.path()};
    DuplicateIndex& index = categories.index();
    ItemSearch search{categories};

    void write(const QString& category, const QStringList& lines) const {
        QFile file(folder.filePath(category));
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (const QString& text : lines)
            file.write(text.toUtf8() + "\r\n");
    }

    // Each hit as "category: title".
    QStringList found(const QString& text) {
        QStringList found;
        for (const ItemSearch::Hit& hit : search.find(text))
            found.append(search.category(hit) + QStringLiteral(": ") + search.row(hit)[ColTitle]);
        return found;
    }

    void writeNews() const {
        write(QStringLiteral("work"),
              {line("Daily news digest", "http://digest.example/"), line("Team wiki", "http://wiki.example/news/daily"),
               line("Standup notes", "http://notes.example/", "daily, with news of the week"),
               line("News archive", "http://archive.example/")});
        write(QStringLiteral("Home"), {line("The daily News", "http://paper.example/"),
                                       line("Recipes", "http://food.example/", "Éclairs à la maison"),
                                       line("Café guide", "http://cafe.example/daily")});
    }
};
} // namespace

class tst_ItemSearch : public QObject {
    Q_OBJECT
private slots:
    void findsEveryWordBestFirst_data();
    void findsEveryWordBestFirst();
    void narrowingAsTheUserTypesGivesWhatAFreshSearchGives();
    void followsChangesToTheFiles();
    void findsThisProgramsOwnNewItems();
};

void tst_ItemSearch::findsEveryWordBestFirst_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // Title before URL before description; within each, categories in listing order and titles sorted.
    QTest::newRow("two words in any field")
        << "news daily"
        << QStringList{"Home: The daily News", "work: Daily news digest", "work: Team wiki", "work: Standup notes"};
    QTest::newRow("word order and blanks do not count")
        << "  DAILY   news "
        << QStringList{"Home: The daily News", "work: Daily news digest", "work: Team wiki", "work: Standup notes"};
    QTest::newRow("part of a word") << "arch" << QStringList{"work: News archive"};
    QTest::newRow("accents ignored both ways") << "eclair" << QStringList{"Home: Recipes"};
    QTest::newRow("accented word typed") << "CAFÉ" << QStringList{"Home: Café guide"};
    QTest::newRow("one word missing") << "news weekly" << QStringList{};
    QTest::newRow("nothing typed") << "   " << QStringList{};
}

void tst_ItemSearch::findsEveryWordBestFirst() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    Store store;
    store.writeNews();
    QCOMPARE(store.found(text), expected);
}

// Each letter typed narrows the last answer where it was small; the answers are those of a search afresh.
void tst_ItemSearch::narrowingAsTheUserTypesGivesWhatAFreshSearchGives() {
    // Items holding none of the letters typed, so that the answers are few among many.
    QStringList others;
    for (int i = 0; i < 40; ++i)
        others.append(line(QStringLiteral("Qq %1").arg(i), QStringLiteral("q:%1").arg(i)));
    Store typing;
    typing.writeNews();
    typing.write(QStringLiteral("Others"), others);
    const QString typed = QStringLiteral("new dail");
    for (qsizetype length = 1; length <= typed.size(); ++length) {
        Store fresh;
        fresh.writeNews();
        fresh.write(QStringLiteral("Others"), others);
        QCOMPARE(typing.found(typed.left(length)), fresh.found(typed.left(length)));
    }
    // A word taken back widens the answer again.
    QCOMPARE(typing.found(QStringLiteral("news")).size(), 5);
}

void tst_ItemSearch::followsChangesToTheFiles() {
    Store store;
    store.writeNews();
    QCOMPARE(store.found("news").size(), 5);

    // Another program adds a line, empties a category, and makes a new one.
    store.write(QStringLiteral("work"), {line("Fresh news", "http://fresh.example/")});
    QVERIFY(store.search.changed());
    QCOMPARE(store.found("news"), (QStringList{"Home: The daily News", "work: Fresh news"}));
    store.write(QStringLiteral("Archive"), {line("Old news", "http://old.example/")});
    QCOMPARE(store.found("news e"), (QStringList{"Archive: Old news", "Home: The daily News", "work: Fresh news"}));
    QVERIFY(QFile::remove(store.folder.filePath(QStringLiteral("Home"))));
    QCOMPARE(store.found("news"), (QStringList{"Archive: Old news", "work: Fresh news"}));
}

void tst_ItemSearch::findsThisProgramsOwnNewItems() {
    Store store;
    store.writeNews();
    QCOMPARE(store.found("gadget"), QStringList{});
    store.index.append(QStringLiteral("Home"), line("Gadget reviews", "http://gadget.example/"));
    QCOMPARE(store.found("gadget"), QStringList{"Home: Gadget reviews"});
    // Held lines, as an import appends them, count as well.
    store.index.beginHeldAppends();
    store.index.append(QStringLiteral("Home"), line("Gadget shop", "http://shop.example/"));
    QCOMPARE(store.found("gadget"), (QStringList{"Home: Gadget reviews", "Home: Gadget shop"}));
    store.index.endHeldAppends();
}

QTEST_MAIN(tst_ItemSearch)
#include "tst_itemsearch.moc"
