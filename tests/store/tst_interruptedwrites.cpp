// Writes cut short: a write that fails (a full disk, a file-size limit) and one whose process is killed half way
// leave the category files, their backups and the settings as they were, once the next start has run.

#include "testenvironment.h"

#include "store/categoryfolder.h"
#include "support/runtimeerror.h"

#include <QDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using Folder = QMap<QString, QByteArray>;

Folder contentsOf(const QString& directory) {
    Folder contents;
    const QDir dir(directory);
    for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden)) {
        QFile f(dir.filePath(file));
        contents.insert(file, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)"));
    }
    return contents;
}

QStringList itemLines(const QString& tag, int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(
            QStringLiteral("!%1 item %2 whose line is longer than sixty bytes!,!http://e.example/%2!").arg(tag).arg(i));
    return lines;
}

// The writes of the program, each on a folder prepared by World.
struct World {
    TestEnvironment env;
    CategoryFolder folder{env.programDir.path()};

    // The settings saved here also set up the writes of this process (a file-size limit fails a write instead of
    // ending the process) before the test forks.
    World() {
        // Work is the largest file, so that the size limit below stops every write that grows a file.
        env.writeCategory(QStringLiteral("Work"), itemLines(QStringLiteral("work"), 500));
        env.writeFile(QStringLiteral("Work.bmk"), "!older!\r\n");
        env.writeCategory(QStringLiteral("Other"), itemLines(QStringLiteral("other"), 3));
        env.writeFile(QStringLiteral("notes.vtl.tmp-mine"), "a file of the user's\r\n");
        env.settings.save(QStringLiteral("System"), QStringLiteral("sys_Sort"), QStringLiteral("0"));
    }

    std::function<void()> operation(const QString& name) {
        if (name == QStringLiteral("one-line append"))
            return [this] { folder.appendLines(QStringLiteral("Work"), itemLines(QStringLiteral("new"), 1)); };
        if (name == QStringLiteral("500-line append"))
            return [this] { folder.appendLines(QStringLiteral("Work"), itemLines(QStringLiteral("new"), 500)); };
        if (name == QStringLiteral("append to a missing file"))
            return [this] { folder.appendLines(QStringLiteral("New"), itemLines(QStringLiteral("new"), 1000)); };
        if (name == QStringLiteral("move"))
            return [this] { folder.moveLines(QStringLiteral("Other"), QStringLiteral("Work")); };
        if (name == QStringLiteral("rewrite"))
            return [this] { folder.rewrite(QStringLiteral("Work"), itemLines(QStringLiteral("new"), 1000)); };
        return
            [this] { env.settings.save(QStringLiteral("System"), QStringLiteral("sys_Sort"), QString(100000, 'x')); };
    }

    Folder everything() const {
        Folder all = contentsOf(env.programDir.path());
        const Folder settings = contentsOf(QDir(env.configDir.path()).filePath(QStringLiteral("Vantorel")));
        for (auto it = settings.begin(); it != settings.end(); ++it)
            all.insert(QStringLiteral("settings/") + it.key(), it.value());
        return all;
    }

    void recoverAsAtStart() const {
        folder.recoverInterruptedWrites();
        env.settings.recoverInterruptedWrites();
    }
};

// A limit that lets every file keep its size but stops each write that grows one by more than a few bytes.
rlim_t limitJustAbove(const Folder& contents) {
    qsizetype largest = 0;
    for (const QByteArray& bytes : contents)
        largest = qMax(largest, bytes.size());
    return static_cast<rlim_t>(largest + 64);
}
} // namespace

class tst_InterruptedWrites : public QObject {
    Q_OBJECT
private slots:
    void failedWriteLeavesEverythingAsItWas_data();
    void failedWriteLeavesEverythingAsItWas();
    void killedWriteIsUndoneAtNextStart_data();
    void killedWriteIsUndoneAtNextStart();

private:
    static void addOperations();
};

void tst_InterruptedWrites::addOperations() {
    QTest::addColumn<QString>("operation");
    for (const char* name :
         {"one-line append", "500-line append", "append to a missing file", "move", "rewrite", "settings save"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_InterruptedWrites::failedWriteLeavesEverythingAsItWas_data() {
    addOperations();
}

void tst_InterruptedWrites::failedWriteLeavesEverythingAsItWas() {
    QFETCH(QString, operation);
    World world;
    const Folder before = world.everything();

    // Not a signal that ends the program, but an error it reports: the test process lives on to check.
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    limited.rlim_cur = limitJustAbove(before);
    setrlimit(RLIMIT_FSIZE, &limited);
    int number = 0;
    try {
        world.operation(operation)();
    } catch (const RuntimeError& error) {
        number = error.number();
    }
    setrlimit(RLIMIT_FSIZE, &previous);

    QCOMPARE(number, rterr::DiskFull);
    QCOMPARE(world.everything(), before);
}

void tst_InterruptedWrites::killedWriteIsUndoneAtNextStart_data() {
    addOperations();
}

void tst_InterruptedWrites::killedWriteIsUndoneAtNextStart() {
    QFETCH(QString, operation);
    World world;
    const Folder before = world.everything();

    // The child dies of the file-size signal in the middle of its write, as a process killed there would.
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limited{};
        getrlimit(RLIMIT_FSIZE, &limited);
        limited.rlim_cur = limitJustAbove(before);
        setrlimit(RLIMIT_FSIZE, &limited);
        try {
            world.operation(operation)();
        } catch (...) {
        }
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ, "the write was not cut short");
    QVERIFY(world.everything() != before);

    world.recoverAsAtStart();
    QCOMPARE(world.everything(), before);
}

QTEST_GUILESS_MAIN(tst_InterruptedWrites)
#include "tst_interruptedwrites.moc"
