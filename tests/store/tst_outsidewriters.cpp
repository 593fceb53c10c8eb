// Another program writes the category file while the user adds, edits and deletes items in it: a sync tool that
// swaps the file (renames it away and the winning version in) and a program that rewrites it in place (truncates,
// then writes). Every change of the user's and every line of the other program ends in the file, and the user is
// told of no deletion and no lost item.

#include "shownlines.h"
#include "store/categoryintake.h"
#include "store/categorystore.h"
#include "store/itemline.h"
#include "support/fileplatform.h"
#include "support/globals.h"
#include "support/testenvironment.h"
#include "syncfixture.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kCategory = QStringLiteral("Shared");

QString line(const QString& title) {
    return itemline::newLine(title, QStringLiteral("http://%1.example/").arg(title.toLower().replace(u' ', u'-')),
                             QStringLiteral("2020-01-02 03:04:05"), QStringLiteral("2020-01-02 03:04:05"));
}

QStringList titlesOf(const QStringList& lines) {
    QStringList titles;
    for (const QString& text : lines)
        if (!text.isEmpty())
            titles.append(itemline::parse(text)[ColTitle]);
    return titles;
}
} // namespace

class tst_OutsideWriters : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void everyChangeEndsInTheFile_data();
    void everyChangeEndsInTheFile();
    void aWriterOpeningTheFileDuringALookEndsNothing();
};

void tst_OutsideWriters::everyChangeEndsInTheFile_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("pauseMs");
    // The user adds, edits and deletes beside a sync tool. A program that rewrites the file in place from what it
    // read a moment before would write over a line appended in that moment, as it would over any other program's:
    // beside it, the user edits and deletes.
    QTest::newRow("sync tool swapping the file every 150 ms") << QStringLiteral("swap") << 150;
    QTest::newRow("program rewriting the file in place every 200 ms") << QStringLiteral("inplace") << 200;
}

void tst_OutsideWriters::everyChangeEndsInTheFile() {
    QFETCH(QString, mode);
    QFETCH(int, pauseMs);
    // Forty changes take six to eight seconds, long enough to meet the rare instant where a change of the user's
    // and the other program's meet; VANTOREL_OUTSIDE_CHANGES asks for more (four hundred make a minute).
    bool given = false;
    const int requested = qEnvironmentVariableIntValue("VANTOREL_OUTSIDE_CHANGES", &given);
    const int outsideChanges = given && requested > 0 ? requested : 40;
    TestEnvironment env;
    QStringList seeds;
    // More than the user's changes can use up while the other program works.
    const int seedCount = 20 * outsideChanges;
    for (int i = 0; i < seedCount; ++i)
        seeds.append(line(QStringLiteral("Seed %1").arg(i)));
    env.writeCategory(kCategory, seeds);
    CategoryStore store(env.programDir.path());
    QStringList gone;
    CategoryIntake intake(
        store, env.ui, env.clock, env.log, [] { return kCategory; },
        [&gone](const QString& name) { gone.append(name); });
    QSignalSpy goneSignals(&store, &CategoryStore::categoryGone);
    gnDuplicates = 2;
    QStringList shown = shownLines(store.open(kCategory));

    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(QStringLiteral(OUTSIDE_WRITER),
                 {mode, env.path(kCategory + QStringLiteral(".vtl")), QString::number(outsideChanges),
                  // The gap (no file, or an empty one) and the pace: many of the user's changes meet a gap.
                  QStringLiteral("5"), QString::number(pauseMs),
                  syncfixture::copyName(kCategory) + QStringLiteral(".vtl")});
    QVERIFY(writer.waitForStarted(10000));
    QVERIFY(writer.waitForReadyRead(10000));
    QCOMPARE(writer.readLine().trimmed(), QByteArray("ready"));

    // The user's changes, one after another until the other program is done: an item added, then edited; a seed
    // deleted (beside the in-place writer: a seed edited, the next deleted).
    QStringList added;
    QStringList deleted;
    QList<CategoryStore::Outcome> outcomes;
    const bool adds = mode == QStringLiteral("swap");
    for (int i = 0; writer.state() != QProcess::NotRunning; ++i) {
        QVERIFY2(i < seedCount, "the user ran out of seeds");
        const QString user = QStringLiteral("User %1").arg(i / 3);
        switch (adds ? i % 3 : 2) {
        case 0: {
            QString title = user;
            QString url = QStringLiteral("http://user.example/%1").arg(i / 3);
            QCOMPARE(intake.add(title, url), -1);
            added.append(user);
            break;
        }
        case 1: {
            const qsizetype at = titlesOf(shown).indexOf(user);
            QVERIFY2(at >= 0, qPrintable(user));
            ItemRow row = itemline::parse(shown.at(at));
            const QString removed = itemline::format(row);
            row.setCell(ColTitle, user + QStringLiteral(" edited"));
            shown[at] = itemline::format(row);
            outcomes.append(store.rewrite(shown, removed, shown.at(at)));
            added.last() += QStringLiteral(" edited");
            break;
        }
        default: {
            const QString seed = QStringLiteral("Seed %1").arg(adds ? i / 3 : i);
            if (!adds && i % 2 == 0) {
                // An edit of a seed.
                const qsizetype at = titlesOf(shown).indexOf(seed);
                QVERIFY2(at >= 0, qPrintable(seed + QStringLiteral(" not among %1 lines read").arg(shown.size())));
                ItemRow row = itemline::parse(shown.at(at));
                const QString removed = itemline::format(row);
                row.setCell(ColTitle, seed + QStringLiteral(" edited"));
                shown[at] = itemline::format(row);
                outcomes.append(store.rewrite(shown, removed, shown.at(at)));
                added.append(seed + QStringLiteral(" edited"));
                deleted.append(seed);
                break;
            }
            const qsizetype at = titlesOf(shown).indexOf(seed);
            QVERIFY2(at >= 0, qPrintable(seed + QStringLiteral(" not among %1 lines read").arg(shown.size())));
            // As the window writes a line.
            const QString removed = itemline::format(itemline::parse(shown.takeAt(at)));
            outcomes.append(store.rewrite(shown, removed, QString()));
            deleted.append(seed);
            break;
        }
        }
        // The window reloads the category after a change, and its looks run between the user's commands.
        shown = shownLines(store.open(kCategory));
        QCoreApplication::processEvents();
    }
    QVERIFY(writer.state() == QProcess::NotRunning || writer.waitForFinished(30000));
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(writer.exitCode(), 0);
    QVERIFY2(outcomes.size() >= 10, "the other program ended before the user made a few changes");

    for (CategoryStore::Outcome outcome : outcomes)
        QVERIFY2(outcome == CategoryStore::Outcome::Written || outcome == CategoryStore::Outcome::Merged,
                 qPrintable(QString::number(int(outcome))));
    QCOMPARE(gone, QStringList());
    store.look();
    QCOMPARE(goneSignals.count(), 0);
    QCOMPARE(env.ui.boxTexts(), QStringList());

    const QStringList titles = titlesOf(env.categoryLines(kCategory));
    for (int k = 1; k <= outsideChanges; ++k)
        QVERIFY2(titles.count(QStringLiteral("Outside %1").arg(k)) == 1, qPrintable(QString::number(k)));
    for (const QString& title : std::as_const(added))
        QVERIFY2(titles.count(title) == 1, qPrintable(title));
    for (int i = 0; i < seeds.size(); ++i) {
        const QString seed = QStringLiteral("Seed %1").arg(i);
        QVERIFY2(titles.count(seed) == (deleted.contains(seed) ? 0 : 1), qPrintable(seed));
    }
    QCOMPARE(titles.size(), outsideChanges + added.size() + seeds.size() - deleted.size());
}

// The look that asks whether another program holds the file open for writing takes a lease for a moment; a program
// that opens the file for writing in that moment breaks it, and the kernel's notice of that must not end this one.
void tst_OutsideWriters::aWriterOpeningTheFileDuringALookEndsNothing() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Shared.vtl"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QProcess opener;
    opener.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do : >>\"$0\"; done"), path});
    QVERIFY(opener.waitForStarted());
    int seenWriting = 0;
    for (int look = 0; look < 20000; ++look)
        seenWriting += fileplatform::openForWriting(path) ? 1 : 0;
    opener.kill();
    opener.waitForFinished();
    qInfo("the other program was seen writing in %d of 20000 looks", seenWriting);
}

QTEST_GUILESS_MAIN(tst_OutsideWriters)
#include "tst_outsidewriters.moc"
