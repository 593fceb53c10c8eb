// The popup's requests as the program answers them, with no browser and no window: a table of requests against a
// small category folder, and what each leaves in the files.

#include "testenvironment.h"

#include "browser/browserrequests.h"
#include "store/categorystore.h"
#include "support/globals.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// Stands in for <d> in the expected lines. It has to be the time the clock of TestEnvironment
// gives, since saved lines are compared letter for letter.
const QString kStamp = QStringLiteral("2026-03-04 05:06:07");
// A stored line holds title, address, two dates and description, each between exclamation marks.
// The description is empty here, yet its marks stand; an item saved without one ends after the
// second date.
const QString kOld = QStringLiteral("!Old!,!http://old/!,!2026-01-01 00:00:00!,!2026-01-01 00:00:00!,!!");
const QString kCreme =
    QStringLiteral("!Cr\u00e8me br\u00fbl\u00e9e!,!http://desserts/!,!2026-01-01 00:00:00!,!2026-01-01 00:00:00!,!!");
// Matches creme and brulee through its address alone, while kCreme matches through its title; the
// search rows rank the two by that difference.
const QString kDessertList =
    QStringLiteral("!Dessert list!,!http://creme.example/brulee!,!2026-01-01 00:00:00!,!2026-01-01 00:00:00!,!!");

// Two items with long addresses, which together pass what one reply carries.
const QByteArray kLongAddress = "http://big/" + QByteArray(100 * 1024, 'a');
const QByteArray kLongerAddress = "http://big/" + QByteArray(300 * 1024, 'b');
QString bigItem(const QString& title, const QByteArray& url) {
    return u'!' + title + QStringLiteral("!,!") + QString::fromLatin1(url) +
           QStringLiteral("!,!2026-01-01 00:00:00!,!2026-01-01 00:00:00!,!!");
}

// Broken JSON gives an empty object, so a slip in an expected reply shows up as a mismatch with {}
// and not as a parse error.
QJsonObject parsed(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

QString stamped(const QString& line) {
    QString text = line;
    return text.replace(QStringLiteral("<d>"), kStamp);
}
} // namespace

// Each row of answers_data is one run of answers(): fresh category files, one request, then the
// reply and the lines of News compared with the row. savedItemIsTold adds what a single request
// can't show: the callback after a save, and the question for a repeated one.
class tst_BrowserRequests : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void savedItemIsTold();
};

void tst_BrowserRequests::answers_data() {
    // The value for gnDuplicates. In the duplicate rows below, 0 refuses an address already
    // stored, 1 asks first and 2 saves it again.
    QTest::addColumn<int>("policy");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    // The News category's lines afterwards (it starts empty).
    QTest::addColumn<QStringList>("news");

    // The closing brace is left off so that a row can end the object or first add the confirmed
    // field. The address is stored in Links while the save goes to News, so the check has to look
    // beyond the target category.
    const QByteArray duplicate =
        R"({"command":"save","application":"netscape","title":"Old","url":"http://old/","category":"News")";
    const QByteArray stored =
        R"({"result":"saved","category":"News","title":"Old","url":"http://old/","running":false})";
    const QString oldInNews = QStringLiteral("!Old!,!http://old/!,!<d>!,!<d>!");
    const QByteArray question =
        R"({"result":"question","question":"Old already exists in the Links folder.  Do you still wish to import )"
        R"(this item into the News folder?"})";

    // answers() writes ~default first and Large last, so this order can't come from the order of
    // writing. The running flag repeats the false given to the BrowserRequests constructor.
    QTest::newRow("categories, in the order the window lists them")
        << 0 << QByteArray(R"({"command":"categories"})")
        << QByteArray(R"({"categories":["Large","Links","News","Recipes","~default"],"running":false})")
        << QStringList();
    // In the title the exclamation mark goes and the comma becomes a space, hence two spaces
    // before "with". The address carries them as %21 and %2C. The description gets spaces for the
    // line break and the comma, and a full stop for the exclamation mark. Left in, such marks
    // could be read as the !,! between fields.
    QTest::newRow("save from Firefox: Navigator's cleaning, the line kept intact")
        << 0
        << QByteArray(
               R"({"command":"save","application":"netscape","title":"A! Title, with: \"marks\"?",)"
               R"("url":"http://x/a!b,c","category":"News","description":"line1\nline2, ok!","confirmed":false})")
        << QByteArray(R"({"result":"saved","category":"News","title":"A Title  with  marks ",)"
                      R"("url":"http://x/a%21b%2Cc","running":false})")
        << QStringList{QStringLiteral("!A Title  with  marks !,!http://x/a%21b%2Cc!,!<d>!,!<d>!,!line1 line2  ok.!")};
    // The comma fares differently for iexplore: after Menu* it goes without leaving a space, as
    // the apostrophe does, while the colon becomes a space. An empty description adds no fifth
    // field.
    QTest::newRow("save from Chromium: Internet Explorer's cleaning, no description")
        << 0
        << QByteArray(R"({"command":"save","application":"iexplore","title":"Caf\u00e9: Menu*, today's",)"
                      R"("url":"http://y/","category":"News","description":""})")
        << QByteArray(R"({"result":"saved","category":"News","title":"Caf\u00e9  Menu* todays","url":"http://y/",)"
                      R"("running":false})")
        << QStringList{QStringLiteral("!Caf\u00e9  Menu* todays!,!http://y/!,!<d>!,!<d>!")};
    QTest::newRow("no such category")
        << 2
        << QByteArray(R"({"command":"save","application":"netscape","title":"T","url":"http://t/","category":"Nope"})")
        << QByteArray(R"({"error":"there is no category \"Nope\""})") << QStringList();
    QTest::newRow("the browser's own page")
        << 2
        << QByteArray(
               R"({"command":"save","application":"netscape","title":"New Tab","url":"about:newtab","category":"News"})")
        << QByteArray(R"({"error":"the window shows one of the browser's own pages, not a web page"})")
        << QStringList();
    QTest::newRow("duplicate, allowed") << 2 << duplicate + "}" << stored << QStringList{oldInNews};
    QTest::newRow("duplicate, ask: the question, nothing written")
        << 1 << duplicate + R"(,"confirmed":false})" << question << QStringList();
    QTest::newRow("duplicate, ask: confirmed")
        << 1 << duplicate + R"(,"confirmed":true})" << stored << QStringList{oldInNews};
    // Confirming does not override this policy: the request says true and is refused all the same.
    QTest::newRow("duplicate, not allowed")
        << 0 << duplicate + R"(,"confirmed":true})"
        << QByteArray(R"({"result":"duplicate","message":"URL not imported -- duplicate entry."})") << QStringList();
    // Dessert list stands first in the Recipes file but comes second here, because its words are
    // found in the address and not in the title.
    QTest::newRow("search: every word, accents and case ignored, title matches first")
        << 0 << QByteArray(R"({"command":"search","text":"CREME brulee","limit":20})")
        << QByteArray(
               R"({"results":[{"title":"Cr\u00e8me br\u00fbl\u00e9e","url":"http://desserts/","category":"Recipes"},)"
               R"({"title":"Dessert list","url":"http://creme.example/brulee","category":"Recipes"}],"more":false})")
        << QStringList();
    QTest::newRow("search: the first results and more")
        << 0 << QByteArray(R"({"command":"search","text":"brul","limit":1})")
        << QByteArray(
               R"({"results":[{"title":"Cr\u00e8me br\u00fbl\u00e9e","url":"http://desserts/","category":"Recipes"}],)"
               R"("more":true})")
        << QStringList();
    // The limit of 5 would admit both matches, so it is the length that stops the list. The second
    // item, with its address of 300 KiB, is left out whole, not cut.
    QTest::newRow("search: results as long as a reply carries, the rest more")
        << 0 << QByteArray(R"({"command":"search","text":"big","limit":5})")
        << QByteArray(R"({"results":[{"title":"Big one","url":")") + kLongAddress +
               R"(","category":"Large"}],"more":true})"
        << QStringList();
    // The title alone is 71,680 bytes against a bound of 65,536. The rest of the request is valid,
    // so its size is the one reason to refuse it.
    QTest::newRow("oversize") << 2
                              << QByteArray(R"({"command":"save","application":"netscape","title":")") +
                                     QByteArray(70 * 1024, 'x') + R"(","url":"http://t/","category":"News"})"
                              << QByteArray(R"({"error":"the request is longer than 64 KiB"})") << QStringList();
    QTest::newRow("malformed JSON") << 2 << QByteArray(R"({"command":"save",)")
                                    << QByteArray(R"({"error":"the request is no JSON object"})") << QStringList();
    QTest::newRow("a title of the wrong type")
        << 2
        << QByteArray(R"({"command":"save","application":"netscape","title":5,"url":"http://t/","category":"News"})")
        << QByteArray(R"({"error":"the field \"title\" has the wrong type"})") << QStringList();
    QTest::newRow("a missing URL")
        << 2 << QByteArray(R"({"command":"save","application":"netscape","title":"T","category":"News"})")
        << QByteArray(R"({"error":"the field \"url\" is missing"})") << QStringList();
    QTest::newRow("a limit out of range")
        << 2 << QByteArray(R"({"command":"search","text":"a","limit":0})")
        << QByteArray(R"({"error":"the limit must lie between 1 and 100"})") << QStringList();
    QTest::newRow("no browser named") << 2
                                      << QByteArray(
                                             R"({"command":"save","title":"T","url":"http://t/","category":"News"})")
                                      << QByteArray(R"({"error":"the request names no browser"})") << QStringList();
    QTest::newRow("unknown command") << 2 << QByteArray(R"({"command":"delete"})")
                                     << QByteArray(R"({"error":"the command \"delete\" is unknown"})") << QStringList();
}

void tst_BrowserRequests::answers() {
    QFETCH(int, policy);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, news);
    TestEnvironment env;
    env.writeCategory(QStringLiteral("~default"), {});
    env.writeCategory(QStringLiteral("Links"), {kOld});
    env.writeCategory(QStringLiteral("News"), {});
    // The weaker match is written first, so a search that merely kept the order of the file would
    // fail the row on title matches.
    env.writeCategory(QStringLiteral("Recipes"), {kDessertList, kCreme});
    env.writeCategory(QStringLiteral("Large"), {bigItem(QStringLiteral("Big one"), kLongAddress),
                                                bigItem(QStringLiteral("Big two"), kLongerAddress)});
    // A global that outlives the run, so each run sets its own value before the request is
    // answered.
    gnDuplicates = policy;
    CategoryStore store(env.programDir.path());
    BrowserRequests requests(store, env.clock, env.programDir.path(), false);

    // Both sides go through QJsonObject, which keeps its keys sorted, so the order of the fields
    // in a row doesn't matter.
    QCOMPARE(QJsonDocument(requests.answer(request)).toJson(QJsonDocument::Compact),
             QJsonDocument(parsed(reply)).toJson(QJsonDocument::Compact));
    QStringList expected;
    for (const QString& line : news)
        expected << stamped(line);
    // Checked after refusals and searches too: their rows list no lines, so anything written to
    // News by mistake fails them.
    QCOMPARE(store.readLines(QStringLiteral("News")), expected);
    // The popup's question and failures come back in the reply: nothing shows a box.
    QVERIFY(env.ui.events.isEmpty());
}

void tst_BrowserRequests::savedItemIsTold() {
    TestEnvironment env;
    env.writeCategory(QStringLiteral("News"), {});
    gnDuplicates = 1;
    CategoryStore store(env.programDir.path());
    BrowserRequests requests(store, env.clock, env.programDir.path(), true);
    QStringList told;
    requests.whenSaved([&](const QString& category) { told << category; });
    const QByteArray save =
        R"({"command":"save","application":"iexplore","title":"T","url":"http://t/","category":"News"})";
    QCOMPARE(requests.answer(save).value(QStringLiteral("running")).toBool(), true);
    // The same request again: the first save found News empty and went through, and now its
    // address is a duplicate under policy 1. The callback must not run for the question, so told
    // ends with one entry after two requests.
    QCOMPARE(requests.answer(save).value(QStringLiteral("result")).toString(), QStringLiteral("question"));
    QCOMPARE(told, QStringList{QStringLiteral("News")});
}

QTEST_MAIN(tst_BrowserRequests)
#include "tst_browserrequests.moc"
