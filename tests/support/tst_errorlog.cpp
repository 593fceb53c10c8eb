// The error reporter: its box, its byte-exact ERROR.LOG line, and the box when the log cannot be written.

#include "testenvironment.h"

#include <QDir>
#include <QTest>

// Each test builds its own TestEnvironment, so every log starts out absent and no line carries
// over.
class tst_ErrorLog : public QObject {
    Q_OBJECT
private slots:
    void reportShowsBoxThenWritesLine_data();
    void reportShowsBoxThenWritesLine();
    void linesAccumulateWithCrLf();
    void unwritableLogGivesSecondBox();
};

// Each row gives the three values passed to gsLogError(), then the box text and the two padded
// fields expected in the log: 40 characters for the location and 6 for the number.
void tst_ErrorLog::reportShowsBoxThenWritesLine_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QString>("labelField");
    QTest::addColumn<QString>("numberField");
    // Exactly 40 characters, 13 up to the dot and 27 after it, so it fills the location field with
    // no padding.
    const QString label40 = QStringLiteral("frmItemsList.abcdefghijklmnopqrstuvwxyz0");
    QTest::newRow("notice") << 0 << "URL imported."
                            << "gsWriteGrid"
                            << "URL imported."
                            << "gsWriteGrid                             "
                            << "0     ";
    // A positive number puts "Error 53: " before the message in the box; the log line keeps the
    // bare message, as the number has its own field.
    QTest::newRow("file not found") << 53 << "File not found"
                                    << "gsInitItemGrid"
                                    << "Error 53: File not found"
                                    << "gsInitItemGrid                          "
                                    << "53    ";
    // A negative number gets no "Error" prefix in the box, just like 0, but is still logged with
    // its sign.
    QTest::newRow("negative") << -7 << "Odd"
                              << "x"
                              << "Odd" << QString("x").leftJustified(40) << "-7    ";
    QTest::newRow("label of 40") << 1 << "m" << label40 << "Error 1: m" << label40 << "1     ";
    // One character too many: the "Z" must be cut off, or the fields after it would shift.
    QTest::newRow("label of 41") << 1 << "m" << label40 + "Z"
                                 << "Error 1: m" << label40 << "1     ";
    // Line breaks inside a message go into the log unchanged, so one report can span several lines
    // of the file.
    QTest::newRow("line breaks") << 0 << "two\r\nlines"
                                 << "y"
                                 << "two\r\nlines" << QString("y").leftJustified(40) << "0     ";
}

void tst_ErrorLog::reportShowsBoxThenWritesLine() {
    QFETCH(int, number);
    QFETCH(QString, message);
    QFETCH(QString, location);
    QFETCH(QString, boxText);
    QFETCH(QString, labelField);
    QFETCH(QString, numberField);
    TestEnvironment env;
    // Month and day differ, so the expected "01/02/2026" fixes the order as month first.
    env.clock.set(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    env.ui.answer(Ui::Answer::Ok);
    env.log.gsLogError(number, message, location, true);

    QCOMPARE(env.ui.events, QStringList({"beep", "box: " + boxText}));
    QCOMPARE(env.ui.boxes.first().icon, Ui::Icon::Exclamation);
    QCOMPARE(env.ui.boxes.first().buttons, Ui::Buttons::Ok);
    QCOMPARE(env.ui.boxes.first().title, QStringLiteral("Vantorel 1.0a"));
    // After the stamp come location, number, program directory, current directory and message,
    // parted by single blanks and ended by CR LF.
    const QByteArray expected = ("01/02/2026 03:04:05 " + labelField + " " + numberField + " " +
                                 QDir::toNativeSeparators(env.programDir.path()) + " " +
                                 QDir::toNativeSeparators(QDir::currentPath()) + " " + message + "\r\n")
                                    .toUtf8();
    QCOMPARE(env.readFile("ERROR.LOG"), expected);
}

// With false as the last argument a report goes to the log alone, without a box or a beep.
void tst_ErrorLog::linesAccumulateWithCrLf() {
    TestEnvironment env;
    env.log.gsLogError(0, "first", "a", false);
    env.log.gsLogError(0, "second", "b", false);
    QVERIFY(env.ui.events.isEmpty());
    const QStringList lines = env.logLines();
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].endsWith(" first"));
    QVERIFY(lines[1].endsWith(" second"));
    // Counted in the raw bytes, because logLines() has already taken the line ends away.
    QCOMPARE(env.readFile("ERROR.LOG").count("\r\n"), 2);
}

void tst_ErrorLog::unwritableLogGivesSecondBox() {
    TestEnvironment env;
    // A folder in the log's place cannot be opened for appending, whoever runs the test.
    QVERIFY(QDir(env.programDir.path()).mkdir("ERROR.LOG"));
    // Two answers are queued because two boxes come up: the report itself and the complaint about
    // the log. With one, the second box would fail the test as unexpected.
    env.ui.answer(Ui::Answer::Ok);
    env.ui.answer(Ui::Answer::Ok);
    env.log.gsLogError(53, "File not found", "gsWriteGrid", true);
    QCOMPARE(env.ui.events,
             QStringList({"beep", "box: Error 53: File not found", "beep", "box: Error opening Error log file."}));
    QCOMPARE(env.ui.boxes.last().icon, Ui::Icon::Exclamation);
}

QTEST_MAIN(tst_ErrorLog)
#include "tst_errorlog.moc"
