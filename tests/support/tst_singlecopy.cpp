// The single-copy test: a lock file in the per-user runtime or state folder, named after the program directory, and
// a local server beside it that needs no disk.

#include "scriptedui.h"

#include "support/lockfilesinglecopy.h"
#include "support/storewriterlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <atomic>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <thread>

namespace {
// A file-size limit of nothing for one scope: no file can grow, whoever runs the test.
class NoFileCanGrow {
public:
    NoFileCanGrow() {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limited = m_previous;
        limited.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~NoFileCanGrow() { setrlimit(RLIMIT_FSIZE, &m_previous); }

private:
    rlimit m_previous{};
};
} // namespace

class tst_SingleCopy : public QObject {
    Q_OBJECT
private slots:
    void secondCopyOfAFolderIsTurnedAway();
    void secondStartAsksTheFirstToShow();
    void folderWithoutALockStillKeepsOneCopy_data();
    void folderWithoutALockStillKeepsOneCopy();
    void startWaitsForTheWindowlessWriter();
};

void tst_SingleCopy::secondCopyOfAFolderIsTurnedAway() {
    QTemporaryDir data;
    QTemporaryDir otherData;
    QTemporaryDir locks;
    // An older version's lock in the data folder, which a sync tool would carry to other machines.
    QFile oldLock(QDir(data.path()).filePath(QStringLiteral("vantorel.lock")));
    QVERIFY(oldLock.open(QIODevice::WriteOnly));
    oldLock.write("999999999\nvantorel\n");
    oldLock.close();
    ScriptedUi ui;
    {
        LockFileSingleCopy first(data.path(), ui, locks.path());
        QVERIFY(!first.anotherCopyRunning());
        QVERIFY(!first.anotherCopyRunning());
        QVERIFY(QFile::exists(first.lockPath()));
        QCOMPARE(QFileInfo(first.lockPath()).absolutePath(), locks.path());
        QCOMPARE(QDir(data.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        LockFileSingleCopy second(data.path(), ui, locks.path());
        QVERIFY(second.anotherCopyRunning());
        LockFileSingleCopy ofAnotherFolder(otherData.path(), ui, locks.path());
        QVERIFY(!ofAnotherFolder.anotherCopyRunning());
    }
    // Once the first copy has ended, the next one runs.
    LockFileSingleCopy next(data.path(), ui, locks.path());
    QVERIFY(!next.anotherCopyRunning());
    QVERIFY(ui.events.isEmpty());
}

void tst_SingleCopy::secondStartAsksTheFirstToShow() {
    QTemporaryDir data;
    ScriptedUi ui;
    LockFileSingleCopy first(data.path(), ui);
    QVERIFY(!first.anotherCopyRunning());
    int shown = 0;
    first.whenAskedToShow([&] { ++shown; });
    // Testing the claim asks for nothing; the first copy hears that caller before the next one.
    LockFileSingleCopy tester(data.path(), ui);
    QVERIFY(tester.anotherCopyRunning());
    LockFileSingleCopy second(data.path(), ui);
    QVERIFY(second.anotherCopyRunning());
    second.askOtherCopyToShow();
    QTRY_COMPARE(shown, 1);
}

void tst_SingleCopy::folderWithoutALockStillKeepsOneCopy_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("sizeLimit");
    QTest::addColumn<QByteArray>("staleLock");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing, made") << "missing" << false << QByteArray() << "";
    QTest::newRow("under a file") << "file/Vantorel" << false << QByteArray() << "(Error 76: Path not found)";
    QTest::newRow("file-size limit") << "" << true << QByteArray() << "(Error ";
    // QLockFile can not take over a stale lock where no file may grow.
    // A lock that QLockFile can not read never counts as stale by itself; with no copy answering it is taken over.
    QTest::newRow("lock that can not be read") << "" << false << QByteArray("garbage") << "";
    QTest::newRow("file-size limit, lock of a copy that died")
        << "" << true << QByteArray("999999999\nvantorel\n") << "(Error ";
}

void tst_SingleCopy::folderWithoutALockStillKeepsOneCopy() {
    QFETCH(QString, folder);
    QFETCH(bool, sizeLimit);
    QFETCH(QByteArray, staleLock);
    QFETCH(QString, error);
    QTemporaryDir base;
    QFile file(base.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QString directory = folder.isEmpty() ? base.path() : base.filePath(folder);
    ScriptedUi ui;
    if (!staleLock.isEmpty()) {
        QFile lock(LockFileSingleCopy(directory, ui, directory).lockPath());
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(staleLock);
    }
    if (!error.isEmpty())
        ui.answer(Ui::Answer::Ok);
    std::optional<NoFileCanGrow> limit;
    if (sizeLimit)
        limit.emplace();

    LockFileSingleCopy first(directory, ui, directory);
    QVERIFY(!first.anotherCopyRunning());
    LockFileSingleCopy second(directory, ui, directory);
    const bool secondTurnedAway = second.anotherCopyRunning();
    limit.reset();

    QVERIFY(secondTurnedAway);
    if (error.isEmpty()) {
        QVERIFY(ui.events.isEmpty());
        return;
    }
    QCOMPARE(ui.events.size(), 2);
    QCOMPARE(ui.events.first(), QStringLiteral("beep"));
    const ScriptedUi::Box box = ui.boxes.first();
    QVERIFY2(
        box.text.startsWith(QStringLiteral("Vantorel can not write its lock in the folder ") + directory + " " + error),
        qPrintable(box.text));
    QCOMPARE(box.icon, Ui::Icon::Exclamation);
    QCOMPARE(box.title, QStringLiteral("Vantorel 1.0a"));
}

// A copy that starts while the windowless program writes a page from the browser waits for it, before start-up
// mends interrupted appends: it never cuts back an append still being made. From then on the folder is its own.
void tst_SingleCopy::startWaitsForTheWindowlessWriter() {
    QTemporaryDir data;
    QTemporaryDir locks;
    ScriptedUi ui;
    StoreWriterLock windowless(data.path(), locks.path());
    QVERIFY(windowless.tryLock());
    LockFileSingleCopy copy(data.path(), ui, locks.path());
    std::atomic<bool> released = false;
    // The windowless writer ends its write only once the copy is starting (its claim's lock is written).
    std::thread writer([&] {
        while (!QFile::exists(copy.lockPath()))
            std::this_thread::yield();
        windowless.unlock();
        released = true;
    });
    const bool turnedAway = copy.anotherCopyRunning();
    writer.join();
    QVERIFY(!turnedAway);
    QVERIFY(released);
    QVERIFY(!StoreWriterLock(data.path(), locks.path()).tryLock());
}

QTEST_GUILESS_MAIN(tst_SingleCopy)
#include "tst_singlecopy.moc"
