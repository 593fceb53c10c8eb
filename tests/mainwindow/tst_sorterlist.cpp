// The sorter list orders rows in one sort exactly as sorting their lines first, then the rows by the option's
// key, did: ties, letter case, texts beyond ASCII and lines cut short included.

#include "mainwindow/sorterlist.h"
#include "store/itemline.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <numeric>

namespace {
using Order = std::array<int, ColumnCount>;
const Order kTitle = {ColTitle, ColURL, ColDateEntered, ColDateModified, ColDescription};
const Order kURL = {ColURL, ColTitle, ColDateEntered, ColDateModified, ColDescription};
const Order kDateMod = {ColDateModified, ColTitle, ColURL, ColDateEntered, ColDescription};

// The two sorts one after the other, each stable and by upper-cased whole keys.
QList<int> twoSorts(const QStringList& lines, const Order& order) {
    QList<int> byLine(lines.size());
    std::iota(byLine.begin(), byLine.end(), 0);
    std::stable_sort(byLine.begin(), byLine.end(),
                     [&](int a, int b) { return SorterList::sortKey(lines[a]) < SorterList::sortKey(lines[b]); });
    QList<QString> keys;
    for (const QString& line : lines)
        keys.append(SorterList::sortKey(itemline::join(itemline::parse(line), order)));
    std::stable_sort(byLine.begin(), byLine.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    return byLine;
}

// A small vocabulary makes rows that tie on their keys and differ only in letter case or in their line's form.
QString randomLine(QRandomGenerator& random, int vocabulary, bool fiveFields) {
    // Beyond ASCII: Latin-1 letters that upper-case within Latin-1 and two that do not, a character beyond the
    // first plane, and long shared beginnings that differ in letter case only at their end.
    static const QStringList texts = {"a",
                                      "A",
                                      "apple",
                                      "Apple",
                                      "b",
                                      "straße",
                                      "STRASSE",
                                      "éclair",
                                      "Éclair",
                                      "é",
                                      "ﬁne",
                                      "",
                                      "a,b",
                                      "2020-01-02 03:04:05",
                                      "zebra",
                                      "ÿ",
                                      "µ",
                                      "😀 smile",
                                      "Éclairs à la maison number 7",
                                      "éclairs à la maison number 7",
                                      "Éclairs à la maison number 12",
                                      "Notes on gardening, with a comma and more than one head",
                                      "notes on gardening, with a comma and more than one heaD"};
    auto pick = [&] { return texts.at(random.bounded(std::min(vocabulary, int(texts.size())))); };
    QString line = u'!' + pick() + "!,!" + pick() + "!,!" + pick() + "!,!" + pick();
    switch (fiveFields ? 1 : random.bounded(3)) {
    case 0:
        return line + u'!';
    case 1:
        return line + "!,!" + pick() + u'!';
    default:
        return line + "!,!" + pick();
    }
}
} // namespace

class TestSorterList : public QObject {
    Q_OBJECT

private slots:
    void oneSortAsTwo_data();
    void oneSortAsTwo();
};

void TestSorterList::oneSortAsTwo_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("fiveFields");
    for (quint32 seed = 1; seed <= 20; ++seed)
        for (int option = 0; option < 3; ++option)
            for (const bool fiveFields : {false, true})
                QTest::addRow("seed %u option %d%s", seed, option, fiveFields ? ", every line in five fields" : "")
                    << seed << option << fiveFields;
}

void TestSorterList::oneSortAsTwo() {
    QFETCH(quint32, seed);
    QFETCH(int, option);
    QFETCH(bool, fiveFields);
    const Order& order = option == 0 ? kTitle : option == 1 ? kURL : kDateMod;
    QRandomGenerator random(seed);
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines.append(randomLine(random, seed % 2 ? 4 : 100, fiveFields));
    const QList<int> expected = twoSorts(lines, order);
    // As the load reads them: each row keeps its line, which breaks ties.
    QList<ItemRow> rows;
    for (const QString& line : std::as_const(lines))
        rows.append(itemline::parse(line));
    SorterList sorter;
    sorter.sort(rows, &order, true);
    // Rows of equal cells may trade places unseen; what the grid shows must be the same.
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(rows[sorter.itemData(i)], rows[expected[i]]);
    // Put in that order in place, every row once.
    QList<ItemRow> arranged = rows;
    sorter.arrange(arranged);
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(arranged[i], rows[sorter.itemData(i)]);
}

QTEST_GUILESS_MAIN(TestSorterList)
#include "tst_sorterlist.moc"
