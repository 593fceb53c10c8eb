// The command line: help and version answer and end; unknown options and arguments end with a usage message;
// no options, or only Qt's own, start the program; the browser tasks run and end it.

#include "support/commandline.h"

#include <QTest>

class tst_CommandLine : public QObject {
    Q_OBJECT
private slots:
    void handles_data();
    void handles();
};

// Rows that end well expect text in out alone; usage errors expect status 2 and text in err alone,
// with the reason first and the usage after a blank line.
void tst_CommandLine::handles_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status"); // -1: the program starts
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString usage = QStringLiteral("Usage: vantorel [options]\n");
    QTest::newRow("none") << QStringList{"/usr/bin/vantorel"} << -1 << QString() << QString();
    // Covers Qt options with a separate value, with a value after "=" and with none; the program
    // must leave them to Qt and start.
    QTest::newRow("qt's own") << QStringList{"vantorel", "-platform", "offscreen", "-style=fusion", "-reverse"} << -1
                              << QString() << QString();
    QTest::newRow("version") << QStringList{"/opt/x/bin/vantorel", "--version"} << 0 << "Vantorel 1.0a\n" << QString();
    QTest::newRow("short version") << QStringList{"vantorel", "-v"} << 0 << "Vantorel 1.0a\n" << QString();
    // Started as "./vantorel", yet the usage line must show the bare name.
    QTest::newRow("help") << QStringList{"./vantorel", "--help"} << 0 << usage << QString();
    QTest::newRow("short help") << QStringList{"vantorel", "-h"} << 0 << usage << QString();
    QTest::newRow("unknown option") << QStringList{"vantorel", "--frobnicate"} << 2 << QString()
                                    << "vantorel: Unknown option 'frobnicate'.\n\n" + usage;
    QTest::newRow("argument") << QStringList{"vantorel", "bookmarks.htm"} << 2 << QString()
                              << "vantorel: Unexpected argument 'bookmarks.htm'.\n\n" + usage;
    // This option takes the next argument as its value, and here the list ends first.
    QTest::newRow("qt option without its value") << QStringList{"vantorel", "-platform"} << 2 << QString()
                                                 << "vantorel: Missing value after '-platform'.\n\n" + usage;
    QTest::newRow("connect browsers") << QStringList{"vantorel", "--connect-browsers"} << 0 << "connected\n"
                                      << QString();
    // Status 1 differs from the 0 of the connect row, which shows that the task's own result is
    // handed on.
    QTest::newRow("disconnect browsers") << QStringList{"vantorel", "--disconnect-browsers"} << 1 << "disconnected\n"
                                         << QString();
    // The empty out also proves that neither task ran before the clash was found, since each would
    // have written its line.
    QTest::newRow("connect and disconnect")
        << QStringList{"vantorel", "--connect-browsers", "--disconnect-browsers"} << 2 << QString()
        << "vantorel: --connect-browsers and --disconnect-browsers exclude each other.\n\n" + usage;
}

void tst_CommandLine::handles() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QString outText;
    QString errText;
    QTextStream outStream(&outText);
    QTextStream errStream(&errText);
    // The comma operator writes the line first and then returns the number after it as the task's
    // status.
    const commandline::Tasks tasks{[](QTextStream& o) { return o << "connected\n", 0; },
                                   [](QTextStream& o) { return o << "disconnected\n", 1; }};
    const std::optional<int> result = commandline::handle(arguments, outStream, errStream, tasks);
    // No value means that the program should start; it is mapped to the -1 used in the rows.
    QCOMPARE(result.value_or(-1), status);
    // Only the start is compared, so the list of options after the usage line can change freely.
    // Every string starts with an empty one, so a row that expects silence needs the isEmpty()
    // test.
    QVERIFY2(out.isEmpty() ? outText.isEmpty() : outText.startsWith(out), qPrintable(outText));
    QVERIFY2(err.isEmpty() ? errText.isEmpty() : errText.startsWith(err), qPrintable(errText));
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
