#include "benchjobs.h"

#include "benchmeasure.h"

#include "browser/browserrequests.h"
#include "export/bookmarkexport.h"
#include "mainwindow/appcontext.h"
#include "mainwindow/categoryoutline.h"
#include "mainwindow/frmitemslist.h"
#include "mainwindow/itemgrid.h"
#include "store/categoryfolder.h"
#include "store/categorystore.h"
#include "store/settingsstore.h"
#include "support/clock.h"
#include "support/errorlog.h"
#include "support/singlecopy.h"
#include "support/ui.h"

#include <QAction>
#include <QApplication>
#include <QByteArrayMatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>

#include <cstdio>
#include <functional>
#include <memory>

namespace benchjobs {
namespace {
// Answers every box with its default button and prints it, so that no job waits for a person.
class PrintingUi : public Ui {
public:
    Answer messageBox(const QString& text, Buttons buttons, Icon, const QString&) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }
    void beep() override {}
    void setBusy(bool) override {}
    int showModal(QDialog&) override { return 0; }
};

class NoOtherCopy : public SingleCopy {
public:
    bool anotherCopyRunning() override { return false; }
    void askOtherCopyToShow() override {}
    void whenAskedToShow(std::function<void()>) override {}
};

// The local clock, whose splash timer runs out at once: the start-up measured is the program's work up to its
// first painted window, not the three seconds the splash stands (they would stand on both sides of a ratio).
class NoSplashClock : public SystemClock {
public:
    void singleShot(int, QObject* context, std::function<void()> action) override {
        SystemClock::singleShot(0, context, std::move(action));
    }
};

// The program as main() builds it, on a data folder and a settings folder of the job's.
struct Program {
    Program(const QString& dataDirectory, const QString& configDirectory)
        : log(ui, clock, dataDirectory),
          settings(QDir(configDirectory).filePath(QStringLiteral("Vantorel.ini"))), context{ui, clock, log, settings,
                                                                                            dataDirectory},
          window(context, singleCopy) {}

    PrintingUi ui;
    NoSplashClock clock;
    ErrorLog log;
    SettingsStore settings;
    NoOtherCopy singleCopy;
    AppContext context;
    frmItemsList window;
};

// The favorites files in the order the import takes them: the folder's own, then each direct subfolder's.
QStringList favoritesFiles(const QString& directory) {
    QStringList files;
    QStringList folders{directory};
    for (const QString& sub : QDir(directory).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted))
        folders.append(QDir(directory).filePath(sub));
    for (const QString& folder : folders)
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.url")}, QDir::Files, QDir::Unsorted))
            files.append(QDir(folder).filePath(name));
    return files;
}

// import nn|places|chromium|ms <source> <data> <config>: the program started on the data, then the import (the
// bookmark import for the first three, the favorites import for ms), up to the reloaded grid.
int importJob(int argc, char* argv[], const QStringList& arguments) {
    QApplication app(argc, argv);
    Program program(arguments.at(3), arguments.at(4));
    program.window.Form_Load();
    const bool navigator = arguments.at(1) != QLatin1String("ms");
    program.settings.save(settings::system, navigator ? QStringLiteral("sys_NN_bkmrk") : QStringLiteral("sys_MS_bkmrk"),
                          arguments.at(2));
    QAction* command =
        program.window.findChild<QAction*>(navigator ? QStringLiteral("mnuPBookNN") : QStringLiteral("mnuPBookMS"));
    // The window painted, as a user sees it before choosing the menu entry: its first paint is no work of the import.
    app.processEvents();
    bench::JobSpan span;
    command->trigger();
    span.report();
    return 0;
}

// open <data> <config> <category>: opening one category the way the pane does, up to its first paint.
int openJob(int argc, char* argv[], const QStringList& arguments) {
    QApplication app(argc, argv);
    Program program(arguments.at(1), arguments.at(2));
    program.window.Form_Load();
    auto* pane = program.window.findChild<CategoryOutline*>(QStringLiteral("olFolders"));
    int entry = 0;
    while (entry < pane->entryCount() && pane->entryText(entry) != arguments.at(3))
        ++entry;
    if (entry == pane->entryCount())
        return 1;
    if (pane->isExpanded(entry))
        pane->setExpanded(entry, false);
    app.processEvents();
    bench::JobSpan span;
    pane->setExpanded(entry, true);
    program.window.grid()->view()->viewport()->repaint();
    span.report();
    std::fprintf(stderr, "rows shown: %d\n", program.window.grid()->rowCount());
    return 0;
}

// startup <data> <config>: from the process's first step to the window shown and painted with its first category
// (the splash closing at once).
int startupJob(int argc, char* argv[], const QStringList& arguments, const bench::JobSpan& span) {
    QApplication app(argc, argv);
    Program program(arguments.at(1), arguments.at(2));
    if (!program.window.Form_Load())
        return 1;
    program.window.repaint();
    app.processEvents();
    span.report();
    return 0;
}

// export <data> <file>: every category written as a bookmark file, whole.
int exportJob(const QStringList& arguments) {
    bench::JobSpan span;
    BookmarkExport(CategoryFolder(arguments.at(1))).writeTo(arguments.at(2));
    span.report();
    return 0;
}

// floor-export <file> <copy>: the same bytes, already in memory, written with one write.
int exportFloorJob(const QStringList& arguments) {
    QFile source(arguments.at(1));
    if (!source.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = source.readAll();
    bench::JobSpan span;
    QFile copy(arguments.at(2));
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || copy.write(bytes) != bytes.size())
        return 1;
    copy.close();
    span.report();
    return 0;
}

QByteArray keyOf(const QByteArray& title, const QByteArray& url) {
    return '!' + title + "!,!" + url + '!';
}

// The links of a Firefox database: one query over its bookmarks and their places, no tree walked.
QList<std::pair<QByteArray, QByteArray>> placesLinks(const QString& path) {
    QList<std::pair<QByteArray, QByteArray>> links;
    const QString connection = QStringLiteral("floor");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open())
            return links;
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.exec(QStringLiteral("SELECT b.title, p.url FROM moz_bookmarks b JOIN moz_places p ON p.id = b.fk "
                                  "WHERE b.type = 1"));
        while (query.next())
            links.append({query.value(0).toString().toUtf8(), query.value(1).toString().toUtf8()});
    }
    QSqlDatabase::removeDatabase(connection);
    return links;
}

// The links of a Chromium Bookmarks file: the JSON parsed whole and its trees walked.
void collectChromiumLinks(const QJsonObject& node, QList<std::pair<QByteArray, QByteArray>>& links) {
    if (node.value(QLatin1String("type")).toString() == QLatin1String("url")) {
        links.append({node.value(QLatin1String("name")).toString().toUtf8(),
                      node.value(QLatin1String("url")).toString().toUtf8()});
        return;
    }
    for (const QJsonValue& child : node.value(QLatin1String("children")).toArray())
        collectChromiumLinks(child.toObject(), links);
}

// floor nn|places|chromium|ms <source> <data> <target> <policy>: one pass that reads the links (the bookmark file's
// lines, the database's rows, the JSON's trees, the favorites files) and, where duplicates are not allowed, every
// category file, and appends the new lines to the target, one write a line.
int floorJob(const QStringList& arguments) {
    bench::JobSpan span;
    QList<std::pair<QByteArray, QByteArray>> links;
    auto readAll = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString& kind = arguments.at(1);
    if (kind == QLatin1String("nn")) {
        for (const QByteArray& line : readAll(arguments.at(2)).split('\n')) {
            const qsizetype href = line.indexOf("<A HREF=\"");
            if (href < 0)
                continue;
            const qsizetype urlEnd = line.indexOf('"', href + 9);
            const qsizetype titleStart = line.indexOf('>', urlEnd) + 1;
            links.append({line.mid(titleStart, line.indexOf("</A>", titleStart) - titleStart),
                          line.mid(href + 9, urlEnd - href - 9)});
        }
    } else if (kind == QLatin1String("places")) {
        links = placesLinks(arguments.at(2));
    } else if (kind == QLatin1String("chromium")) {
        const QJsonObject roots =
            QJsonDocument::fromJson(readAll(arguments.at(2))).object().value(QLatin1String("roots")).toObject();
        for (const char* root : {"bookmark_bar", "other", "synced"})
            collectChromiumLinks(roots.value(QLatin1String(root)).toObject(), links);
    } else {
        for (const QString& file : favoritesFiles(arguments.at(2))) {
            const QByteArray bytes = readAll(file);
            const qsizetype url = bytes.lastIndexOf("URL=") + 4;
            links.append({QFile::encodeName(QFileInfo(file).completeBaseName()),
                          bytes.mid(url, bytes.indexOf('\r', url) - url)});
        }
    }
    // Only a policy that refuses duplicates needs the keys of the store and of the links taken so far.
    const bool dontAllow = arguments.at(5) == QLatin1String("0");
    QSet<QByteArray> keys;
    const QDir data(arguments.at(3));
    if (dontAllow)
        for (const QString& name : data.entryList({QStringLiteral("*.vtl")}, QDir::Files, QDir::Unsorted))
            for (const QByteArray& line : readAll(data.filePath(name)).split('\n'))
                keys.insert(line.left(line.indexOf("!,!", line.indexOf("!,!") + 3) + 1));
    QFile target(data.filePath(arguments.at(4) + QStringLiteral(".vtl")));
    if (!target.open(QIODevice::Append | QIODevice::Unbuffered))
        return 1;
    for (const auto& [title, url] : links) {
        const QByteArray key = keyOf(title, url);
        if (dontAllow) {
            if (keys.contains(key))
                continue;
            keys.insert(key);
        }
        target.write(key + ",!2026-12-13 22:00:00!,!2026-12-13 22:00:00!\r\n");
    }
    span.report();
    return 0;
}
// read <file>: the floor of the jobs on one huge line: the file read whole and decoded to text.
int readJob(const QStringList& arguments) {
    bench::JobSpan span;
    QFile file(arguments.at(1));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QString text = QString::fromUtf8(file.readAll());
    span.report();
    std::fprintf(stderr, "lines read: %lld\n", static_cast<long long>(text.count(u'\n')));
    return 0;
}
} // namespace

// find <data> <config> <text> first|median|worst: the find window opened on the store, then the text typed a key at a
// time, each keystroke measured up to the list repainted with its answer.
int findJob(int argc, char* argv[], const QStringList& arguments) {
    QApplication app(argc, argv);
    Program program(arguments.at(1), arguments.at(2));
    program.window.Form_Load();
    program.window.findChild<QAction*>(QStringLiteral("mnuPFind"))->trigger();
    auto* find = program.window.findChild<QWidget*>(QStringLiteral("frmFind"));
    auto* box = find->findChild<QLineEdit*>(QStringLiteral("txtFind"));
    auto* list = find->findChild<QAbstractItemView*>(QStringLiteral("lstFound"));
    app.processEvents();
    QList<double> spans;
    for (const QChar typed : arguments.at(3)) {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, typed.toUpper().unicode(), Qt::NoModifier, QString(typed));
        QApplication::sendEvent(box, &press);
        list->viewport()->repaint();
        spans.append(timer.nsecsElapsed() / 1e9);
        std::fprintf(stderr, "%-16s %8.2f ms, %d items found\n", qPrintable(box->text()), spans.last() * 1000,
                     list->model()->rowCount());
    }
    bench::reportSeconds(bench::statistic(spans, arguments.at(4)));
    return 0;
}

// findfloor <data> <text> first|median|worst: the bytes of every category file, scanned whole for each text typed so
// far.
int findFloorJob(const QStringList& arguments) {
    QByteArray bytes;
    const QDir data(arguments.at(1));
    for (const QString& name : data.entryList({QStringLiteral("*.vtl")}, QDir::Files)) {
        QFile file(data.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll();
    }
    const QByteArray text = arguments.at(2).toUtf8();
    QList<double> spans;
    for (qsizetype length = 1; length <= text.size(); ++length) {
        QElapsedTimer timer;
        timer.start();
        const QByteArrayMatcher matcher(text.left(length));
        int count = 0;
        for (qsizetype at = matcher.indexIn(bytes); at >= 0; at = matcher.indexIn(bytes, at + 1))
            ++count;
        spans.append(timer.nsecsElapsed() / 1e9);
        std::fprintf(stderr, "%-16s %8.2f ms, %d places\n", text.left(length).constData(), spans.last() * 1000, count);
    }
    bench::reportSeconds(bench::statistic(spans, arguments.at(3)));
    return 0;
}

// requests <data> <text>: what the browser's popup waits for when the program is closed, after the program's own
// start: a store of its own, the categories, then a search for the text. The search is asked once more, as a running
// program answers it: with what it read the first time.
int requestsJob(const QStringList& arguments) {
    bench::JobSpan span;
    CategoryStore store(arguments.at(1));
    SystemClock clock;
    BrowserRequests requests(store, clock, arguments.at(1), false);
    const auto ask = [&](const QJsonObject& request) {
        QElapsedTimer timer;
        timer.start();
        const QJsonObject reply = requests.answer(QJsonDocument(request).toJson(QJsonDocument::Compact));
        std::fprintf(stderr, "%-10s %8.2f ms, %s\n", qPrintable(request.value(QLatin1String("command")).toString()),
                     timer.nsecsElapsed() / 1e6, reply.contains(QLatin1String("error")) ? "refused" : "answered");
    };
    ask({{QStringLiteral("command"), QStringLiteral("categories")}, {QStringLiteral("application"), "netscape"}});
    ask({{QStringLiteral("command"), QStringLiteral("search")},
         {QStringLiteral("application"), "netscape"},
         {QStringLiteral("text"), arguments.at(2)},
         {QStringLiteral("limit"), 20}});
    span.report();
    ask({{QStringLiteral("command"), QStringLiteral("search")},
         {QStringLiteral("application"), "netscape"},
         {QStringLiteral("text"), arguments.at(2)},
         {QStringLiteral("limit"), 20}});
    return 0;
}

// requestsfloor <data> <text>: the category files' names, then their bytes scanned once for the text's first word.
int requestsFloorJob(const QStringList& arguments) {
    bench::JobSpan span;
    const QDir data(arguments.at(1));
    const QStringList names = data.entryList({QStringLiteral("*.vtl")}, QDir::Files, QDir::Name);
    const QByteArrayMatcher matcher(arguments.at(2).section(u' ', 0, 0).toUtf8());
    int count = 0;
    for (const QString& name : names) {
        QFile file(data.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        for (qsizetype at = matcher.indexIn(bytes); at >= 0; at = matcher.indexIn(bytes, at + 1))
            ++count;
    }
    span.report();
    std::fprintf(stderr, "%lld files, %d places\n", static_cast<long long>(names.size()), count);
    return 0;
}

int run(int argc, char* argv[], const QStringList& arguments) {
    const bench::JobSpan fromStart;
    const QString job = arguments.value(0);
    if (job == QLatin1String("import"))
        return importJob(argc, argv, arguments);
    if (job == QLatin1String("open"))
        return openJob(argc, argv, arguments);
    if (job == QLatin1String("startup"))
        return startupJob(argc, argv, arguments, fromStart);
    if (job == QLatin1String("floor"))
        return floorJob(arguments);
    if (job == QLatin1String("export"))
        return exportJob(arguments);
    if (job == QLatin1String("floor-export"))
        return exportFloorJob(arguments);
    if (job == QLatin1String("read"))
        return readJob(arguments);
    if (job == QLatin1String("find"))
        return findJob(argc, argv, arguments);
    if (job == QLatin1String("findfloor"))
        return findFloorJob(arguments);
    if (job == QLatin1String("requests"))
        return requestsJob(arguments);
    if (job == QLatin1String("requestsfloor"))
        return requestsFloorJob(arguments);
    std::fprintf(stderr, "unknown job %s\n", qPrintable(job));
    return 2;
}

} // namespace benchjobs
