// Kills a driver of the program's real write paths at random moments. After each kill and the recovery of the next
// start: no torn file, no item lost or doubled, a whole backup, no stray file, and the files hold every operation
// the driver reported done and at most the one it was in.
//
// VANTOREL_CRASH_KILLS sets the kills per write path (60 unless set); VANTOREL_CRASH_SEED repeats a run.

#include "writeworkload.h"

#include "store/categoryfolder.h"
#include "store/settingsstore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
int killsPerPath() {
    bool ok = false;
    const int kills = qEnvironmentVariableIntValue("VANTOREL_CRASH_KILLS", &ok);
    return ok && kills > 0 ? kills : 60;
}

quint32 seed() {
    bool ok = false;
    const quint32 given = static_cast<quint32>(qEnvironmentVariableIntValue("VANTOREL_CRASH_SEED", &ok));
    return ok ? given : QRandomGenerator::global()->generate();
}

// A fresh program directory and settings folder holding the files before the first operation.
struct World {
    QTemporaryDir programDir;
    QTemporaryDir configDir;
    QString settingsPath = QDir(configDir.path()).filePath(QStringLiteral("Vantorel/Vantorel.ini"));
    WriteWorkload workload;

    explicit World(WriteWorkload::Path path) : workload(path, programDir.path(), settingsPath) { workload.prepare(); }

    // What the program does first when it starts.
    void startAgain() const {
        CategoryFolder(programDir.path()).recoverInterruptedWrites();
        SettingsStore(settingsPath).recoverInterruptedWrites();
    }
};

// Reads the progress lines the driver has printed so far; answers how many there were.
int readProgress(QProcess& driver, qint64& last) {
    int lines = 0;
    while (driver.canReadLine()) {
        last = driver.readLine().trimmed().toLongLong();
        ++lines;
    }
    return lines;
}

// Lets the driver run on for a random while: from nothing up to a few milliseconds, spread evenly over the orders of
// magnitude so that kills land in short and long steps alike. Counted in loop turns, so no clock is involved.
void runOnFor(QRandomGenerator& random) {
    const quint32 turns = random.bounded(1u << random.bounded(23));
    volatile quint32 sink = 0;
    for (quint32 turn = 0; turn < turns; ++turn)
        sink = turn;
}
} // namespace

class tst_CrashSafety : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void survivesKillsAtRandomMoments_data();
    void survivesKillsAtRandomMoments();
    void journalNotOfTheFileIsSetAside_data();
    void journalNotOfTheFileIsSetAside();
    void finishedAppendOfTheFormatBeforeIsKept();
};

void tst_CrashSafety::survivesKillsAtRandomMoments_data() {
    QTest::addColumn<QString>("path");
    for (const char* path : {"rewrite", "one-line-append", "block-append", "category-move", "settings-save"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void tst_CrashSafety::survivesKillsAtRandomMoments() {
    QFETCH(QString, path);
    const quint32 runSeed = seed();
    qInfo("VANTOREL_CRASH_SEED=%u", runSeed);
    QRandomGenerator random(runSeed);
    const WriteWorkload::Path writePath = *WriteWorkload::pathNamed(path);
    // A fresh world now and then keeps the files, and the time to check them, small.
    constexpr int kKillsPerWorld = 10;
    std::unique_ptr<World> world;
    qint64 known = 0;

    for (int kill = 0, kills = killsPerPath(); kill < kills; ++kill) {
        if (kill % kKillsPerWorld == 0) {
            world = std::make_unique<World>(writePath);
            known = 0;
        }
        QProcess driver;
        driver.start(QStringLiteral(WRITEPATH_DRIVER), {path, world->programDir.path(), world->settingsPath});
        QVERIFY2(driver.waitForStarted(), qPrintable(driver.errorString()));

        // Some operations done, then a kill somewhere in the next ones.
        const int wanted = 1 + static_cast<int>(random.bounded(4));
        qint64 reported = known;
        for (int done = readProgress(driver, reported); done < wanted; done += readProgress(driver, reported))
            QVERIFY2(driver.waitForReadyRead(30000), qPrintable(driver.readAllStandardError()));
        runOnFor(random);
        driver.kill();
        QVERIFY(driver.waitForFinished(30000));
        readProgress(driver, reported);

        world->startAgain();
        QString fault;
        const qint64 onDisk = world->workload.progressOnDisk(fault);
        const QString where = QStringLiteral("after kill %1 (%2 operations reported): ").arg(kill).arg(reported);
        QVERIFY2(fault.isEmpty(), qPrintable(where + fault));
        QVERIFY2(onDisk == reported || onDisk == reported + 1,
                 qPrintable(where + QStringLiteral("the files hold %1 operations").arg(onDisk)));
        known = onDisk;
    }
}

void tst_CrashSafety::journalNotOfTheFileIsSetAside_data() {
    QTest::addColumn<QByteArray>("journal");
    // Journals of an older version, or brought by a sync tool from a machine whose file was another.
    QTest::newRow("cut back to half its items") << QByteArray("144 214\n\n");
    QTest::newRow("undo an append that made the file") << QByteArray("-1 70\n\n");
    QTest::newRow("empty another category") << QByteArray("290 290\nOther.vtl\n");
    QTest::newRow("this format, another file")
        << QByteArray("vantorel append journal 3\n144 290 00 00 1:2\nOther.vtl\n00\n");
    QTest::newRow("the format before, another file")
        << QByteArray("vantorel append journal 2\n144 290 00 00 1:2\nOther.vtl\n00\n");
}

// Recovery touches a file only on a journal that provably belongs to it; any other is renamed and reported.
void tst_CrashSafety::journalNotOfTheFileIsSetAside() {
    QFETCH(QByteArray, journal);
    QTemporaryDir programDir;
    const QDir folder(programDir.path());
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    QByteArray work;
    for (int i = 0; i < 4; ++i)
        work += "!Item " + QByteArray::number(i) + " of the work category!,!http://w.example/" + QByteArray::number(i) +
                "!,!2026-01-02 03:04:05!,!2026-01-02 03:04:05!\r\n";
    write(QStringLiteral("Work.vtl"), work);
    write(QStringLiteral("Other.vtl"), "!Other!,!http://o.example/!\r\n");
    write(QStringLiteral("Work.vtl.append-journal"), journal);

    const QStringList notes = CategoryFolder(programDir.path()).recoverInterruptedWrites();

    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes.first().contains(QStringLiteral("Work.vtl.append-journal-set-aside")), qPrintable(notes.first()));
    QStringList expected = {QStringLiteral("Other.vtl"), QStringLiteral("Work.vtl"),
                            QStringLiteral("Work.vtl.append-journal-set-aside")};
    QCOMPARE(folder.entryList(QDir::Files, QDir::Name), expected);
    QFile workFile(folder.filePath(QStringLiteral("Work.vtl")));
    QVERIFY(workFile.open(QIODevice::ReadOnly));
    QCOMPARE(workFile.readAll(), work);
    QFile otherFile(folder.filePath(QStringLiteral("Other.vtl")));
    QVERIFY(otherFile.open(QIODevice::ReadOnly));
    QCOMPARE(otherFile.readAll(), QByteArray("!Other!,!http://o.example/!\r\n"));
}

// A kill right after an append of the version before (its journal hashed with SHA-256) leaves a journal that the
// next start, of this version, recognises as the file's own: the append is kept and nothing is reported.
void tst_CrashSafety::finishedAppendOfTheFormatBeforeIsKept() {
    QTemporaryDir programDir;
    const QDir folder(programDir.path());
    const QByteArray before = "!Old!,!http://o.example/!,!2026-01-02 03:04:05!,!2026-01-02 03:04:05!\r\n";
    const QByteArray block = "!New!,!http://n.example/!,!2026-01-02 03:04:05!,!2026-01-02 03:04:05!\r\n";
    const auto sha256 = [](const QByteArray& bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    };
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(QStringLiteral("Work.vtl"), before + block);
    write(QStringLiteral("Work.vtl.append-journal"), "vantorel append journal 2\n" + QByteArray::number(before.size()) +
                                                         ' ' + QByteArray::number(before.size() + block.size()) + ' ' +
                                                         sha256(block) + ' ' + sha256(before.right(64)) + " -\n\n-\n");

    QCOMPARE(CategoryFolder(programDir.path()).recoverInterruptedWrites(), QStringList());
    QCOMPARE(folder.entryList(QDir::Files), QStringList{QStringLiteral("Work.vtl")});
    QFile work(folder.filePath(QStringLiteral("Work.vtl")));
    QVERIFY(work.open(QIODevice::ReadOnly));
    QCOMPARE(work.readAll(), before + block);
}

int main(int argc, char* argv[]) {
    // A long run outlasts Qt Test's watchdog (five minutes a test function); CTest's own time limit still holds.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(24 * 60 * 60 * 1000));
    QCoreApplication app(argc, argv);
    tst_CrashSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashsafety.moc"
