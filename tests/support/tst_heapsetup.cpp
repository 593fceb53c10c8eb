// The program starts itself once more with the C library's heap on huge pages, where the kernel offers them, and
// hands the environment on as it found it.

#include "support/heapsetup.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {
const QString kTunables = QStringLiteral("GLIBC_TUNABLES");

// What the kernel does with a heap that asks for huge pages.
bool kernelOffersHugePages() {
    QFile modes(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    return modes.open(QIODevice::ReadOnly) && !modes.readAll().contains("[never]");
}

} // namespace

class tst_HeapSetup : public QObject {
    Q_OBJECT

private slots:
    void environmentAfterStart_data();
    void environmentAfterStart();
};

void tst_HeapSetup::environmentAfterStart_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("restarted");
    const bool offered = kernelOffersHugePages();
    QTest::newRow("nothing set") << QString() << offered;
    QTest::newRow("other settings kept") << QStringLiteral("glibc.malloc.tcache_count=5") << offered;
    QTest::newRow("the user's choice") << QStringLiteral("glibc.malloc.hugetlb=0") << false;
}

// This very test program, started with --child, plays the program: it reports whether it started itself again, and
// the environment it hands on.
void tst_HeapSetup::environmentAfterStart() {
    QFETCH(QString, given);
    QFETCH(bool, restarted);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(kTunables);
    environment.remove(QStringLiteral("LD_PRELOAD"));
    if (!given.isNull())
        environment.insert(kTunables, given);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitCode(), 0);
    const QStringList report = QString::fromLocal8Bit(child.readAllStandardOutput()).split(u'\n');
    QCOMPARE(report.value(0), restarted ? QStringLiteral("restarted") : QStringLiteral("as started"));
    // Handed on as found, and with no trace of the second start.
    QCOMPARE(report.value(1), given.isNull() ? QStringLiteral("<unset>") : given);
    QCOMPARE(report.value(2), QStringLiteral("<unset>"));
}

int main(int argc, char* argv[]) {
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0) {
        const bool restartedForHeap = heapsetup::prepare(argv);
        const auto now = [](const char* name) { return std::getenv(name) ? std::getenv(name) : "<unset>"; };
        std::printf("%s\n%s\n%s\n", restartedForHeap ? "restarted" : "as started", now("GLIBC_TUNABLES"),
                    now("VANTOREL_SAVED_GLIBC_TUNABLES"));
        return 0;
    }
    QCoreApplication app(argc, argv);
    tst_HeapSetup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_heapsetup.moc"
