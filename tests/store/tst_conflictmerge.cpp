// Merging a category's sync conflict copies: machines changed one category apart through the program's store and met
// again through real Syncthing, which kept one version as the category and made conflict copies of the others (of the
// removal records likewise); the merge must end with the same items whichever version the tool kept.

#include "store/categoryfolder.h"
#include "store/categorystore.h"
#include "store/conflictmerge.h"
#include "store/itemline.h"
#include "store/removalrecord.h"
#include "support/textfile.h"
#include "syncfixture.h"
#include "windowchanges.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Drives the merge code through its public calls on files in temporary directories, in data-driven
// tests whose rows hold operations or file contents as text. The helpers turn a title into a
// stored line, run one worded operation on a folder and lay down raw file versions. The tests then
// build a ConflictMerge on a CategoryStore, read its outcome or question, and where they call
// apply, read the folder back. Separate tests cover the removal record the merge depends on: which
// operations write or withdraw its entries, how it is bounded, and how damaged lines in it are
// read.
const QString kWork = QStringLiteral("Work");
// Fixed, so that what apply and the bound do with it does not hang on the clock of the test
// machine. It lies about 35 minutes after the 03:00:00 stamps written into the hand-made records
// below.
const QDateTime kNow(QDate(2026, 12, 14), QTime(3, 35, 11));

QString line(const QString& title) {
    return QStringLiteral("!%1!,!http://%2.example/!,!2026-01-01 00:00:00!,!2026-01-01 00:00:00!,!!")
        .arg(title, title.toLower());
}

// Sorted, so that tests comparing with it check which items are there and how many times, not the
// order the merge left them in. Expected lists must be written in sorted order too.
QStringList titlesOf(const QStringList& lines) {
    QStringList titles;
    for (const QString& l : lines)
        if (!l.isEmpty())
            titles.append(itemline::parse(l)[ColTitle]);
    titles.sort();
    return titles;
}

// One change of the user's to the open category, as the window makes it.
void change(const CategoryFolder& folder, const QString& title, const QString& newTitle) {
    CategoryStore store(folder.directory());
    const auto outcome = windowchanges::change(store, kWork, title, newTitle);
    QVERIFY2(outcome, qPrintable("no item " + title));
    QCOMPARE(*outcome, CategoryStore::Outcome::Written);
}

// "del X", "edit X Y", "add X" (a new item), "paste X" (the item X put back from the clipboard), "move" (every item
// moved to another category).
void run(const CategoryFolder& folder, const QString& op) {
    const QStringList words = op.split(u' ');
    if (words[0] == QStringLiteral("del")) {
        change(folder, words[1], QString());
    } else if (words[0] == QStringLiteral("edit")) {
        change(folder, words[1], words[2]);
    } else if (words[0] == QStringLiteral("add")) {
        folder.appendLines(kWork, {line(words[1])});
    } else if (words[0] == QStringLiteral("paste")) {
        CategoryStore store(folder.directory());
        QCOMPARE(windowchanges::paste(store, kWork, line(words[1])), CategoryStore::Outcome::Written);
    } else if (words[0] == QStringLiteral("move")) {
        folder.moveLines(kWork, QStringLiteral("Other"));
    } else {
        QFAIL(qPrintable("unknown op " + op));
    }
}

// A file that can't be opened reads as empty, so a caller that must tell a missing file from an
// empty one has to ask separately, as merges() does.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A temporary data folder holding what Syncthing left in an outcome of a case (see syncfixture.h).
struct SyncedFolder {
    explicit SyncedFolder(const QString& outcome) : loaded(syncfixture::copyTo(outcome, directory.path())) {}
    QString copy(int i) const { return CategoryFolder(directory.path()).conflictCopiesOf(kWork).value(i); }
    QTemporaryDir directory;
    const bool loaded;
};
} // namespace

class tst_ConflictMerge : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void merges_data();
    void merges();
    void question_data();
    void question();
    void answeredNoChangesNothing();
    void records_data();
    void records();
    void editedTwiceNamesFormsInPlace();
    void boundKeepsTheNewest();
    void recordNeverPutsALineIn();
};

void tst_ConflictMerge::merges_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("expected");
    // What the question names as left out: lines that a version of the category still holds.
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("replaced");
    QTest::addColumn<int>("editedTwice");
    // Every machine started from Apple, Banana, Cherry; the fixture's ops list what each one did ("b:"
    // marks an op of machine b).
    QTest::newRow("added on either side")
        << "added-on-either-side" << QStringList{"Apple", "Banana", "Cherry", "Fig", "Grape"} << 0 << 0 << 0;
    QTest::newRow("deleted on one side") << "deleted-on-one-side" << QStringList{"Apple", "Cherry", "Fig"} << 1 << 0
                                         << 0;
    QTest::newRow("deleted on both sides") << "deleted-on-both-sides" << QStringList{"Apple"} << 2 << 0 << 0;
    QTest::newRow("same item deleted on both sides")
        << "same-item-deleted-on-both-sides" << QStringList{"Apple", "Cherry", "Fig"} << 0 << 0 << 0;
    QTest::newRow("edited on one side") << "edited-on-one-side" << QStringList{"Apple", "Blueberry", "Cherry", "Fig"}
                                        << 0 << 1 << 0;
    QTest::newRow("edited twice on one side")
        << "edited-twice-on-one-side" << QStringList{"Bilberry", "Cherry"} << 1 << 1 << 0;
    QTest::newRow("edited on both sides")
        << "edited-on-both-sides" << QStringList{"Apple", "Blueberry", "Boysenberry", "Cherry"} << 0 << 0 << 1;
    QTest::newRow("deleted on one side, edited on the other")
        << "deleted-on-one-side-edited-on-the-other" << QStringList{"Apple", "Blueberry", "Cherry"} << 0 << 0 << 0;
    QTest::newRow("cut and pasted back") << "cut-and-pasted-back" << QStringList{"Apple", "Banana", "Cherry", "Fig"}
                                         << 0 << 0 << 0;
    QTest::newRow("moved out on one side") << "moved-out-on-one-side" << QStringList{"Fig"} << 3 << 0 << 0;
    QTest::newRow("several copies at once")
        << "several-copies-at-once" << QStringList{"Banana", "Cranberry", "Fig", "Grape"} << 1 << 1 << 0;
    QTest::newRow("three records merged as a set") << "three-records" << QStringList{"Fig"} << 3 << 0 << 0;
    QTest::newRow("edited on three sides")
        << "edited-on-three-sides" << QStringList{"Acerola", "Apricot", "Avocado", "Banana", "Cherry"} << 0 << 0 << 1;
}

void tst_ConflictMerge::merges() {
    QFETCH(QString, fixture);
    QFETCH(QStringList, expected);
    QFETCH(int, deleted);
    QFETCH(int, replaced);
    QFETCH(int, editedTwice);
    // Whichever version Syncthing kept as the category (the one changed last), the others became its conflict copies;
    // so did the versions of the record.
    const QStringList outcomes = syncfixture::outcomes(fixture);
    QVERIFY(outcomes.size() >= 2);
    for (const QString& kept : outcomes) {
        const SyncedFolder synced(fixture + u'/' + kept);
        QVERIFY(synced.loaded);
        const CategoryFolder folder(synced.directory.path());
        CategoryStore store(folder.directory());
        ConflictMerge merge(store, kWork);
        QVERIFY2(!merge.copies().isEmpty(), qPrintable(kept));
        QCOMPARE(merge.outcome().deleted.size(), deleted);
        QCOMPARE(merge.outcome().replaced.size(), replaced);
        QCOMPARE(merge.outcome().editedTwice.size(), editedTwice);
        merge.apply(kNow);
        QCOMPARE(titlesOf(folder.readLines(kWork)), expected);
        // Nothing is left to merge: every copy is gone, of the category and of its record.
        const QStringList left = QDir(folder.directory()).entryList(QDir::Files);
        QCOMPARE(left.filter(QStringLiteral("sync-conflict")), QStringList());
        QCOMPARE(ConflictMerge(store, kWork).outcome().changed, false);
    }
}

void tst_ConflictMerge::question_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("asked");
    const QString one = QStringLiteral("A file-sync tool left %1.vtl, a copy of the Work category made on another "
                                       "machine.  ");
    // Banana deleted on one machine and edited into Blueberry on the other, the edit kept.
    QTest::newRow("nothing to add") << "deleted-on-one-side-edited-on-the-other/kept-b"
                                    << one + "It holds no item that Work lacks, and Work holds nothing that was "
                                             "deleted.  Do you wish to remove the copy?";
    QTest::newRow("one item") << "added-on-either-side/kept-a"
                              << one + "Merging it adds the item that Work lacks ('Grape').  Do you wish to merge the "
                                       "copy into Work and remove it?";
    QTest::newRow("added and left out")
        << "added-and-left-out/kept-a"
        << one + "Merging it adds the item that Work lacks ('Fig'), and leaves out 2 items that were deleted "
                 "('Apple', 'Cherry') and 1 earlier form of an edited item ('Banana').  Do you wish to merge the copy "
                 "into Work and remove it?";
    QTest::newRow("many items, edited twice")
        << "many-added-edited-on-both-sides/kept-a"
        << one + "Merging it adds the 13 items that Work lacks ('Boysenberry', 'Item01', 'Item02', 'Item03', "
                 "'Item04', 'Item05', 'Item06', 'Item07', 'Item08', 'Item09' and 3 more).  'Banana' was edited on "
                 "more than one machine: every form is kept ('Blueberry', 'Boysenberry'); delete those you do not "
                 "want.  Do you wish to merge the copy into Work and remove it?";
}

void tst_ConflictMerge::question() {
    QFETCH(QString, fixture);
    QFETCH(QString, asked);
    const SyncedFolder synced(fixture);
    QVERIFY(synced.loaded);
    CategoryStore store(synced.directory.path());
    QCOMPARE(ConflictMerge(store, kWork).question(), asked.arg(synced.copy(0)));
}

void tst_ConflictMerge::answeredNoChangesNothing() {
    // Two copies are asked about in one question, and a copy of the record; reading them for it writes nothing.
    const SyncedFolder synced(QStringLiteral("several-copies-at-once/kept-a"));
    QVERIFY(synced.loaded);
    const QTemporaryDir& directory = synced.directory;
    QVERIFY(QFile::exists(directory.filePath("Work.removed")));
    QCOMPARE(RemovalRecord(CategoryFolder(directory.path()), kWork).conflictCopies().size(), 1);
    const auto snapshot = [&] {
        QStringList files;
        for (const QString& file : QDir(directory.path()).entryList(QDir::Files, QDir::Name))
            files.append(file + u'=' + contentOf(directory.filePath(file)).toHex());
        return files;
    };
    const QStringList before = snapshot();
    CategoryStore store(directory.path());
    const ConflictMerge merge(store, kWork);
    QVERIFY2(merge.question().startsWith("A file-sync tool left 2 copies of the Work category made on other machines.  "
                                         "Merging them adds the 2 items that Work lacks ('Cranberry', 'Grape'), and "
                                         "leaves out 1 item that was deleted ('Apple')"),
             qPrintable(merge.question()));
    QCOMPARE(snapshot(), before);
}

void tst_ConflictMerge::records_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("ops");
    // What the record holds afterwards: "X" deleted, "X>Y" replaced by Y.
    QTest::addColumn<QStringList>("recorded");
    // Whether the category has a record file afterwards.
    QTest::addColumn<bool>("file");
    QTest::newRow("delete") << QStringList{"Apple", "Banana"} << QStringList{"del Apple"} << QStringList{"Apple"}
                            << true;
    QTest::newRow("edit") << QStringList{"Apple"} << QStringList{"edit Apple Apricot"} << QStringList{"Apple>Apricot"}
                          << true;
    // The old and new lines are equal here. An entry for it would name a line the category still
    // holds, so none is made and no file appears.
    QTest::newRow("edit that changes nothing")
        << QStringList{"Apple"} << QStringList{"edit Apple Apple"} << QStringList() << false;
    // The entry would name a line by its text, and an identical one is still in the category;
    // recording the deletion would make a later merge drop the survivor as well.
    QTest::newRow("one of two alike deleted")
        << QStringList{"Apple", "Apple"} << QStringList{"del Apple"} << QStringList() << false;
    QTest::newRow("cut, then pasted back")
        << QStringList{"Apple", "Banana"} << QStringList{"del Apple", "del Banana", "paste Apple"}
        << QStringList{"Banana"} << true;
    // Withdrawing the last entry leaves the record file in place, holding no entries, so the file
    // is expected though the list is empty.
    QTest::newRow("deleted, then added again")
        << QStringList{"Apple"} << QStringList{"del Apple", "add Apple"} << QStringList() << true;
    // The second edit brings Apple back, which withdraws "Apple>Apricot"; only the step from
    // Apricot to Apple is left.
    QTest::newRow("edited back") << QStringList{"Apple"} << QStringList{"edit Apple Apricot", "edit Apricot Apple"}
                                 << QStringList{"Apricot>Apple"} << true;
    QTest::newRow("moved to another category")
        << QStringList{"Apple", "Banana"} << QStringList{"move"} << QStringList{"Apple", "Banana"} << true;
    QTest::newRow("nothing removed") << QStringList{"Apple"} << QStringList{"add Fig", "paste Grape"} << QStringList()
                                     << false;
}

void tst_ConflictMerge::records() {
    QFETCH(QStringList, items);
    QFETCH(QStringList, ops);
    QFETCH(QStringList, recorded);
    QFETCH(bool, file);
    QTemporaryDir directory;
    const CategoryFolder folder(directory.path());
    QStringList lines;
    for (const QString& item : items)
        lines.append(line(item));
    folder.appendLines(kWork, lines);
    for (const QString& op : ops)
        run(folder, op);
    // Turns entries into the short notation of the rows; an empty replacement marks a deletion.
    // The list isn't sorted, so the order of the entries is checked too.
    QStringList held;
    for (const RemovalRecord::Entry& entry : RemovalRecord(folder, kWork).entries())
        held.append(itemline::parse(entry.removed)[ColTitle] +
                    (entry.replacement.isEmpty() ? QString() : u'>' + itemline::parse(entry.replacement)[ColTitle]));
    QCOMPARE(held, recorded);
    // The record is never a category, and a move's target keeps none of the source's entries.
    QCOMPARE(QFile::exists(directory.filePath("Work.removed")), file);
    QCOMPARE(folder.names().filter(QStringLiteral("removed")), QStringList());
    QVERIFY(RemovalRecord(folder, QStringLiteral("Other")).entries().isEmpty());
}

void tst_ConflictMerge::editedTwiceNamesFormsInPlace() {
    // Which machine's record the sync tool keeps is chance, and with it the order of the record's entries; the forms
    // of an item edited on two machines are named as they stand in the merged category, whatever that order.
    const QString stamp = itemline::dateStamp(kNow);
    const RemovalRecord::Entry here{line("Banana"), line("Blueberry"), stamp};
    const RemovalRecord::Entry there{line("Banana"), line("Boysenberry"), stamp};
    for (const auto& entries : {QList{here, there}, QList{there, here}}) {
        const ConflictMerge::Outcome outcome =
            ConflictMerge::merged({line("Apple"), line("Blueberry")}, {{line("Apple"), line("Boysenberry")}}, entries);
        QCOMPARE(outcome.editedTwice.size(), 1);
        QCOMPARE(outcome.editedTwice.first().forms, QStringList({line("Blueberry"), line("Boysenberry")}));
    }
}

void tst_ConflictMerge::boundKeepsTheNewest() {
    QList<RemovalRecord::Entry> entries;
    const QDateTime old = kNow.addDays(-RemovalRecord::keepDays - 1);
    // Older than keepDays allows, and with the oldest stamp in the list, so it must not take a
    // place from a newer entry.
    entries.append({line("Old"), QString(), itemline::dateStamp(old)});
    // Titles are numbers and stamps rise by one second with each, so a higher number is a newer
    // entry. Five more than the limit means that 0 to 4 have to go, leaving 5 up to maxEntries +
    // 4.
    for (qsizetype i = 0; i < RemovalRecord::maxEntries + 5; ++i)
        entries.append({line(QString::number(i)), QString(), itemline::dateStamp(kNow.addSecs(-100000 + i))});
    const QList<RemovalRecord::Entry> kept = RemovalRecord::bounded(RemovalRecord::unite(entries), kNow);
    QCOMPARE(kept.size(), RemovalRecord::maxEntries);
    QCOMPARE(kept.first().removed, line("5"));
    QCOMPARE(kept.last().removed, line(QString::number(RemovalRecord::maxEntries + 4)));
}

void tst_ConflictMerge::recordNeverPutsALineIn() {
    // A record edited by hand, cut short or written by a later version: only its own entries count, and a merge takes
    // lines from the category and its copies alone, never from the record. Banana was deleted on one machine and
    // Cherry on the other; the record kept beside Work is then edited by hand.
    const SyncedFolder synced(QStringLiteral("deleted-on-both-sides/kept-a"));
    QVERIFY(synced.loaded);
    const QTemporaryDir& directory = synced.directory;
    const CategoryFolder folder(directory.path());
    QCOMPARE(RemovalRecord(folder, kWork).conflictCopies().size(), 1);
    const QString odd = QStringLiteral("!- 2026-12-14 03:00:00 !,!http://x.example/?a=1+2!,!2026-01-01 00:00:00!,!"
                                       "2026-01-01 00:00:00!,!+ tab\there!");
    folder.appendLines(kWork, {odd});
    textfile::replaceAtomically(directory.filePath("Work.removed"),
                                {"# a comment", "+ " + line("Evil"), "- 2026-12-14 03:00 " + line("Apple"),
                                 "- 2026-12-14 03:00:00 " + odd, "+ " + line("Evil2"), "- 2026-12-14 03:00:00",
                                 "x 2026-12-14 03:00:00 " + line("Banana")});
    // The odd entry, and Cherry's from the other machine's record.
    const QList<RemovalRecord::Entry> entries = RemovalRecord(folder, kWork).entries();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(titlesOf({entries.at(0).removed, entries.at(1).removed}),
             QStringList({"- 2026-12-14 03:00:00 ", "Cherry"}));
    const RemovalRecord::Entry oddEntry = entries.at(0).removed == odd ? entries.at(0) : entries.at(1);
    QCOMPARE(oddEntry.replacement, line("Evil2"));
    CategoryStore store(folder.directory());
    ConflictMerge merge(store, kWork);
    merge.apply(kNow);
    QCOMPARE(titlesOf(folder.readLines(kWork)), QStringList({"Apple", "Banana"}));
    // Written back in its own form, the odd line reads as it was; the copy's entry is in the record now.
    QCOMPARE(RemovalRecord(folder, kWork).entries(), entries);
}

// Runs the tests under a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(tst_ConflictMerge)
#include "tst_conflictmerge.moc"
