// What merging a sync tool's conflict copy asks, and what it adds: the copy's items the category lacks, once each,
// in the copy's order, with their own dates.

#include "store/categoryfolder.h"
#include "store/conflictmerge.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_ConflictMerge : public QObject {
    Q_OBJECT

private slots:
    void question_data();
    void question();
    void addsWhatTheCategoryLacks();
};

void tst_ConflictMerge::question_data() {
    QTest::addColumn<int>("missing");
    QTest::addColumn<QString>("asked");
    const QString what = QStringLiteral("A file-sync tool left Work (conflicted copy).vtl, a copy of the Work category "
                                        "made on another machine.  ");
    QTest::newRow("nothing to add") << 0 << what + "It holds no item that Work lacks.  Do you wish to remove the copy?";
    QTest::newRow("one item") << 1
                              << what + "Do you wish to add the item of the copy that Work lacks to it, and then "
                                        "remove the copy?";
    QTest::newRow("several items") << 12
                                   << what + "Do you wish to add the 12 items of the copy that Work lacks to it, and "
                                             "then remove the copy?";
}

void tst_ConflictMerge::question() {
    QFETCH(int, missing);
    QFETCH(QString, asked);
    QCOMPARE(conflictmerge::question(QStringLiteral("Work"), QStringLiteral("Work (conflicted copy)"), missing), asked);
}

void tst_ConflictMerge::addsWhatTheCategoryLacks() {
    QTemporaryDir directory;
    const CategoryFolder folder(directory.path());
    const QString copy = QStringLiteral("Work.sync-conflict-20261214-033511-KFO3OP4");
    folder.appendLines(QStringLiteral("Work"),
                       {QStringLiteral("!Apple!,!u1!,!2020-01-01 00:00:00!,!2020-01-01 00:00:00!")});
    // Apple again with other dates is the same item; Banana comes twice and is added once.
    const QStringList copyLines = {QStringLiteral("!Apple!,!u1!,!2021-01-01 00:00:00!,!2021-01-01 00:00:00!"),
                                   QStringLiteral("!Banana!,!u2!,!2021-02-02 00:00:00!,!2021-02-02 00:00:00!,!b!"),
                                   QStringLiteral("!Banana!,!u2!,!2021-03-03 00:00:00!,!2021-03-03 00:00:00!"),
                                   QStringLiteral("!Apple!,!u3!,!2021-04-04 00:00:00!,!2021-04-04 00:00:00!")};
    folder.appendLines(copy, copyLines);
    QCOMPARE(conflictmerge::missingLines(folder, QStringLiteral("Work"), copy),
             QStringList({copyLines[1], copyLines[3]}));
    conflictmerge::merge(folder, QStringLiteral("Work"), copy);
    QCOMPARE(folder.readLines(QStringLiteral("Work")).mid(1), QStringList({copyLines[1], copyLines[3]}));
    QVERIFY(!QFile::exists(folder.filePath(copy)));
}

QTEST_GUILESS_MAIN(tst_ConflictMerge)
#include "tst_conflictmerge.moc"
