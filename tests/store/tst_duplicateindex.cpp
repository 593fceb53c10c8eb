// The duplicate index gives the answers of a search that reads every category file afresh, whatever other
// programs do to the folder between two questions.

#include "store/categorystore.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {
// The search as it reads without an index: every file in listing order, line by line.
QString rescanningSearch(const CategoryFolder& folder, const QString& key) {
    for (const QString& category : folder.names()) {
        const QStringList lines = folder.readLines(category);
        if (std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.startsWith(key); }))
            return category;
    }
    return {};
}

// Texts from a few letters, so that keys meet lines often, differ in case, and begin one another.
const QStringList kTitles = {QStringLiteral("Foo"),    QStringLiteral("foo"), QStringLiteral("Foobar"),
                             QStringLiteral("F"),      QStringLiteral(""),    QStringLiteral("Fo!o"),
                             QStringLiteral("Foo!,!x")};
const QStringList kURLs = {QStringLiteral("u"), QStringLiteral("U"), QStringLiteral("u2"), QStringLiteral("u!2"),
                           QStringLiteral("")};
const QStringList kCategories = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};

// A category folder of its own with an index over it.
struct IndexedFolder {
    QTemporaryDir directory;
    // The test's own writes, as another program's.
    CategoryFolder folder{directory.path()};
    CategoryStore store{directory.path()};
    DuplicateIndex& index = store.index();
};

// An item line of four fields with the given key ("!" title "!,!" URL "!").
QString itemLine(const QString& key) {
    return key + QStringLiteral(",!2020-01-02 03:04:05!,!2020-01-02 03:04:05!");
}

class RandomFolder {
public:
    RandomFolder(const QString& directory, quint32 seed) : m_directory(directory), m_random(seed) {}

    QString pick(const QStringList& from) { return from.at(m_random.bounded(int(from.size()))); }
    int bounded(int n) { return m_random.bounded(n); }
    QString key() { return u'!' + pick(kTitles) + QStringLiteral("!,!") + pick(kURLs) + u'!'; }

    // An item line, or a line cut short, or one no key can begin.
    QString line() {
        const QString full = itemLine(key()) + QStringLiteral(",!d!");
        switch (bounded(6)) {
        case 0:
            return full.left(bounded(int(full.size())));
        case 1:
            return full.mid(1);
        default:
            return full;
        }
    }

    QByteArray lines(int count) {
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes += line().toUtf8() + "\r\n";
        return bytes;
    }

    QString path(const QString& category) const { return QDir(m_directory).filePath(category + ".vtl"); }

    // One change another program could make.
    void change() {
        const QString category = pick(kCategories);
        QFile file(path(category));
        switch (bounded(7)) {
        case 0: // a new file, or a new content of another length
            write(file, lines(bounded(5)));
            break;
        case 1: // appended by hand
            if (file.open(QIODevice::Append))
                file.write(lines(1 + bounded(2)));
            break;
        case 2: { // rewritten in place to the same size, within the same clock tick
            if (!file.open(QIODevice::ReadWrite) || file.size() == 0)
                break;
            QByteArray bytes = file.readAll();
            const qsizetype at = bounded(int(bytes.size()));
            if (bytes[at] == '\r' || bytes[at] == '\n')
                break;
            bytes[at] = "Ffo!u"[bounded(5)];
            file.seek(0);
            file.write(bytes);
            break;
        }
        case 3: { // rewritten to the same size, then its modification time set back
            const QDateTime modified = QFileInfo(file).lastModified();
            if (!file.open(QIODevice::ReadWrite) || file.size() == 0)
                break;
            QByteArray bytes = file.readAll();
            std::reverse(bytes.begin(), bytes.end());
            file.seek(0);
            file.write(bytes);
            file.setFileTime(modified, QFileDevice::FileModificationTime);
            break;
        }
        case 4:
            QFile::remove(file.fileName());
            break;
        case 5: // renamed over another category, or to a free name
            QFile::remove(path(pick(kCategories)));
            QFile::rename(file.fileName(), path(pick(kCategories)));
            break;
        default: // replaced whole through a new file, as editors save
            write(file, lines(bounded(4)));
            break;
        }
    }

private:
    static void write(QFile& file, const QByteArray& bytes) {
        QFile replacement(file.fileName() + ".new");
        if (replacement.open(QIODevice::WriteOnly) && replacement.write(bytes) == bytes.size()) {
            replacement.close();
            QFile::remove(file.fileName());
            QFile::rename(replacement.fileName(), file.fileName());
        }
    }

    QString m_directory;
    QRandomGenerator m_random;
};
} // namespace

class TestDuplicateIndex : public QObject {
    Q_OBJECT

private slots:
    void sameAnswersAsRescanning_data();
    void sameAnswersAsRescanning();
    void ownAppendsAreFound_data();
    void ownAppendsAreFound();
    void heldLinesOutliveChangesByOthers_data();
    void heldLinesOutliveChangesByOthers();
    void holderChangedWhileABlockIsHeld_data();
    void holderChangedWhileABlockIsHeld();
};

void TestDuplicateIndex::sameAnswersAsRescanning_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("held");
    for (quint32 seed = 1; seed <= 8; ++seed) {
        QTest::addRow("seed %u", seed) << seed << false;
        QTest::addRow("seed %u, appends held", seed) << seed << true;
    }
}

// Random stores, the index's own appends, random changes by others after them: every answer, and whether a
// category is listed, is the one a full rescan gives at that moment. Held appends count as written: the rescan comes once they are.
void TestDuplicateIndex::sameAnswersAsRescanning() {
    QFETCH(quint32, seed);
    QFETCH(bool, held);
    IndexedFolder f;
    CategoryFolder& folder = f.folder;
    DuplicateIndex& index = f.index;
    if (held)
        index.beginHeldAppends();
    RandomFolder random(f.directory.path(), seed);
    for (const QString& category : kCategories)
        if (random.bounded(2))
            QFile(random.path(category)).open(QIODevice::WriteOnly);

    for (int question = 0; question < 1250; ++question) {
        const int appends = random.bounded(3) == 0 ? 1 + random.bounded(held ? 3 : 1) : 0;
        for (int i = 0; i < appends; ++i)
            index.append(random.pick(kCategories), random.line());
        const int changes = random.bounded(4) == 0 ? random.bounded(3) : 0;
        for (int i = 0; i < changes; ++i)
            random.change();
        const QString key = random.key();
        try {
            // As the window asks before an item goes in: is the category still there, then the question itself,
            // which takes in no change of its own after that.
            if (random.bounded(2)) {
                const QString category = random.pick(kCategories);
                // Asked first: held lines may make a file anew.
                const bool listed = index.lists(category);
                QCOMPARE(listed, folder.names().contains(category));
            }
            const QString answer = index.firstHolding(key);
            index.writeHeldAppends();
            QCOMPARE(answer, rescanningSearch(folder, key));
        } catch (const std::exception&) {
            QFAIL(qPrintable(QStringLiteral("question %1 raised").arg(question)));
        }
    }
}

void TestDuplicateIndex::ownAppendsAreFound_data() {
    QTest::addColumn<bool>("held");
    QTest::newRow("written at once") << false;
    QTest::newRow("held") << true;
}

// Held lines are found before they are written, reach the file a block at a time and all of them at the end.
void TestDuplicateIndex::ownAppendsAreFound() {
    QFETCH(bool, held);
    IndexedFolder f;
    CategoryFolder& folder = f.folder;
    DuplicateIndex& index = f.index;
    const QString inbox = QStringLiteral("Inbox");
    folder.appendLines(inbox, {});
    const auto line = [](int i) { return itemLine(QStringLiteral("!Foo %1!,!u!").arg(i)); };
    QCOMPARE(index.firstHolding(QStringLiteral("!Foo 0!,!u!")), QString());
    if (held)
        index.beginHeldAppends();
    QStringList appended;
    for (int i = 0; i < 300; ++i) {
        appended.append(line(i));
        index.append(inbox, appended.last());
    }
    QCOMPARE(index.firstHolding(QStringLiteral("!Foo 299!,!u!")), inbox);
    QCOMPARE(index.firstHolding(QStringLiteral("!Foo 30!,!u2!")), QString());
    const QStringList onDisk = folder.readLines(inbox);
    QVERIFY(onDisk.size() < 300 ? held && !onDisk.isEmpty() : !held);
    QCOMPARE(onDisk, appended.first(onDisk.size()));
    index.endHeldAppends();
    QCOMPARE(folder.readLines(inbox), appended);
}

void TestDuplicateIndex::heldLinesOutliveChangesByOthers_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("file deleted") << QStringLiteral("delete");
    QTest::newRow("file renamed") << QStringLiteral("rename");
    QTest::newRow("file rewritten") << QStringLiteral("rewrite");
}

// Another program changes the file while lines for it are held: they are written after its change and count.
void TestDuplicateIndex::heldLinesOutliveChangesByOthers() {
    QFETCH(QString, change);
    IndexedFolder f;
    CategoryFolder& folder = f.folder;
    DuplicateIndex& index = f.index;
    const QString inbox = QStringLiteral("Inbox");
    const QString line = itemLine(QStringLiteral("!Held!,!u!"));
    folder.appendLines(inbox, {itemLine(QStringLiteral("!Old!,!u!"))});
    QCOMPARE(index.firstHolding(QStringLiteral("!Old!,!u!")), inbox);
    index.beginHeldAppends();
    index.append(inbox, line);

    const QString path = folder.filePath(inbox);
    if (change == QLatin1String("delete"))
        QVERIFY(QFile::remove(path));
    else if (change == QLatin1String("rename"))
        QVERIFY(QFile::rename(path, folder.filePath(QStringLiteral("Moved"))));
    else
        folder.rewrite(inbox, {});

    QCOMPARE(index.firstHolding(QStringLiteral("!Held!,!u!")), inbox);
    index.endHeldAppends();
    QCOMPARE(folder.readLines(inbox), QStringList{line});
}

void TestDuplicateIndex::holderChangedWhileABlockIsHeld_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("stillHeld");
    QTest::newRow("file deleted") << QStringLiteral("delete") << false;
    QTest::newRow("line moved within the file") << QStringLiteral("move") << true;
    QTest::newRow("line taken out") << QStringLiteral("takeOut") << false;
}

// While a block is held the folder's watch is read once for the block, so another program's change to a file that
// holds a key may be taken in only at the block's write: a question in between still answers what the file holds,
// and never fails for a file that went.
void TestDuplicateIndex::holderChangedWhileABlockIsHeld() {
    QFETCH(QString, change);
    QFETCH(bool, stillHeld);
    IndexedFolder f;
    const QString other = QStringLiteral("Other");
    const QString key = QStringLiteral("!Old!,!u!");
    const QString first = itemLine(QStringLiteral("!First!,!u!"));
    f.folder.appendLines(other, {first, itemLine(key)});
    f.folder.appendLines(QStringLiteral("Inbox"), {});
    QCOMPARE(f.index.firstHolding(key), other);
    f.index.beginHeldAppends();
    f.index.append(QStringLiteral("Inbox"), itemLine(QStringLiteral("!Held!,!u!")));
    QVERIFY(f.index.lists(QStringLiteral("Inbox")));
    QCOMPARE(f.index.firstHolding(QStringLiteral("!Held!,!u!")), QStringLiteral("Inbox"));

    if (change == QLatin1String("delete"))
        QVERIFY(QFile::remove(f.folder.filePath(other)));
    else if (change == QLatin1String("move"))
        f.folder.rewrite(other, {itemLine(key), first});
    else
        f.folder.rewrite(other, {first});
    QCOMPARE(f.index.firstHolding(key), stillHeld ? other : QString());
    f.index.endHeldAppends();
    QCOMPARE(f.index.firstHolding(key), stillHeld ? other : QString());
}

QTEST_GUILESS_MAIN(TestDuplicateIndex)
#include "tst_duplicateindex.moc"
