// The duplicate check: which lines count as duplicates, the three policies, the question and its answers, the
// line written, and failures reported to the log.

#include "store/categorystore.h"
#include "store/duplicatecheck.h"
#include "support/product.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTest>

namespace {
// Tests that leave env.clock alone expect this time in both stamp fields, so the test clock has to
// start here and stand still until set() is called. lineForms_data spells the same time out in its
// expected bytes, so the two must change together.
const QString kStamp = QStringLiteral("2026-03-04 05:06:07");

// Builds a stored line of five fields: line("A", "b") gives !A!,!b!,!2020-01-02
// 03:04:05!,!2020-01-02 03:04:05!,!d!. The 2020 stamps differ from kStamp, so a line put there by
// a test can't be mistaken for one the check wrote.
QString line(const QString& title, const QString& url, const QString& description = QStringLiteral("d")) {
    return u'!' + title + QStringLiteral("!,!") + url +
           QStringLiteral("!,!2020-01-02 03:04:05!,!2020-01-02 03:04:05!,!") + description + u'!';
}

// The line expected from a run() without otherArgs: the description field is left out altogether,
// not written empty. One stamp fills both fields, which only fits a clock that doesn't move
// between readings.
QString fourFields(const QString& title, const QString& url, const QString& stamp = kStamp) {
    return u'!' + title + QStringLiteral("!,!") + url + QStringLiteral("!,!") + stamp + QStringLiteral("!,!") + stamp +
           u'!';
}

// One test's program directory with the check wired to it.
struct Fixture {
    // The order of these members matters: folder and store take their path from env, and check is
    // built from store and env. Members are initialised in the order declared and destroyed in
    // reverse, so env has to stay first and check last.
    TestEnvironment env;
    CategoryFolder folder{env.programDir.path()};
    CategoryStore store{env.programDir.path()};
    DuplicateCheck check{store, env.ui, env.clock, env.log};

    // Returns the check's own result: -1 when a line was added, 0 when none was. Policy 0 refuses
    // a duplicate, 1 asks and 2 adds it anyway. Title and url are references because a Cancel
    // empties them, so callers must pass named strings and can look at them afterwards.
    int run(QString& title, QString& url, int policy, const QString& target = QStringLiteral("Inbox"),
            const QVariantList& otherArgs = {}) {
        return check.mfCheckForDupes(title, url, otherArgs, target, policy);
    }

    // Every category file's bytes, to show that a call changed nothing.
    QMap<QString, QByteArray> snapshot() const {
        // Keyed by category name, so comparing two snapshots also shows a category file that
        // appeared or went, not only changed bytes.
        QMap<QString, QByteArray> files;
        for (const QString& name : folder.names())
            files.insert(name, env.readFile(name + QStringLiteral(".vtl")));
        return files;
    }
};

// The whole text is compared exactly, including the two blanks after "folder.". The category
// holding the item comes first and the target second.
QString question(const QString& title, const QString& found, const QString& target) {
    return title + QStringLiteral(" already exists in the ") + found +
           QStringLiteral(" folder.  Do you still wish to import this item into the ") + target +
           QStringLiteral(" folder?");
}
} // namespace

// Qt Test calls each private slot as a test, and runs a slot with a matching _data function once
// per row. Each test builds its own Fixture, so no files, answers or log lines carry over from one
// row to the next.
class TestDuplicateCheck : public QObject {
    Q_OBJECT

private slots:
    void notDuplicate_data();
    void notDuplicate();
    void duplicateRefused_data();
    void duplicateRefused();
    void askAnswers_data();
    void askAnswers();
    void askNamesOpenCategoryTwice();
    void allowAddsAgainWithFreshStamps();
    void lineForms_data();
    void lineForms();
    void filesReadAfreshEachCall();
    void policyReadEachCall();
    void otherPolicyAddsNothing_data();
    void otherPolicyAddsNothing();
    void handMadeCategoryTakesItems();
    void unwritableTargetReported_data();
    void unwritableTargetReported();
};

// An item is a duplicate only when title and URL both match exactly, letter case and blanks
// included. The prefix rows depend on the closing marks: "Foo" gives "!Foo!", which does not begin
// a line starting "!Foobar!".
void TestDuplicateCheck::notDuplicate_data() {
    QTest::addColumn<int>("policy");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");

    struct Case {
        const char* name;
        QString title;
        QString url;
    };
    // Each against the stored item "Foobar" at "http://a.example/x".
    const Case cases[] = {
        {"title letter case", QStringLiteral("FOOBAR"), QStringLiteral("http://a.example/x")},
        {"URL letter case", QStringLiteral("Foobar"), QStringLiteral("http://A.example/x")},
        {"other URL", QStringLiteral("Foobar"), QStringLiteral("http://b.example/x")},
        {"other title", QStringLiteral("Barfoo"), QStringLiteral("http://a.example/x")},
        {"title is a prefix", QStringLiteral("Foo"), QStringLiteral("http://a.example/x")},
        {"URL is a prefix", QStringLiteral("Foobar"), QStringLiteral("http://a.example/")},
        {"blank not trimmed", QStringLiteral("Foobar "), QStringLiteral("http://a.example/x")},
    };
    // Policy 2 is left out because it adds the item whether or not it is stored already, so it
    // would prove nothing about matching. Seven cases under two policies make 14 rows.
    for (int policy : {0, 1})
        for (const Case& c : cases)
            QTest::addRow("%s, policy %d", c.name, policy) << policy << c.title << c.url;
}

void TestDuplicateCheck::notDuplicate() {
    QFETCH(int, policy);
    QFETCH(QString, title);
    QFETCH(QString, url);
    Fixture f;
    const QString stored = line(QStringLiteral("Foobar"), QStringLiteral("http://a.example/x"));
    f.env.writeCategory(QStringLiteral("Inbox"), {stored});
    f.env.writeCategory(QStringLiteral("Other"), {stored});

    // The check gets copies, so the fetched title and url remain as the originals to compare with
    // after the call.
    QString t = title, u = url;
    QCOMPARE(f.run(t, u, policy), -1);

    QCOMPARE(f.env.categoryLines(QStringLiteral("Inbox")), QStringList({stored, fourFields(title, url)}));
    QCOMPARE(f.env.categoryLines(QStringLiteral("Other")), QStringList({stored}));
    QCOMPARE(t, title);
    QCOMPARE(u, url);
    // Under policy 1 this shows that the question is not asked when nothing matches.
    QVERIFY(f.env.ui.events.isEmpty());
}

void TestDuplicateCheck::duplicateRefused_data() {
    QTest::addColumn<QStringList>("otherLines");

    // Title and URL with all their marks: the part of a line that decides a match. The rows vary
    // what follows it or what stands before the line, such as a missing last mark or an empty line
    // in between, and each must still be refused.
    const QString key = QStringLiteral("!Title!,!http://a.example/!");
    QTest::newRow("five fields") << QStringList{line(QStringLiteral("Title"), QStringLiteral("http://a.example/"))};
    QTest::newRow("four fields") << QStringList{key + QStringLiteral(",!2020-01-02 03:04:05!,!2020-01-02 03:04:05!")};
    QTest::newRow("seed line without closing mark")
        << QStringList{key + QStringLiteral(",!2020-01-02 03:04:05!,!2020-01-02 03:04:05!,!about us")};
    QTest::newRow("after other lines") << QStringList{
        line(QStringLiteral("A"), QStringLiteral("b")), QString(),
        line(QStringLiteral("Title"), QStringLiteral("http://a.example/"))};
}

// The target is Inbox but the duplicate lies in Other, so a refusal here shows that the search
// covers categories besides the target.
void TestDuplicateCheck::duplicateRefused() {
    QFETCH(QStringList, otherLines);
    Fixture f;
    f.env.writeCategory(QStringLiteral("Inbox"), {line(QStringLiteral("Kept"), QStringLiteral("http://k.example/"))});
    f.env.writeCategory(QStringLiteral("Other"), otherLines);
    const auto before = f.snapshot();

    QString title = QStringLiteral("Title"), url = QStringLiteral("http://a.example/");
    QCOMPARE(f.run(title, url, 0), 0);

    QCOMPARE(f.snapshot(), before);
    QCOMPARE(title, QStringLiteral("Title"));
    QCOMPARE(url, QStringLiteral("http://a.example/"));
    QVERIFY(f.env.ui.events.isEmpty());
    QVERIFY(f.env.logLines().isEmpty());
}

// No and Cancel both return 0 and add nothing. They differ in what happens to the caller's
// strings: No leaves title and URL as they were, Cancel empties both.
void TestDuplicateCheck::askAnswers_data() {
    QTest::addColumn<Ui::Answer>("answer");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("added");
    QTest::addColumn<bool>("emptied");

    QTest::newRow("yes") << Ui::Answer::Yes << -1 << true << false;
    QTest::newRow("no") << Ui::Answer::No << 0 << false << false;
    QTest::newRow("cancel") << Ui::Answer::Cancel << 0 << false << true;
}

// The item is stored in several categories: one question, naming the first of them in listing order.
void TestDuplicateCheck::askAnswers() {
    QFETCH(Ui::Answer, answer);
    QFETCH(int, expected);
    QFETCH(bool, added);
    QFETCH(bool, emptied);
    Fixture f;
    const QString stored = line(QStringLiteral("Title"), QStringLiteral("http://a.example/"));
    // Letter case ignored: "apple" comes before "Banana", though "B" comes before "a".
    for (const char* name : {"mango", "Banana", "apple", "zebra"})
        f.env.writeCategory(QLatin1String(name), {stored});
    f.env.writeCategory(QStringLiteral("Inbox"), {});
    const QString firstHolder = QStringLiteral("apple");
    const auto before = f.snapshot();

    // Pending events run after Yes and before the line is written. The context object takes a call that never
    // ran away with it, so it cannot outlive what it points at.
    bool eventRan = false;
    // Empty both when the event ran before the write and when it never ran, so eventRan has to be
    // checked along with it.
    QStringList inboxWhenEventRan;
    QObject context;
    // A queued call is only posted here and runs when events are next processed. Nothing in this
    // test does that itself, so eventRan can turn true only if run() processes events.
    QMetaObject::invokeMethod(
        &context,
        [&] {
            eventRan = true;
            inboxWhenEventRan = f.env.categoryLines(QStringLiteral("Inbox"));
        },
        Qt::QueuedConnection);

    // The scripted answer must be in place before run(), because the question is asked and
    // answered inside that call.
    f.env.ui.answer(answer);
    QString title = QStringLiteral("Title"), url = QStringLiteral("http://a.example/");
    QCOMPARE(f.run(title, url, 1), expected);

    QCOMPARE(f.env.ui.boxes.size(), 1);
    const ScriptedUi::Box& box = f.env.ui.boxes.first();
    QCOMPARE(box.text, question(QStringLiteral("Title"), firstHolder, QStringLiteral("Inbox")));
    QCOMPARE(box.buttons, Ui::Buttons::YesNoCancel);
    QCOMPARE(box.icon, Ui::Icon::Question);
    QCOMPARE(box.title, product::title);
    QCOMPARE(f.env.ui.events.size(), 1); // no beep

    QCOMPARE(title, emptied ? QString() : QStringLiteral("Title"));
    QCOMPARE(url, emptied ? QString() : QStringLiteral("http://a.example/"));
    if (added) {
        QVERIFY(eventRan);
        QVERIFY(inboxWhenEventRan.isEmpty());
        QCOMPARE(f.env.categoryLines(QStringLiteral("Inbox")),
                 QStringList{fourFields(QStringLiteral("Title"), QStringLiteral("http://a.example/"))});
        // Inbox is taken out of both snapshots because it gained the line; the four categories
        // that already held the item must keep their exact bytes.
        auto rest = f.snapshot();
        rest.remove(QStringLiteral("Inbox"));
        auto restBefore = before;
        restBefore.remove(QStringLiteral("Inbox"));
        QCOMPARE(rest, restBefore);
    } else {
        QCOMPARE(f.snapshot(), before);
    }
    QVERIFY(f.env.logLines().isEmpty());
}

// The only duplicate is in the target itself, so the question names Work as both the holder and
// the destination. After Yes the second copy is appended below the first, which stays unchanged.
void TestDuplicateCheck::askNamesOpenCategoryTwice() {
    Fixture f;
    const QString stored = line(QStringLiteral("Title"), QStringLiteral("http://a.example/"));
    f.env.writeCategory(QStringLiteral("Work"), {stored});
    f.env.ui.answer(Ui::Answer::Yes);

    QString title = QStringLiteral("Title"), url = QStringLiteral("http://a.example/");
    QCOMPARE(f.run(title, url, 1, QStringLiteral("Work")), -1);

    QCOMPARE(f.env.ui.boxTexts(),
             QStringList{question(QStringLiteral("Title"), QStringLiteral("Work"), QStringLiteral("Work"))});
    QCOMPARE(f.env.categoryLines(QStringLiteral("Work")),
             QStringList({stored, fourFields(QStringLiteral("Title"), QStringLiteral("http://a.example/"))}));
}

void TestDuplicateCheck::allowAddsAgainWithFreshStamps() {
    Fixture f;
    // The clock moves on one second per reading, starting with 05:06:58. Each added line takes two
    // readings, so the first gets 58 and 59 and the second 05:07:00 and 05:07:01, which shows that
    // no stamp is reused.
    f.env.clock.set(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 58)), 1);
    const QString stored = line(QStringLiteral("Title"), QStringLiteral("http://a.example/"));
    f.env.writeCategory(QStringLiteral("Inbox"), {stored});
    f.env.writeCategory(QStringLiteral("Other"), {stored});

    QString title = QStringLiteral("Title"), url = QStringLiteral("http://a.example/");
    QCOMPARE(f.run(title, url, 2), -1);
    QCOMPARE(f.run(title, url, 2), -1);

    const QString prefix = QStringLiteral("!Title!,!http://a.example/!,!");
    QCOMPARE(f.env.categoryLines(QStringLiteral("Inbox")),
             QStringList({stored, prefix + QStringLiteral("2026-03-04 05:06:58!,!2026-03-04 05:06:59!"),
                          prefix + QStringLiteral("2026-03-04 05:07:00!,!2026-03-04 05:07:01!")}));
    QVERIFY(f.env.ui.events.isEmpty());
}

// The first of the further values is the description. An invalid or null variant leaves a line of
// four fields, while a variant holding an empty string is still a value and gives a fifth field,
// written as !!.
void TestDuplicateCheck::lineForms_data() {
    QTest::addColumn<QVariantList>("otherArgs");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray head = "! A, b !,!http://x.example/?q=1,2!,!2026-03-04 05:06:07!,!2026-03-04 05:06:07!";
    QTest::newRow("no further values") << QVariantList{} << head + "\r\n";
    QTest::newRow("invalid description") << QVariantList{QVariant()} << head + "\r\n";
    QTest::newRow("null description") << QVariantList{QVariant::fromValue(nullptr)} << head + "\r\n";
    QTest::newRow("description") << QVariantList{QStringLiteral(" some, text ")} << head + ",! some, text !\r\n";
    QTest::newRow("empty description") << QVariantList{QString()} << head + ",!!\r\n";
    QTest::newRow("only the first is read")
        << QVariantList{QStringLiteral("d"), QStringLiteral("e")} << head + ",!d!\r\n";
}

// The target's file is created when missing; title, URL and description are written unchanged.
void TestDuplicateCheck::lineForms() {
    QFETCH(QVariantList, otherArgs);
    QFETCH(QByteArray, expected);
    // Each policy needs a fresh Fixture: with the line from policy 0 still in New, the same item
    // would be a duplicate and policy 1 would ask.
    for (int policy : {0, 1, 2}) {
        Fixture f;
        QString title = QStringLiteral(" A, b "), url = QStringLiteral("http://x.example/?q=1,2");
        QCOMPARE(f.run(title, url, policy, QStringLiteral("New"), otherArgs), -1);
        QCOMPARE(f.env.readFile(QStringLiteral("New.vtl")), expected);
    }
}

void TestDuplicateCheck::filesReadAfreshEachCall() {
    Fixture f;
    f.env.writeCategory(QStringLiteral("Inbox"), {});
    f.env.writeCategory(QStringLiteral("Old"), {line(QStringLiteral("X"), QStringLiteral("x"))});
    QString x = QStringLiteral("X"), xUrl = QStringLiteral("x");
    QString y = QStringLiteral("Y"), yUrl = QStringLiteral("y");
    QCOMPARE(f.run(x, xUrl, 0), 0);
    QCOMPARE(f.run(y, yUrl, 0), -1);

    f.env.writeCategory(QStringLiteral("Old"), {});
    // The second call above put Y into Inbox. Without emptying it, Y would be refused below
    // because of Inbox, and the new file New would not be tested.
    f.env.writeCategory(QStringLiteral("Inbox"), {});
    f.env.writeCategory(QStringLiteral("New"), {line(QStringLiteral("Y"), QStringLiteral("y"))});

    QCOMPARE(f.run(x, xUrl, 0), -1);
    QCOMPARE(f.run(y, yUrl, 0), 0);
    QCOMPARE(f.env.categoryLines(QStringLiteral("Inbox")), QStringList{fourFields(x, xUrl)});
}

// One check object gets the three policies in turn for the same stored item, so a policy
// remembered from an earlier call would show in the results or the number of boxes.
void TestDuplicateCheck::policyReadEachCall() {
    Fixture f;
    f.env.writeCategory(QStringLiteral("Inbox"), {line(QStringLiteral("X"), QStringLiteral("x"))});
    QString title = QStringLiteral("X"), url = QStringLiteral("x");

    QCOMPARE(f.run(title, url, 0), 0);
    QVERIFY(f.env.ui.boxes.isEmpty());
    f.env.ui.answer(Ui::Answer::No);
    QCOMPARE(f.run(title, url, 1), 0);
    QCOMPARE(f.env.ui.boxes.size(), 1);
    QCOMPARE(f.run(title, url, 2), -1);
    QCOMPARE(f.env.ui.boxes.size(), 1);
    QCOMPARE(f.env.categoryLines(QStringLiteral("Inbox")).size(), 2);
}

void TestDuplicateCheck::otherPolicyAddsNothing_data() {
    QTest::addColumn<int>("policy");
    QTest::newRow("3") << 3;
    QTest::newRow("-1") << -1;
}

void TestDuplicateCheck::otherPolicyAddsNothing() {
    QFETCH(int, policy);
    Fixture f;
    // No category holds X, so policies 0, 1 and 2 would all add it. The 0 returned below therefore
    // comes from the policy value alone.
    f.env.writeCategory(QStringLiteral("Other"), {});
    QString title = QStringLiteral("X"), url = QStringLiteral("x");
    QCOMPARE(f.run(title, url, policy), 0);
    QVERIFY(!QFileInfo::exists(f.env.path(QStringLiteral("Inbox.vtl"))));
    QCOMPARE(title, QStringLiteral("X"));
    QVERIFY(f.env.ui.events.isEmpty());
    QVERIFY(f.env.logLines().isEmpty());
}

// A file made by hand whose name the category dialog would refuse; a name leaving the folder stays refused.
void TestDuplicateCheck::handMadeCategoryTakesItems() {
    Fixture f;
    f.env.writeCategory(QStringLiteral(":notes"), {});
    QString title = QStringLiteral("X"), url = QStringLiteral("x");
    QCOMPARE(f.run(title, url, 0, QStringLiteral(":notes")), -1);
    QCOMPARE(f.folder.readLines(QStringLiteral(":notes")), QStringList{fourFields("X", "x")});

    f.env.ui.answer(Ui::Answer::Ok);
    // X is now stored in ":notes", so policy 0 could return 0 merely for the duplicate. Policy 2
    // skips that check and leaves the bad name as the cause, and the box with error 52 confirms
    // it.
    QCOMPARE(f.run(title, url, 2, QStringLiteral("../outside")), 0);
    QCOMPARE(f.env.ui.boxTexts(), QStringList{QStringLiteral("Error 52: Bad file name or number")});
    QVERIFY(!QFileInfo::exists(f.env.path(QStringLiteral("../outside.vtl"))));
}

// The rows cover the ways a call gets as far as writing: no duplicate under policies 0 and 1, a
// Yes to the question, and policy 2.
void TestDuplicateCheck::unwritableTargetReported_data() {
    QTest::addColumn<int>("policy");
    QTest::addColumn<bool>("storedElsewhere");

    QTest::newRow("don't allow") << 0 << false;
    QTest::newRow("ask, no duplicate") << 1 << false;
    QTest::newRow("ask, yes to a duplicate") << 1 << true;
    QTest::newRow("allow") << 2 << false;
}

// A directory in the target file's place cannot be appended to, even by root.
void TestDuplicateCheck::unwritableTargetReported() {
    QFETCH(int, policy);
    QFETCH(bool, storedElsewhere);
    Fixture f;
    QVERIFY(QDir(f.env.programDir.path()).mkdir(QStringLiteral("Inbox.vtl")));
    f.env.writeCategory(QStringLiteral("Other"),
                        {storedElsewhere ? line(QStringLiteral("X"), QStringLiteral("x")) : QString()});
    // Answers are given in the order the boxes come up: Yes for the duplicate question when there
    // is one, then Ok for the error report.
    if (storedElsewhere)
        f.env.ui.answer(Ui::Answer::Yes);
    f.env.ui.answer(Ui::Answer::Ok);

    QString title = QStringLiteral("X"), url = QStringLiteral("x");
    QCOMPARE(f.run(title, url, policy), 0);

    // A failed write returns 0 like a refusal but must not empty the strings, as a Cancel does.
    QCOMPARE(title, QStringLiteral("X"));
    QCOMPARE(url, QStringLiteral("x"));
    QVERIFY(f.env.ui.done());
    // With a duplicate the question is the first box and the report the second, so the last box is
    // the report in every row.
    const ScriptedUi::Box& report = f.env.ui.boxes.last();
    QVERIFY2(report.text.startsWith(QStringLiteral("Error ")), qPrintable(report.text));
    QCOMPARE(report.icon, Ui::Icon::Exclamation);
    const QStringList log = f.env.logLines();
    QCOMPARE(log.size(), 1);
    QVERIFY2(log.first().contains(QStringLiteral(" frmItemsList.mfCheckForDupes ")), qPrintable(log.first()));
    QVERIFY(QFileInfo(f.env.path(QStringLiteral("Inbox.vtl"))).isDir());
}

// Supplies a main() with a QCoreApplication, which the queued call in askAnswers needs, and
// without a GUI. The .moc file is included below because the Q_OBJECT class is defined in a source
// file.
QTEST_GUILESS_MAIN(TestDuplicateCheck)
#include "tst_duplicatecheck.moc"
