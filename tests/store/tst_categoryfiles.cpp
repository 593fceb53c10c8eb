// Item lines, the category folder's files, their backups and their encoding.

#include "emptycurrentdirectory.h"
#include "filesizelimit.h"
#include "testenvironment.h"

#include "fixedclock.h"
#include "mainwindow/frmproperties.h"
#include "store/categoryfolder.h"
#include "store/itemline.h"
#include "store/removalrecord.h"
#include "store/seeditems.h"
#include "support/product.h"
#include "support/runtimeerror.h"
#include "support/textfile.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Checks the text form of items from single line to whole folder: lines are parsed and written
// back, bytes are split and decoded into lines, and category files are created, rewritten,
// renamed, appended to and removed. Qt Test runs a slot once for each row of the slot named like
// it with "_data" added, and the two share only the column names given to addColumn and QFETCH.
// The folder tests build a TestEnvironment of their own, act through CategoryFolder on its program
// directory and then read the files back as raw bytes, so line ends count. Failures are expected
// as a RuntimeError whose number is compared, with 0 standing for no error.
class tst_CategoryFiles : public QObject {
    Q_OBJECT
private slots:
    void parsesItemLines_data();
    void parsesItemLines();
    void readsEveryLineTheProgramWrites();
    void formatsWithClosingMark();
    void readsLfAndOldEncodings();
    void splitsAtEveryLineEnd_data();
    void splitsAtEveryLineEnd();
    void rewriteKeepsPreviousContentAsBackup();
    void failedRewriteLeavesFileAsItWas();
    void namesListCategoryFilesOnly();
    void namesComeInListingOrder_data();
    void namesComeInListingOrder();
    void refusesUnsafeNames_data();
    void refusesUnsafeNames();
    void pathsStayInTheFolder_data();
    void pathsStayInTheFolder();
    void createAndRenameNeverOverwrite();
    void removeLeavesBackup();
    void removalRecordFollowsItsCategory();
    void appendEndsAnOpenLastLineFirst();
};

// The rule behind the rows: the opening "!" is dropped, each "!,!" ends a field, the fifth field
// takes all that is left, and one "!" at the very end is dropped. Fields the line does not reach
// come back empty.
void tst_CategoryFiles::parsesItemLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("five fields") << "!T!,!U!,!E!,!M!,!D!" << QStringList{"T", "U", "E", "M", "D"};
    QTest::newRow("four fields") << "!T!,!U!,!E!,!M!" << QStringList{"T", "U", "E", "M", ""};
    // The last field may lack its closing mark, and a comma without marks around it is plain text,
    // so "rest, of the line" stays whole.
    QTest::newRow("seed line, no closing mark")
        << "!T!,!U!,!E!,!M!,!rest, of the line" << QStringList{"T", "U", "E", "M", "rest, of the line"};
    QTest::newRow("empty description") << "!T!,!U!,!E!,!M!,!!" << QStringList{"T", "U", "E", "M", ""};
    QTest::newRow("commas in fields") << "!a,b!,!u,v!,!E!,!M!,!x, y!" << QStringList{"a,b", "u,v", "E", "M", "x, y"};
    // Lines edited by hand: a "!" ends a field only before "!,!" or at the line's end.
    QTest::newRow("mark inside a title") << "!Yahoo! News!,!http://y/!,!E!,!M!,!D!"
                                         << QStringList{"Yahoo! News", "http://y/", "E", "M", "D"};
    // After the opening mark the text is "Wow!!,!http...", where the first "!,!" starts at the
    // second of the two marks. The first one therefore stays in the title.
    QTest::newRow("mark ending a title") << "!Wow!!,!http://w/!,!E!,!M!,!D!"
                                         << QStringList{"Wow!", "http://w/", "E", "M", "D"};
    // The separator "!,!" uses up its own closing mark, so the further "!" belongs to the URL and
    // gives "!u".
    QTest::newRow("mark opening a URL") << "!T!,!!u!,!E!,!M!" << QStringList{"T", "!u", "E", "M", ""};
    // The "!" after Title is followed by neither a comma nor the line's end, so no field ends
    // there and the whole text is the title.
    QTest::newRow("no separator") << "!Title!http://nocomma/" << QStringList{"Title!http://nocomma/", "", "", "", ""};
    // What remains of a cut separator, "!,", is dropped and does not end up in the title.
    QTest::newRow("separator cut short") << "!Title!," << QStringList{"Title", "", "", "", ""};
    // Just one mark is taken off the end: "Great! Really!!" becomes "Great! Really!".
    QTest::newRow("mark in a description")
        << "!T!,!U!,!E!,!M!,!Great! Really!!" << QStringList{"T", "U", "E", "M", "Great! Really!"};
    // Rows keep UTF-8: every character comes back, a byte order mark opening a cell and one beyond the first plane.
    QTest::newRow("beyond ASCII") << QStringLiteral("!\uFEFF\uFEFFcaf\u00E9!,!\U0001F600!,!E!,!M!,!\u00DF!")
                                  << QStringList{QStringLiteral("\uFEFF\uFEFFcaf\u00E9"), QStringLiteral("\U0001F600"),
                                                 "E", "M", QStringLiteral("\u00DF")};
    // A long line beyond ASCII, once taken for another by Qt's comparison of UTF-16 with UTF-8 (the fuzz target's
    // find).
    const QString date = QString(81, u'7') + QString(44, QChar(0xFFFD)) + QChar(0xC3) + QString(9, QChar(0xFFFD)) +
                         QStringLiteral("77777778");
    // The date has 143 UTF-16 units (81 + 44 + 1 + 9 + 8) but takes 250 bytes in UTF-8, so a
    // comparison that mixes the two forms cannot go by length.
    QTest::newRow("long date beyond ASCII") << "!!,!!,!" + date + "!,!!,!;!" << QStringList{"", "", date, "", ";"};
}

void tst_CategoryFiles::parsesItemLines() {
    QFETCH(QString, line);
    QFETCH(QStringList, cells);
    const ItemRow row = itemline::parse(line);
    QStringList shown;
    for (int column = 0; column < ColumnCount; ++column)
        shown.append(row[column]);
    // The cells were turned back into QStrings first, so the texts are compared and not the form
    // in which a row stores them.
    QCOMPARE(shown, cells);
}

void tst_CategoryFiles::readsEveryLineTheProgramWrites() {
    FixedClock clock;
    // The lines below take their dates from the same clock, so the comparison with this stamp
    // holds only while the clock gives the same second at every reading.
    const QString stamp = itemline::dateStamp(clock.now());
    const QStringList written =
        seeditems::lines(seeditems::Wording::FirstRun, clock) + seeditems::lines(seeditems::Wording::Recreated, clock);
    for (const QString& line : written) {
        const ItemRow row = itemline::parse(line);
        QVERIFY2(row[ColTitle].startsWith(product::maker) && row[ColURL].startsWith("http"), qPrintable(line));
        QCOMPARE(row[ColDateEntered], stamp);
        // A line ending in a closing mark would fail here, because parsing drops that mark from
        // the description; the lines must thus end in the description itself. The test for
        // emptiness is needed because every string ends with the empty one.
        QVERIFY(line.endsWith(row[ColDescription]) && !row[ColDescription].isEmpty());
    }
    // Without a fifth argument newLine must still give a line that parses to an empty description.
    QCOMPARE(itemline::parse(itemline::newLine("T", "U", stamp, stamp)), (ItemRow{"T", "U", stamp, stamp, ""}));
    // Cells as the properties dialog cleans them, and a description that keeps its own marks.
    const ItemRow cells[] = {
        {"T", "U", stamp, stamp, "D"},
        {"", "", "", "", ""},
        {itemline::storableTitle("Hey! You!"), itemline::storableURL("http://x/?a=!b"), stamp, stamp,
         frmProperties::cleanDescription("one!,!two\nthree")},
        {",a,", ",", "", "", "!"},
        {"T", "U", stamp, stamp, "ends in a mark!"},
        {"T", "U", stamp, stamp, "holds !,! a separator"},
    };
    // Both writers must add a closing mark: without it "ends in a mark!" would lose its own. A
    // "!,!" is kept in the description only because that is the last field; in an earlier cell it
    // would split the line, as "one!,!two" in a title would.
    for (const ItemRow& row : cells) {
        QCOMPARE(itemline::parse(itemline::format(row)), row);
        QCOMPARE(itemline::parse(itemline::newLine(row[0], row[1], row[2], row[3], row[4])), row);
    }
}

void tst_CategoryFiles::formatsWithClosingMark() {
    // The input has no closing mark and the output has one, so formatting a parsed line does not
    // always give back the same text.
    const ItemRow row = itemline::parse(u"!T!,!U!,!E!,!M!,!desc");
    QCOMPARE(itemline::format(row), QStringLiteral("!T!,!U!,!E!,!M!,!desc!"));
    // Two digits for each part and a 24-hour clock: texts of this form sort in the order of their
    // times.
    QCOMPARE(itemline::dateStamp(QDateTime(QDate(2026, 1, 2), QTime(13, 4, 5))), QStringLiteral("2026-01-02 13:04:05"));
}

void tst_CategoryFiles::readsLfAndOldEncodings() {
    // LF alone ends a line too; a line that is no UTF-8 is Windows-1252 (0xE9 e acute, 0x80 the euro sign).
    const QStringList lines = textfile::decodeLines("caf\xE9 \x80\nna\xC3\xAFve\r\nlast");
    // The encoding is chosen line by line: the first line falls back to Windows-1252 while the
    // second, being valid UTF-8, is read as such. The last line counts although nothing ends it.
    QCOMPARE(lines, QStringList({QString::fromUtf8("caf\u00E9 \u20AC"), QString::fromUtf8("na\u00EFve"), "last"}));
    // Writing does not return to the old encoding: the one character becomes the two UTF-8 bytes
    // C3 A9, followed by CR LF.
    QCOMPARE(textfile::encodeLine(QString::fromUtf8("\u00E9")), QByteArray("\xC3\xA9\r\n"));
}

void tst_CategoryFiles::splitsAtEveryLineEnd_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    const QString eAcute = QStringLiteral("caf\u00E9");
    // The CR at the end closes the second line and does not open an empty third one.
    QTest::newRow("CR alone") << QByteArray("!a!\r!b!\r") << QStringList{"!a!", "!b!"};
    // A hex escape in a C++ literal takes in every hex digit that follows, so a letter from a to f
    // placed right after \xE9 would change the byte. Split the literal when such a text is needed.
    QTest::newRow("CR alone, old encoding") << QByteArray("!a!\rcaf\xE9\r") << QStringList{"!a!", eAcute};
    // CR LF is one line end; counted as two it would put an empty line between "b" and "c".
    QTest::newRow("every kind") << QByteArray("a\rb\r\nc\nd") << QStringList{"a", "b", "c", "d"};
    // Read as CR LF, CR, CR LF, which makes three empty lines.
    QTest::newRow("empty lines") << QByteArray("\r\n\r\r\n") << QStringList{"", "", ""};
    // A byte order mark opens the file; one at the start of a later line is text of that line.
    const QString mark(QChar(0xFEFF));
    QTest::newRow("marks, UTF-8") << QByteArray("\xEF\xBB\xBFone\r\n\xEF\xBB\xBFtwo\r\n")
                                  << QStringList{"one", mark + "two"};
    // All marks at the very start go, not just the first, so that the text begins with "[System]".
    QTest::newRow("marks opening the file")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[System]") << QStringList{"[System]"};
    QTest::newRow("no line end at the end, beyond ASCII")
        << QStringLiteral("caf\u00E9 \U0001F600\ncaf\u00E9").toUtf8() << QStringList{eAcute + " \U0001F600", eAcute};
    // The middle line alone falls back to the old encoding. If it took the whole file with it, the
    // mark opening the third line would come out as three Windows-1252 characters.
    QTest::newRow("marks, old encoding") << QByteArray("\xEF\xBB\xBFone\r\ncaf\xE9\r\n\xEF\xBB\xBFtwo\r\n")
                                         << QStringList{"one", eAcute, mark + "two"};
}

// Whole, and read from the file a block at a time, whatever the blocks cut (a CR from its LF, a character's bytes,
// the marks that open the file).
void tst_CategoryFiles::splitsAtEveryLineEnd() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(textfile::decodeLines(bytes), lines);
    QStringList inUtf8;
    // The callback returns true to be given the next line; its second view of bytes is not used
    // here.
    textfile::forEachUtf8LineWithBytes(bytes, [&](QByteArrayView line, QByteArrayView) {
        inUtf8.append(itemline::decoded(line));
        return true;
    });
    QCOMPARE(inUtf8, lines);
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("file.vtl"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    // QFile buffers what is written, so the file must be closed before it is read by its path.
    file.close();
    // Blocks of one byte cut at every possible place, the sizes up to 7 shift the cuts, and the
    // last size holds each of these inputs in a single block.
    for (const qsizetype blockSize : {1, 2, 3, 4, 7, 1024 * 1024}) {
        QByteArray seen;
        // Every line's text in UTF-8, the old encoding's too.
        QStringList utf8;
        textfile::forEachUtf8LineOfFile(
            path, [&](QByteArrayView block) { seen += block; },
            [&](QByteArrayView line) {
                utf8.append(itemline::decoded(line));
                return true;
            },
            blockSize);
        // The block callback must get the file's bytes unchanged, opening marks and line ends
        // included, although the line callback gets neither.
        QCOMPARE(seen, bytes);
        QCOMPARE(utf8, lines);
    }
}

void tst_CategoryFiles::rewriteKeepsPreviousContentAsBackup() {
    TestEnvironment env;
    CategoryFolder folder(env.programDir.path());
    env.writeCategory("Work", {"!zero!"});
    folder.rewrite("Work", {"!one!"});
    // The second rewrite replaces the backup left by the first, so "!zero!" is gone: the backup
    // holds one earlier state, not a history.
    folder.rewrite("Work", {"!two!", "!three!"});
    QCOMPARE(env.readFile("Work.vtl"), QByteArray("!two!\r\n!three!\r\n"));
    QCOMPARE(env.readFile("Work.bmk"), QByteArray("!one!\r\n"));
    // An empty list empties the file but does not remove it, and the earlier content still goes to
    // the backup.
    folder.rewrite("Work", {});
    QCOMPARE(env.readFile("Work.vtl"), QByteArray());
    QCOMPARE(env.readFile("Work.bmk"), QByteArray("!two!\r\n!three!\r\n"));
}

void tst_CategoryFiles::failedRewriteLeavesFileAsItWas() {
    TestEnvironment env;
    CategoryFolder folder(env.programDir.path());
    env.writeCategory("Work", {"!old!"});
    int number = 0;
    try {
        // Declared inside the try block, so the limit is destroyed before the checks below look at
        // the files.
        const FileSizeLimit limit(64);
        folder.rewrite("Work", {QString(200, 'x')});
    } catch (const RuntimeError& error) {
        number = error.number();
    }
    // Had the rewrite gone through, number would still be 0 and the comparisons after it would say
    // nothing about a failure.
    QVERIFY(number != 0);
    QCOMPARE(env.readFile("Work.vtl"), QByteArray("!old!\r\n"));
    // No second file with the category suffix may stay behind, since the folder would list it as a
    // category.
    QCOMPARE(QDir(env.programDir.path()).entryList({"*.vtl"}), QStringList{"Work.vtl"});
}

void tst_CategoryFiles::namesListCategoryFilesOnly() {
    TestEnvironment env;
    env.writeCategory("b", {});
    env.writeCategory("a", {});
    env.writeFile("b.bmk", "");
    env.writeFile("notes.txt", "");
    CategoryFolder folder(env.programDir.path());
    // Names come without their suffix and sorted, though "b" was written first; the backup b.bmk
    // adds no second "b".
    QCOMPARE(folder.names(), QStringList({"a", "b"}));
}

void tst_CategoryFiles::namesComeInListingOrder_data() {
    QTest::addColumn<QStringList>("expected");
    // "~" is 0x7E, after every ASCII letter, but the a umlaut upper-cases to 0xC4 and so comes
    // last.
    QTest::newRow("letter case ignored") << QStringList{"Alpha", "beta", "Zeta", "~default", "\u00e4gypten"};
    // Digits go by character, so "10" precedes "9", and a blank (0x20) precedes "B". "_" (0x5F)
    // follows "Z" (0x5A) only because letters are upper-cased; against a lower-case "z" (0x7A) it
    // would come first.
    QTest::newRow("upper-cased code units") << QStringList{"10", "9", "A b", "Ab", "Z", "_x", "~default"};
    // Equal when upper-cased, so the names' own code units decide: "O" (0x4F) before "o" (0x6F),
    // "W" before "w". The row needs a file system that tells letter case apart.
    QTest::newRow("same name in two cases") << QStringList{"WORK", "Work", "work"};
}

// A Windows listing's order (letter case ignored), whatever order the folder stores its files in.
void tst_CategoryFiles::namesComeInListingOrder() {
    QFETCH(QStringList, expected);
    TestEnvironment env;
    // Written in reverse, so a listing in order of creation would not pass by chance.
    for (auto name = expected.crbegin(); name != expected.crend(); ++name)
        env.writeCategory(*name, {});
    QCOMPARE(CategoryFolder(env.programDir.path()).names(), expected);
}

void tst_CategoryFiles::refusesUnsafeNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("plain") << "Work stuff" << false;
    QTest::newRow("tilde") << "~default" << false;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("dot") << "." << true;
    QTest::newRow("dot dot") << ".." << true;
    QTest::newRow("slash") << "../escape" << true;
    QTest::newRow("backslash") << "a\\b" << true;
    QTest::newRow("control") << "a\tb" << true;
    // Qt takes a path beginning with ":" for a resource, which resolves against the current directory.
    QTest::newRow("colon first") << ":gone" << true;
    QTest::newRow("colon dot dot") << ":.." << true;
    QTest::newRow("colon inside") << "a:b" << false;
    QTest::newRow("leading blanks") << "  x" << false;
}

void tst_CategoryFiles::refusesUnsafeNames() {
    QFETCH(QString, name);
    QFETCH(bool, refused);
    int number = 0;
    try {
        CategoryFolder::checkName(name);
    } catch (const RuntimeError& error) {
        number = error.number();
    }
    // With no exception number stays 0, so one comparison covers both the accepted and the refused
    // names.
    QCOMPARE(number, refused ? rterr::BadFileName : 0);
}

void tst_CategoryFiles::pathsStayInTheFolder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inside");
    QTest::newRow("plain") << "Work" << true;
    QTest::newRow("colon first") << ":gone" << true;
    QTest::newRow("colon dot dot") << ":.." << true;
    QTest::newRow("dot dot") << ".." << true; // "...vtl"
    QTest::newRow("leading blanks") << "  x" << true;
    // checkName refuses this name, but the path methods accept it: they turn down only what would
    // leave the folder itself, and here a backslash is an ordinary character of a file name.
    QTest::newRow("backslash") << "a\\b" << true;
    QTest::newRow("parent") << "../x" << false;
    // A subfolder counts as outside too: category files lie directly in the folder.
    QTest::newRow("subfolder") << "a/b" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("colon and parent") << ":../x" << false;
}

void tst_CategoryFiles::pathsStayInTheFolder() {
    // Names as a hand-made file or a caller may bring them, past the dialog's own test.
    QFETCH(QString, name);
    QFETCH(bool, inside);
    TestEnvironment env;
    const CategoryFolder folder(env.programDir.path());
    for (const QString& fileName : {name + ".vtl", name + ".bmk"}) {
        QString path;
        int number = 0;
        try {
            // The suffix chooses the method, so the category's path and its backup's path obey the
            // same rule.
            path = fileName.endsWith(".vtl") ? folder.filePath(name) : folder.backupPath(name);
        } catch (const RuntimeError& error) {
            number = error.number();
        }
        QCOMPARE(number, inside ? 0 : rterr::BadFileName);
        if (inside)
            QCOMPARE(path, env.programDir.path() + u'/' + fileName);
    }
    if (!inside)
        return;
    // Created, renamed and removed in the folder whatever the current directory.
    EmptyCurrentDirectory startedFrom;
    folder.create(name);
    const bool created = QFile::exists(env.path(name + ".vtl"));
    // There and back, so the unusual name is used once as the source and once as the target of a
    // rename.
    folder.rename(name, "renamed");
    folder.rename("renamed", name);
    folder.rewrite(name, {"!x!"});
    const bool kept = env.readFile(name + ".vtl") == "!x!\r\n";
    folder.remove(name);
    // The results were kept in variables because a failing QVERIFY returns at once; checked
    // earlier, it would skip the steps that follow.
    QVERIFY(created);
    QVERIFY(kept);
    // A name resolved against the current directory would have left its files there.
    QVERIFY(startedFrom.stillEmpty());
}

void tst_CategoryFiles::createAndRenameNeverOverwrite() {
    TestEnvironment env;
    CategoryFolder folder(env.programDir.path());
    env.writeCategory("a", {"!kept!"});
    env.writeCategory("b", {"!mine!"});
    // Turns a call into its error number, 0 for success. Only RuntimeError is caught; another
    // exception would leave the test.
    const auto numberOf = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const RuntimeError& error) {
            return error.number();
        }
        return 0;
    };
    QCOMPARE(numberOf([&] { folder.create("a"); }), rterr::FileAlreadyExists);
    QCOMPARE(numberOf([&] { folder.rename("b", "a"); }), rterr::FileAlreadyExists);
    QCOMPARE(numberOf([&] { folder.rename("gone", "c"); }), rterr::FileNotFound);
    // Read after all three refusals, so neither the target nor the source of a refused rename may
    // have changed.
    QCOMPARE(env.readFile("a.vtl"), QByteArray("!kept!\r\n"));
    QCOMPARE(env.readFile("b.vtl"), QByteArray("!mine!\r\n"));
    QCOMPARE(numberOf([&] { folder.rename("b", "c"); }), 0);
    QCOMPARE(env.readFile("c.vtl"), QByteArray("!mine!\r\n"));
    QVERIFY(!folder.exists("b"));
}

void tst_CategoryFiles::removeLeavesBackup() {
    TestEnvironment env;
    CategoryFolder folder(env.programDir.path());
    env.writeCategory("a", {"!one!"});
    // Emptying the category moves "!one!" into the backup, which the removal must then leave
    // alone.
    folder.rewrite("a", {});
    folder.remove("a");
    QVERIFY(!folder.exists("a"));
    QCOMPARE(env.readFile("a.bmk"), QByteArray("!one!\r\n"));
    bool missing = false;
    try {
        // A second removal is an error, not a silent success, even though the backup still exists.
        folder.remove("a");
    } catch (const RuntimeError& error) {
        missing = error.number() == rterr::FileNotFound;
    }
    QVERIFY(missing);
}

void tst_CategoryFiles::removalRecordFollowsItsCategory() {
    // Renamed with its category, so that a merge of the renamed category still leaves out what was deleted; removed
    // with it, so that a category made anew under the name starts with no record.
    TestEnvironment env;
    CategoryFolder folder(env.programDir.path());
    const QString gone =
        itemline::newLine("Gone", "http://gone.example/", "2020-01-02 03:04:05", "2020-01-02 03:04:05");
    env.writeCategory("a", {});
    RemovalRecord(folder, "a").noteRemoved({gone});
    // A new RemovalRecord reads the entries, so they must have been stored in the folder and not
    // merely kept in the object that noted them.
    const QList<RemovalRecord::Entry> entries = RemovalRecord(folder, "a").entries();
    // Without this check the comparison after the rename would also pass for two empty lists.
    QCOMPARE(entries.size(), 1);
    folder.rename("a", "b");
    QVERIFY(!QFile::exists(env.path("a.removed")));
    QCOMPARE(RemovalRecord(folder, "b").entries(), entries);
    folder.remove("b");
    QVERIFY(!QFile::exists(env.path("b.removed")));
    folder.create("b");
    QVERIFY(RemovalRecord(folder, "b").entries().isEmpty());
}

void tst_CategoryFiles::appendEndsAnOpenLastLineFirst() {
    TestEnvironment env;
    CategoryFolder folder(env.programDir.path());
    // Written raw, without the line end that writeCategory adds, to leave the last line open.
    env.writeFile("a.vtl", "!one!");
    folder.appendLines("a", {"!two!"});
    // Now the last line is closed, so nothing may be put before the new one; an extra line end
    // would show as an empty line in the bytes below.
    folder.appendLines("a", {"!three!"});
    QCOMPARE(env.readFile("a.vtl"), QByteArray("!one!\r\n!two!\r\n!three!\r\n"));
    // Appending to a category that has no file creates it.
    folder.appendLines("new", {"!x!"});
    QCOMPARE(env.readFile("new.vtl"), QByteArray("!x!\r\n"));
}

// No GUI application is created, so the tests must not build widgets; cleanDescription is called
// without a dialog object.
QTEST_GUILESS_MAIN(tst_CategoryFiles)
#include "tst_categoryfiles.moc"
