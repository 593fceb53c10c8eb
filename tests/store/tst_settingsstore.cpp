// The settings store (case-insensitive keys, order kept, conversions) and the first-run test and values.

#include "store/firstrun.h"
#include "store/settingsstore.h"
#include "support/runtimeerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Pairs = QList<QPair<QString, QString>>;

// Each test drives the settings store through its public reads and saves on a real INI file, then
// checks both what the store answers and, where layout matters, the exact bytes on disk. Qt Test
// calls init() and cleanup() around every test function and every data row, so each case starts
// with an empty temporary folder and no settings file. The path helpers depend on that folder and
// work only between those two calls. The first-run tests build on the same store: they write the
// starting values through it and count what its system section then holds.
class tst_SettingsStore : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init() can replace it for each case; destroying the object also
    // deletes the folder with everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The file lies one folder below the temporary directory, and init() does not make that
    // folder, so the first save has to create it.
    QString iniPath() const { return QDir(m_dir->path()).filePath(QStringLiteral("Vantorel/Vantorel.ini")); }
    // Opened without text mode, so that the comparisons see each carriage return. A file that
    // cannot be opened gives an empty array, just as an empty file does.
    QByteArray fileBytes() const {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The folder is made first because QFile creates files but not directories. QVERIFY returns
    // from the function it stands in, which is why the helper is void. The bytes are flushed when
    // the file object goes out of scope, before the caller builds its store.
    void writeFileBytes(const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(iniPath()).absolutePath());
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private slots:
    // Runs once before the first test and points QStandardPaths at test locations instead of the
    // user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { m_dir.reset(); }

    void keysAndSectionsMatchWithoutCase() {
        SettingsStore store(iniPath());
        store.save(QStringLiteral("System"), QStringLiteral("sys_Tray"), QStringLiteral("True"));
        QCOMPARE(store.read(QStringLiteral("system"), QStringLiteral("sys_tray")), QStringLiteral("True"));

        store.save(QStringLiteral("SYSTEM"), QStringLiteral("sys_tray"), QStringLiteral("False"));
        QCOMPARE(store.read(QStringLiteral("System"), QStringLiteral("SYS_TRAY")), QStringLiteral("False"));
        // One value, keeping the spelling of the first save.
        QCOMPARE(store.listSection(QStringLiteral("sYsTeM")),
                 (Pairs{{QStringLiteral("sys_Tray"), QStringLiteral("False")}}));
        // The raw bytes show that the second save changed the line in place: no second section
        // [SYSTEM] and no second key beside the first.
        QCOMPARE(fileBytes(), QByteArray("[System]\r\nsys_Tray=False\r\n"));
    }

    // Saves alternate between two sections, so a new System key has to go to the end of its own
    // section although Browsers already follows it in the file.
    void orderOfFirstWriteIsKept() {
        SettingsStore store(iniPath());
        store.save(QStringLiteral("System"), QStringLiteral("zeta"), QStringLiteral("1"));
        store.save(QStringLiteral("Browsers"), QStringLiteral("NNPath"), QStringLiteral("a.exe"));
        store.save(QStringLiteral("System"), QStringLiteral("alpha"), QStringLiteral("2"));
        store.save(QStringLiteral("System"), QStringLiteral("mid"), QStringLiteral("3"));
        // Differs from the first key only in case, so zeta becomes 4 and stays first, ahead of
        // alpha and mid, which were saved after it.
        store.save(QStringLiteral("System"), QStringLiteral("ZETA"), QStringLiteral("4"));
        store.save(QStringLiteral("Browsers"), QStringLiteral("Default Browser"), QStringLiteral("2"));

        const Pairs system{{QStringLiteral("zeta"), QStringLiteral("4")},
                           {QStringLiteral("alpha"), QStringLiteral("2")},
                           {QStringLiteral("mid"), QStringLiteral("3")}};
        QCOMPARE(store.listSection(QStringLiteral("System")), system);
        const Pairs browsers{{QStringLiteral("NNPath"), QStringLiteral("a.exe")},
                             {QStringLiteral("Default Browser"), QStringLiteral("2")}};
        QCOMPARE(store.listSection(QStringLiteral("Browsers")), browsers);
        // A blank line separates the two sections, with none after the last one.
        QCOMPARE(fileBytes(), QByteArray("[System]\r\nzeta=4\r\nalpha=2\r\nmid=3\r\n\r\n"
                                         "[Browsers]\r\nNNPath=a.exe\r\nDefault Browser=2\r\n"));
    }

    void absentGivesDefault() {
        SettingsStore store(iniPath());
        // No file and no folder yet.
        QCOMPARE(store.read(QStringLiteral("System"), QStringLiteral("sys_Sort")), QString());
        QCOMPARE(store.read(QStringLiteral("System"), QStringLiteral("sys_Sort"), QStringLiteral("0")),
                 QStringLiteral("0"));
        QCOMPARE(store.readFlag(QStringLiteral("System"), QStringLiteral("sys_tray"), true), true);
        QCOMPARE(store.readNumber(QStringLiteral("System"), QStringLiteral("sys_Sort"), 7), 7);
        QVERIFY(store.listSection(QStringLiteral("System")).isEmpty());
        // Reading alone must not create the file, whichever of the read methods is called.
        QVERIFY(!QFile::exists(iniPath()));

        // With the file now present, the next reads meet other cases: a key missing from an
        // existing section, and a key that exists only in another section.
        store.save(QStringLiteral("Browsers"), QStringLiteral("NNPath"), QStringLiteral("x"));
        QCOMPARE(store.read(QStringLiteral("Browsers"), QStringLiteral("MSIEPath"), QStringLiteral("iexplore")),
                 QStringLiteral("iexplore"));
        QCOMPARE(store.read(QStringLiteral("System"), QStringLiteral("NNPath"), QStringLiteral("d")),
                 QStringLiteral("d"));
        QVERIFY(store.listSection(QStringLiteral("System")).isEmpty());

        // Saved empty is not absent.
        store.save(QStringLiteral("Browsers"), QStringLiteral("Default Browser"), QString());
        // The default of 1 must not come back here. QString compares null and empty as equal, so
        // the check accepts either.
        QCOMPARE(store.read(QStringLiteral("Browsers"), QStringLiteral("Default Browser"), QStringLiteral("1")),
                 QString());
    }

    // A carriage return and line feed together become one blank, not two: the first value, with
    // three breaks of different kinds, reads back as "a b c d".
    void lineBreaksAreStoredAsBlanks() {
        SettingsStore store(iniPath());
        store.save(QStringLiteral("System"), QStringLiteral("sys_NN_bkmrk"), QStringLiteral("a\r\nb\nc\rd"));
        // Written unchanged, this value would spread over three lines, and the later ones would be
        // read as a section header and a key of that section.
        store.save(QStringLiteral("System"), QStringLiteral("sys_Sort"), QStringLiteral("1\n[Browsers]\nNNPath=evil"));
        QCOMPARE(store.read(QStringLiteral("System"), QStringLiteral("sys_NN_bkmrk")), QStringLiteral("a b c d"));
        QCOMPARE(store.read(QStringLiteral("System"), QStringLiteral("sys_Sort")),
                 QStringLiteral("1 [Browsers] NNPath=evil"));
        QVERIFY(store.listSection(QStringLiteral("Browsers")).isEmpty());
        // Three line ends are the section header and one line for each of the two keys.
        QCOMPARE(fileBytes().count('\n'), 3);
    }

    void readFlag_data() {
        QTest::addColumn<QString>("stored");
        // Where this is true the read has to raise an error, and the expected column is only a
        // filler.
        QTest::addColumn<bool>("mismatch");
        QTest::addColumn<bool>("expected");
        QTest::newRow("True") << "True" << false << true;
        QTest::newRow("true") << "true" << false << true;
        QTest::newRow("FALSE") << "FALSE" << false << false;
        QTest::newRow("False with blanks") << " False " << false << false;
        QTest::newRow("0") << "0" << false << false;
        QTest::newRow("1") << "1" << false << true;
        // Any whole number other than zero counts as true, as the rows for 1, -1 and 42 show.
        QTest::newRow("-1") << "-1" << false << true;
        QTest::newRow("42") << "42" << false << true;
        // An empty stored value is a mismatch and does not fall back to the default, which is for
        // absent keys.
        QTest::newRow("empty") << "" << true << false;
        QTest::newRow("Yes") << "Yes" << true << false;
        QTest::newRow("Truex") << "Truex" << true << false;
        QTest::newRow("1.5") << "1.5" << true << false;
    }
    void readFlag() {
        QFETCH(QString, stored);
        QFETCH(bool, mismatch);
        QFETCH(bool, expected);
        SettingsStore store(iniPath());
        store.save(QStringLiteral("System"), QStringLiteral("sys_tray"), stored);
        // Both defaults, so that a value falling back to its default cannot pass.
        for (const bool defaultValue : {false, true}) {
            try {
                QCOMPARE(store.readFlag(QStringLiteral("system"), QStringLiteral("SYS_Tray"), defaultValue), expected);
                // Reached only when the read returned normally, so it fails a row that should have
                // raised.
                QVERIFY2(!mismatch, "no type mismatch raised");
            } catch (const RuntimeError& error) {
                // An error in a row that expects a value fails here and shows the error's own
                // text.
                QVERIFY2(mismatch, qPrintable(error.description()));
                QCOMPARE(error.number(), rterr::TypeMismatch);
                QCOMPARE(error.description(), QStringLiteral("Type mismatch"));
            }
        }
    }

    void readNumber_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("mismatch");
        QTest::addColumn<int>("expected");
        QTest::newRow("0") << "0" << false << 0;
        QTest::newRow("2") << "2" << false << 2;
        QTest::newRow("blanks") << " 3 " << false << 3;
        QTest::newRow("-1") << "-1" << false << -1;
        // Leading zeros are dropped, so 007 reads as 7.
        QTest::newRow("leading zeros") << "007" << false << 7;
        QTest::newRow("empty") << "" << true << 0;
        QTest::newRow("word") << "abc" << true << 0;
        // The words that serve as flags are not accepted as numbers, although readFlag accepts
        // whole numbers as flags.
        QTest::newRow("True") << "True" << true << 0;
        QTest::newRow("fraction") << "1.5" << true << 0;
        QTest::newRow("trailing text") << "2x" << true << 0;
        QTest::newRow("hex") << "0x10" << true << 0;
        // Beyond the 2147483647 that a 32-bit int can hold: it has to raise an error, not wrap
        // round to some other number.
        QTest::newRow("too big") << "99999999999" << true << 0;
    }
    void readNumber() {
        QFETCH(QString, stored);
        QFETCH(bool, mismatch);
        QFETCH(int, expected);
        SettingsStore store(iniPath());
        store.save(QStringLiteral("System"), QStringLiteral("sys_Duplicates"), stored);
        try {
            // No row expects -99, so a read that wrongly fell back to its default would show.
            QCOMPARE(store.readNumber(QStringLiteral("System"), QStringLiteral("sys_duplicates"), -99), expected);
            QVERIFY2(!mismatch, "no type mismatch raised");
        } catch (const RuntimeError& error) {
            QVERIFY2(mismatch, qPrintable(error.description()));
            QCOMPARE(error.number(), rterr::TypeMismatch);
        }
    }

    void firstRunOnEmptyStore_data() {
        QTest::addColumn<bool>("trayExists");
        QTest::addColumn<QString>("trayValue");
        QTest::newRow("tray") << true << "True";
        QTest::newRow("no tray") << false << "False";
    }
    void firstRunOnEmptyStore() {
        QFETCH(bool, trayExists);
        QFETCH(QString, trayValue);
        SettingsStore store(iniPath());
        // Has to be asked before the writes below, since they are what turns the answer to false.
        QVERIFY(firstrun::isFirstRun(store));

        const QString windowsDir = QStringLiteral("/home/user");
        // Returns true when a directory was given and all six system values were written; the tray
        // flag decides only the value of sys_tray.
        QVERIFY(firstrun::writeSystem(store, windowsDir, trayExists));
        firstrun::writeBrowsers(store);

        // The list is compared in order, so it also fixes the sequence in which the values are
        // written.
        const Pairs system{
            {QStringLiteral("sys_NN_bkmrk"), QStringLiteral("bookmark.htm")},
            {QStringLiteral("sys_MS_bkmrk"), windowsDir + QDir::separator() + QStringLiteral("favorites")},
            {QStringLiteral("sys_tray"), trayValue},
            {QStringLiteral("sys_Import_Load"), QStringLiteral("False")},
            {QStringLiteral("sys_Duplicates"), QStringLiteral("0")},
            {QStringLiteral("sys_Sort"), QStringLiteral("0")}};
        QCOMPARE(store.listSection(settings::system), system);
        const Pairs browsers{{QStringLiteral("NNPath"), QStringLiteral("netscape.exe")},
                             {QStringLiteral("MSIEPath"), QStringLiteral("iexplore.exe")},
                             {QStringLiteral("Default Browser"), QStringLiteral("1")}};
        QCOMPARE(store.listSection(settings::browsers), browsers);
        QVERIFY(fileBytes().startsWith("[System]\r\nsys_NN_bkmrk=bookmark.htm\r\n"));
        QVERIFY(!firstrun::isFirstRun(store));
        // The values read back in the forms their readers need.
        QCOMPARE(store.readFlag(settings::system, QStringLiteral("sys_Tray"), !trayExists), trayExists);
        QCOMPARE(store.readNumber(settings::system, QStringLiteral("sys_duplicates"), 5), 0);
    }

    // The test for a first run counts keys in the system section alone: one key there is still a
    // first run even beside browser keys, and two are enough to end it.
    void firstRunWhenSystemHoldsFewerThanTwo_data() {
        QTest::addColumn<QStringList>("systemKeys");
        QTest::addColumn<QStringList>("browserKeys");
        QTest::addColumn<bool>("firstRun");
        QTest::newRow("none") << QStringList{} << QStringList{} << true;
        QTest::newRow("one") << QStringList{"sys_Sort"} << QStringList{} << true;
        QTest::newRow("only browsers") << QStringList{} << QStringList{"NNPath", "MSIEPath", "Default Browser"} << true;
        QTest::newRow("one and browsers") << QStringList{"sys_Sort"} << QStringList{"NNPath", "MSIEPath"} << true;
        QTest::newRow("two") << QStringList{"sys_Sort", "sys_tray"} << QStringList{} << false;
    }
    void firstRunWhenSystemHoldsFewerThanTwo() {
        QFETCH(QStringList, systemKeys);
        QFETCH(QStringList, browserKeys);
        QFETCH(bool, firstRun);
        SettingsStore store(iniPath());
        // Saved before the system keys, so that in the rows with both, the system section is not
        // the first in the file.
        for (const QString& key : browserKeys)
            store.save(settings::browsers, key, QStringLiteral("x"));
        for (const QString& key : systemKeys)
            store.save(settings::system, key, QStringLiteral("1"));
        QCOMPARE(firstrun::isFirstRun(store), firstRun);
    }

    void noWindowsDirectoryWritesOnlyTheFirstValue() {
        SettingsStore store(iniPath());
        // An empty directory stops the writes after the first value and gives false. One key is
        // below the limit of two, so the next start still counts as a first run.
        QVERIFY(!firstrun::writeSystem(store, QString(), true));
        QCOMPARE(store.listSection(settings::system),
                 (Pairs{{QStringLiteral("sys_NN_bkmrk"), QStringLiteral("bookmark.htm")}}));
        QVERIFY(firstrun::isFirstRun(store));

        // The next start runs the first-run writes again over the single value.
        store.save(settings::system, QStringLiteral("SYS_NN_BKMRK"), QStringLiteral("mine.htm"));
        // The repeated write replaces mine.htm with the standard value but keeps the key's first
        // spelling and place.
        QVERIFY(firstrun::writeSystem(store, QStringLiteral("/w"), false));
        const Pairs system = store.listSection(settings::system);
        // The one key left from the broken-off run plus five new ones; a duplicate of the first
        // would make seven.
        QCOMPARE(system.size(), 6);
        QCOMPARE(system.first(),
                 (QPair<QString, QString>{QStringLiteral("sys_NN_bkmrk"), QStringLiteral("bookmark.htm")}));
        QCOMPARE(system.last().first, QStringLiteral("sys_Sort"));
        QVERIFY(!firstrun::isFirstRun(store));
    }

    // Two stores on one path stand for two writers. Neither may answer from values it remembers,
    // so each read has to take the file as it is now.
    void everyReadSeesAnotherWritersValues() {
        SettingsStore first(iniPath());
        SettingsStore second(iniPath());
        // Read once while the file is absent, so that a store remembering that absence would fail
        // the read after the other one's save.
        QCOMPARE(first.read(settings::browsers, QStringLiteral("NNPath"), QStringLiteral("none")),
                 QStringLiteral("none"));

        second.save(settings::browsers, QStringLiteral("NNPath"), QStringLiteral("/opt/nav"));
        QCOMPARE(first.read(settings::browsers, QStringLiteral("NNPath")), QStringLiteral("/opt/nav"));

        // Saves interleave without losing each other's values.
        first.save(settings::browsers, QStringLiteral("MSIEPath"), QStringLiteral("/opt/ie"));
        // This store has not read the MSIEPath that the other one just saved. Its save has to
        // start from the current file, or that value would be lost.
        second.save(settings::browsers, QStringLiteral("nnpath"), QStringLiteral("/opt/nav2"));
        const Pairs browsers{{QStringLiteral("NNPath"), QStringLiteral("/opt/nav2")},
                             {QStringLiteral("MSIEPath"), QStringLiteral("/opt/ie")}};
        QCOMPARE(first.listSection(settings::browsers), browsers);
    }

    void handEditedFileKeepsItsOtherLines() {
        // LF line ends, blanks around names, a comment and a key before any section.
        writeFileBytes("orphan=1\n[ system ]\nsys_Sort = 2\n; kept\n\n[Browsers]\nNNPath=n.exe\n");
        SettingsStore store(iniPath());
        // Both the section name and the value are matched without the blanks around them: "[
        // system ]" answers to the system section and " 2" reads as 2.
        QCOMPARE(store.readNumber(settings::system, QStringLiteral("sys_sort"), 0), 2);
        // A key standing before the first header belongs to no section, so it is not found in the
        // one that follows.
        QVERIFY(store.read(settings::system, QStringLiteral("orphan")).isEmpty());

        store.save(settings::system, QStringLiteral("sys_tray"), QStringLiteral("True"));
        // The new key goes right after the section's last key, ahead of the comment and the blank
        // line. Other lines keep their text and inner blanks, but the whole file now ends its
        // lines with CRLF.
        QCOMPARE(fileBytes(), QByteArray("orphan=1\r\n[ system ]\r\nsys_Sort = 2\r\nsys_tray=True\r\n; kept\r\n\r\n"
                                         "[Browsers]\r\nNNPath=n.exe\r\n"));
    }

    void unwritableFileRaises() {
        // The settings folder's place is taken by a plain file.
        QFile blocker(QDir(m_dir->path()).filePath(QStringLiteral("Vantorel")));
        // Opening for writing creates the file; with that name taken, the folder of the same name
        // cannot be made.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SettingsStore store(iniPath());
        // Only the save stands inside the macro, so constructing the store on such a path must not
        // raise an error.
        QVERIFY_THROWS_EXCEPTION(RuntimeError,
                                 store.save(settings::system, QStringLiteral("sys_Sort"), QStringLiteral("0")));
    }
};

// Supplies a main() with a QCoreApplication, so no display is needed. The include after it brings
// in the meta-object code that Q_OBJECT requires for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_SettingsStore)
#include "tst_settingsstore.moc"
