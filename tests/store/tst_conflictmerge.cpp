// Merging a category's sync conflict copies: machines change one category apart (through the window's write path),
// their files are laid down as a sync tool leaves them (one version as the category, the others as conflict copies,
// the removal records likewise), and the merge must end with the same items whichever version the tool kept.

#include "shownlines.h"
#include "store/categoryfolder.h"
#include "store/categorystore.h"
#include "store/conflictmerge.h"
#include "store/itemline.h"
#include "store/removalrecord.h"
#include "support/textfile.h"
#include "syncconflictnames.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kWork = QStringLiteral("Work");
const QDateTime kNow(QDate(2026, 12, 14), QTime(3, 35, 11));

QString line(const QString& title) {
    return QStringLiteral("!%1!,!http://%2.example/!,!2026-01-01 00:00:00!,!2026-01-01 00:00:00!,!!")
        .arg(title, title.toLower());
}

QStringList titlesOf(const QStringList& lines) {
    QStringList titles;
    for (const QString& l : lines)
        if (!l.isEmpty())
            titles.append(itemline::parse(l)[ColTitle]);
    titles.sort();
    return titles;
}

// One change of the user's to the open category, as the window makes it: through the follower, with the window's
// lines changed the same way.
void change(const CategoryFolder& folder, const QString& title, const QString& newTitle, bool remove) {
    CategoryStore store(folder.directory());
    QStringList lines = shownLines(store.open(kWork));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ItemRow row = itemline::parse(lines.at(i));
        if (row[ColTitle] != title)
            continue;
        const QString old = itemline::format(row);
        QString added;
        if (remove) {
            lines.removeAt(i);
        } else {
            row.setCell(ColTitle, newTitle);
            added = lines[i] = itemline::format(row);
        }
        QCOMPARE(store.rewrite(lines, old, added), CategoryStore::Outcome::Written);
        return;
    }
    QFAIL(qPrintable("no item " + title));
}

// "del X", "edit X Y", "add X" (a new item), "paste X" (the item X put back from the clipboard), "move" (every item
// moved to another category).
void run(const CategoryFolder& folder, const QString& op) {
    const QStringList words = op.split(u' ');
    if (words[0] == QStringLiteral("del")) {
        change(folder, words[1], QString(), true);
    } else if (words[0] == QStringLiteral("edit")) {
        change(folder, words[1], words[2], false);
    } else if (words[0] == QStringLiteral("add")) {
        folder.appendLines(kWork, {line(words[1])});
    } else if (words[0] == QStringLiteral("paste")) {
        CategoryStore store(folder.directory());
        QStringList lines = shownLines(store.open(kWork));
        lines.append(line(words[1]));
        QCOMPARE(store.rewrite(lines, QString(), line(words[1])), CategoryStore::Outcome::Written);
    } else if (words[0] == QStringLiteral("move")) {
        folder.moveLines(kWork, QStringLiteral("Other"));
    } else {
        QFAIL(qPrintable("unknown op " + op));
    }
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The name a real sync tool gave a copy, one for each side.
QString copyName(int side) {
    return syncconflictnames::categoryCopies().value(side);
}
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
    void boundKeepsTheNewest();
    void recordNeverPutsALineIn();
};

void tst_ConflictMerge::merges_data() {
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QStringList>("expected");
    // What the question names as left out: lines that a version of the category still holds.
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("replaced");
    QTest::addColumn<int>("editedTwice");
    // Every side starts from Apple, Banana, Cherry; "b:" marks an op of side b.
    QTest::newRow("added on either side") << QStringList{"a:add Fig", "b:add Grape"}
                                          << QStringList{"Apple", "Banana", "Cherry", "Fig", "Grape"} << 0 << 0 << 0;
    QTest::newRow("deleted on one side") << QStringList{"a:del Banana", "b:add Fig"}
                                         << QStringList{"Apple", "Cherry", "Fig"} << 1 << 0 << 0;
    QTest::newRow("deleted on both sides")
        << QStringList{"a:del Banana", "b:del Cherry"} << QStringList{"Apple"} << 2 << 0 << 0;
    QTest::newRow("same item deleted on both sides") << QStringList{"a:del Banana", "b:del Banana", "b:add Fig"}
                                                     << QStringList{"Apple", "Cherry", "Fig"} << 0 << 0 << 0;
    QTest::newRow("edited on one side") << QStringList{"a:edit Banana Blueberry", "b:add Fig"}
                                        << QStringList{"Apple", "Blueberry", "Cherry", "Fig"} << 0 << 1 << 0;
    QTest::newRow("edited twice on one side")
        << QStringList{"a:edit Banana Blueberry", "a:edit Blueberry Bilberry", "b:del Apple"}
        << QStringList{"Bilberry", "Cherry"} << 1 << 1 << 0;
    QTest::newRow("edited on both sides") << QStringList{"a:edit Banana Blueberry", "b:edit Banana Boysenberry"}
                                          << QStringList{"Apple", "Blueberry", "Boysenberry", "Cherry"} << 0 << 0 << 1;
    QTest::newRow("deleted on one side, edited on the other")
        << QStringList{"a:del Banana", "b:edit Banana Blueberry"} << QStringList{"Apple", "Blueberry", "Cherry"} << 0
        << 0 << 0;
    QTest::newRow("cut and pasted back") << QStringList{"a:del Banana", "a:paste Banana", "b:add Fig"}
                                         << QStringList{"Apple", "Banana", "Cherry", "Fig"} << 0 << 0 << 0;
    QTest::newRow("moved out on one side") << QStringList{"a:move", "b:add Fig"} << QStringList{"Fig"} << 3 << 0 << 0;
    QTest::newRow("several copies at once")
        << QStringList{"a:add Fig", "b:del Apple", "c:edit Cherry Cranberry", "c:add Grape"}
        << QStringList{"Banana", "Cranberry", "Fig", "Grape"} << 1 << 1 << 0;
    QTest::newRow("three records merged as a set")
        << QStringList{"a:del Apple", "b:del Banana", "c:del Cherry", "c:add Fig"} << QStringList{"Fig"} << 3 << 0 << 0;
    QTest::newRow("edited on three sides")
        << QStringList{"a:edit Apple Apricot", "b:edit Apple Avocado", "c:edit Apple Acerola"}
        << QStringList{"Acerola", "Apricot", "Avocado", "Banana", "Cherry"} << 0 << 0 << 1;
}

void tst_ConflictMerge::merges() {
    QFETCH(QStringList, ops);
    QFETCH(QStringList, expected);
    QFETCH(int, deleted);
    QFETCH(int, replaced);
    QFETCH(int, editedTwice);
    QTemporaryDir root;
    QStringList sides;
    for (const QString& op : ops)
        if (!sides.contains(op.left(1)))
            sides.append(op.left(1));
    for (const QString& side : sides) {
        QDir(root.path()).mkdir(side);
        const CategoryFolder folder(root.filePath(side));
        folder.appendLines(kWork, {line("Apple"), line("Banana"), line("Cherry")});
    }
    for (const QString& op : ops)
        run(CategoryFolder(root.filePath(op.left(1))), op.mid(2));

    // Whichever version the sync tool keeps as the category, the others become its conflict copies; so do the
    // versions of the record.
    for (int kept = 0; kept < sides.size(); ++kept) {
        const QString merged = QStringLiteral("merged-%1").arg(kept);
        QDir(root.path()).mkdir(merged);
        const CategoryFolder folder(root.filePath(merged));
        for (const QString& extension : {QStringLiteral(".vtl"), RemovalRecord::extension}) {
            QList<QByteArray> versions;
            for (int i = 0; i < sides.size(); ++i) {
                const int side = (kept + i) % sides.size();
                const QString path = root.filePath(sides[side] + "/Work" + extension);
                const QByteArray bytes = contentOf(path);
                if (!QFile::exists(path) || versions.contains(bytes))
                    continue;
                put(folder.directory() + u'/' + (versions.isEmpty() ? kWork : copyName(side)) + extension, bytes);
                versions.append(bytes);
            }
        }
        CategoryStore store(folder.directory());
        ConflictMerge merge(store, kWork);
        QVERIFY(!merge.copies().isEmpty());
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
    QTest::addColumn<QStringList>("category");
    QTest::addColumn<QStringList>("copies");
    QTest::addColumn<QStringList>("record");
    QTest::addColumn<QString>("asked");
    const QString one = QStringLiteral("A file-sync tool left %1.vtl, a copy of the Work category made on another "
                                       "machine.  ")
                            .arg(copyName(1));
    QTest::newRow("nothing to add") << QStringList{line("Apple")} << QStringList{line("Apple")} << QStringList()
                                    << one + "It holds no item that Work lacks, and Work holds nothing that was "
                                             "deleted.  Do you wish to remove the copy?";
    QTest::newRow("one item") << QStringList{line("Apple")} << QStringList{line("Apple"), line("Fig")} << QStringList()
                              << one + "Merging it adds the item that Work lacks ('Fig').  Do you wish to merge the "
                                       "copy into Work and remove it?";
    QTest::newRow("added and left out")
        << QStringList{line("Apple"), line("Blueberry")} << QStringList{line("Banana"), line("Cherry"), line("Fig")}
        << QStringList{"- 2026-12-14 03:00:00 " + line("Apple"), "- 2026-12-14 03:00:00 " + line("Banana"),
                       "+ " + line("Blueberry"), "- 2026-12-14 03:00:00 " + line("Cherry")}
        << one + "Merging it adds the item that Work lacks ('Fig'), and leaves out 2 items that were deleted "
                 "('Apple', 'Cherry') and 1 earlier form of an edited item ('Banana').  Do you wish to merge the copy "
                 "into Work and remove it?";
    QStringList many;
    for (int i = 1; i <= 12; ++i)
        many.append(line(QStringLiteral("Item%1").arg(i, 2, 10, QChar(u'0'))));
    QTest::newRow("many items, edited twice")
        << QStringList{line("Blueberry")} << QStringList{line("Boysenberry")} + many
        << QStringList{"- 2026-12-14 03:00:00 " + line("Banana"), "+ " + line("Blueberry"),
                       "- 2026-12-14 03:00:01 " + line("Banana"), "+ " + line("Boysenberry")}
        << one + "Merging it adds the 13 items that Work lacks ('Boysenberry', 'Item01', 'Item02', 'Item03', "
                 "'Item04', 'Item05', 'Item06', 'Item07', 'Item08', 'Item09' and 3 more).  'Banana' was edited on "
                 "more than one machine: every form is kept ('Blueberry', 'Boysenberry'); delete those you do not "
                 "want.  Do you wish to merge the copy into Work and remove it?";
}

void tst_ConflictMerge::question() {
    QFETCH(QStringList, category);
    QFETCH(QStringList, copies);
    QFETCH(QStringList, record);
    QFETCH(QString, asked);
    QTemporaryDir directory;
    const CategoryFolder folder(directory.path());
    textfile::replaceAtomically(folder.filePath(kWork), category);
    textfile::replaceAtomically(folder.filePath(copyName(1)), copies);
    if (!record.isEmpty())
        textfile::replaceAtomically(directory.filePath("Work.removed"), record);
    CategoryStore store(folder.directory());
    QCOMPARE(ConflictMerge(store, kWork).question(), asked);
}

void tst_ConflictMerge::answeredNoChangesNothing() {
    // Two copies are asked about in one question; reading them for it writes nothing.
    QTemporaryDir directory;
    const CategoryFolder folder(directory.path());
    textfile::replaceAtomically(folder.filePath(kWork), {line("Apple")});
    textfile::replaceAtomically(folder.filePath(copyName(1)), {line("Banana")});
    textfile::replaceAtomically(folder.filePath(copyName(2)), {line("Cherry")});
    textfile::replaceAtomically(directory.filePath("Work.removed"), {"- 2026-12-14 03:00:00 " + line("Apple")});
    textfile::replaceAtomically(directory.filePath(copyName(1) + ".removed"), {"- 2026-12-14 03:00:00 " + line("Fig")});
    const auto snapshot = [&] {
        QStringList files;
        for (const QString& file : QDir(directory.path()).entryList(QDir::Files, QDir::Name))
            files.append(file + u'=' + contentOf(directory.filePath(file)).toHex());
        return files;
    };
    const QStringList before = snapshot();
    CategoryStore store(folder.directory());
    const ConflictMerge merge(store, kWork);
    QVERIFY(merge.question().startsWith("A file-sync tool left 2 copies of the Work category made on other machines.  "
                                        "Merging them adds the 2 items that Work lacks ('Banana', 'Cherry'), and "
                                        "leaves out 1 item that was deleted ('Apple')."));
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
    QTest::newRow("edit that changes nothing")
        << QStringList{"Apple"} << QStringList{"edit Apple Apple"} << QStringList() << false;
    QTest::newRow("one of two alike deleted")
        << QStringList{"Apple", "Apple"} << QStringList{"del Apple"} << QStringList() << false;
    QTest::newRow("cut, then pasted back")
        << QStringList{"Apple", "Banana"} << QStringList{"del Apple", "del Banana", "paste Apple"}
        << QStringList{"Banana"} << true;
    QTest::newRow("deleted, then added again")
        << QStringList{"Apple"} << QStringList{"del Apple", "add Apple"} << QStringList() << true;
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

void tst_ConflictMerge::boundKeepsTheNewest() {
    QList<RemovalRecord::Entry> entries;
    const QDateTime old = kNow.addDays(-RemovalRecord::keepDays - 1);
    entries.append({line("Old"), QString(), itemline::dateStamp(old)});
    for (qsizetype i = 0; i < RemovalRecord::maxEntries + 5; ++i)
        entries.append({line(QString::number(i)), QString(), itemline::dateStamp(kNow.addSecs(-100000 + i))});
    const QList<RemovalRecord::Entry> kept = RemovalRecord::bounded(RemovalRecord::unite(entries), kNow);
    QCOMPARE(kept.size(), RemovalRecord::maxEntries);
    QCOMPARE(kept.first().removed, line("5"));
    QCOMPARE(kept.last().removed, line(QString::number(RemovalRecord::maxEntries + 4)));
}

void tst_ConflictMerge::recordNeverPutsALineIn() {
    // A record edited by hand, cut short or written by a later version: only its own entries count, and a merge takes
    // lines from the category and its copies alone, never from the record.
    QTemporaryDir directory;
    const CategoryFolder folder(directory.path());
    const QString odd = QStringLiteral("!- 2026-12-14 03:00:00 !,!http://x.example/?a=1+2!,!2026-01-01 00:00:00!,!"
                                       "2026-01-01 00:00:00!,!+ tab\there!");
    textfile::replaceAtomically(folder.filePath(kWork), {line("Apple"), odd});
    textfile::replaceAtomically(folder.filePath(copyName(1)), {line("Apple"), line("Banana")});
    textfile::replaceAtomically(directory.filePath("Work.removed"),
                                {"# a comment", "+ " + line("Evil"), "- 2026-12-14 03:00 " + line("Apple"),
                                 "- 2026-12-14 03:00:00 " + odd, "+ " + line("Evil2"), "- 2026-12-14 03:00:00",
                                 "x 2026-12-14 03:00:00 " + line("Banana")});
    textfile::replaceAtomically(directory.filePath(copyName(1) + ".removed"), {"# nothing else"});
    const QList<RemovalRecord::Entry> entries = RemovalRecord(folder, kWork).entries();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().removed, odd);
    QCOMPARE(entries.first().replacement, line("Evil2"));
    CategoryStore store(folder.directory());
    ConflictMerge merge(store, kWork);
    merge.apply(kNow);
    QCOMPARE(folder.readLines(kWork), QStringList({line("Apple"), line("Banana")}));
    // Written back in its own form, the odd line reads as it was.
    QCOMPARE(RemovalRecord(folder, kWork).entries(), entries);
}

QTEST_GUILESS_MAIN(tst_ConflictMerge)
#include "tst_conflictmerge.moc"
