// The benchmark: makes its own data, runs each job in a process of its own and prints its wall time, its peak
// memory and the ratio of its time to a floor measured in the same run.
// Run: bash scripts/bench.sh [words a job's name must contain]

#include "benchdata.h"
#include "benchjobs.h"
#include "benchmeasure.h"

#include "store/categoryfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <cstdio>

namespace {
// One job's own folders, made afresh for every run since imports change them.
struct Workspace {
    // The folders are deleted with this object, so a Workspace has to live until the jobs that
    // were given its paths have finished.
    QTemporaryDir root;
    QString data() const { return root.filePath(QStringLiteral("data")); }
    QString config() const { return root.filePath(QStringLiteral("config")); }
    // Just a path: the constructor makes no such file, so a job that reads it has to have it
    // written first.
    QString bookmarks() const { return root.filePath(QStringLiteral("bookmarks.html")); }
    QString favorites() const { return root.filePath(QStringLiteral("Favorites")); }
    Workspace() {
        // For profiling a job by hand: the folders stay, and their place is printed.
        if (qEnvironmentVariableIsSet("VANTOREL_BENCH_KEEP")) {
            root.setAutoRemove(false);
            std::fprintf(stderr, "workspace kept: %s\n", qPrintable(root.path()));
        }
        // The data writers open files without making the folders above them and abort when that
        // fails, so the folders must exist beforehand.
        QDir(root.path()).mkpath(QStringLiteral("data"));
        QDir(root.path()).mkpath(QStringLiteral("config"));
        QDir(root.path()).mkpath(QStringLiteral("Favorites"));
    }
};

constexpr int kStoreItems = 20000;
constexpr int kStoreCategories = 50;
// The imported links begin 500 bookmarks before the store's end, so that some of them are in the store already.
constexpr int kFirstLink = kStoreItems - 500;
// Runs of the short jobs and their floors, the fastest counting; an import changes its data and runs once.
constexpr int kRuns = 3;
// What each kind of import reads.
const QMap<QString, QString> kSourceNames = {{QStringLiteral("nn"), QStringLiteral("links")},
                                             {QStringLiteral("places"), QStringLiteral("places.sqlite bookmarks")},
                                             {QStringLiteral("chromium"), QStringLiteral("Bookmarks-file bookmarks")},
                                             {QStringLiteral("ms"), QStringLiteral("favorites")}};

// Each benchmark method builds its name, returns early if the filter rejects it, writes fresh
// data, then runs the program's job and its floor and prints both in one row. The name is checked
// before the data is written, since generating a large store takes time too. No results are kept
// between methods, so they can be called in any order.
class Bench {
public:
    Bench(QString self, QStringList filter) : m_self(std::move(self)), m_filter(std::move(filter)) {}

    // All words must occur in the name, in any order and in either case; with no words each job
    // runs. For example, "open 100000" picks the larger of the two plain category openings. Text
    // that a method adds to the name after this check, such as the floor in open(), cannot be
    // matched.
    bool wanted(const QString& job) const {
        for (const QString& word : m_filter)
            if (!job.contains(word, Qt::CaseInsensitive))
                return false;
        return true;
    }

    // Starts this same executable again. The leading --job makes main() run one job instead of the
    // whole benchmark; without it each child would start the full series anew. A process per job
    // also keeps one job's peak memory out of the next one's.
    bench::Measurement job(const QStringList& arguments) const {
        return bench::run(m_self, QStringList{QStringLiteral("--job")} + arguments);
    }

    // The peak memory of the program started on an empty store, window shown: what a job's own memory is counted
    // above.
    qint64 emptyWindowPeakKiB() const {
        // No store is written here, so the data folder holds no category file at all. The settings
        // are still needed, because they are what makes the window show instead of the tray. Each
        // call starts another process, so callers reach it only after their name has passed the
        // filter.
        Workspace empty;
        benchdata::writeSettings(empty.config(), 0, empty.bookmarks(), empty.favorites());
        return job({QStringLiteral("startup"), empty.data(), empty.config()}).peakKiB;
    }

    void open(int items) const {
        const QString name = QStringLiteral("open a category of %1 items").arg(items);
        if (!wanted(name))
            return;
        Workspace space;
        // With no categories this writes just an empty "~default", so the measured category is the
        // only one with items in it.
        benchdata::writeStore(space.data(), 0, 0, 0);
        benchdata::writeCategory(space.data(), QStringLiteral("Big"), items, 0);
        benchdata::writeSettings(space.config(), 0, space.bookmarks(), space.favorites());
        const bench::Measurement measured = job({QStringLiteral("open"), space.data(), space.config(), "Big"});
        // The floor reads and sorts the very file the program opens. LC_ALL=C makes sort compare
        // bytes instead of using the language's collation rules, -f ignores case, and the output
        // to /dev/null leaves out the cost of writing a result.
        const bench::Measurement floor = bench::runMeasuringPeak(
            QStringLiteral("env"), {QStringLiteral("LC_ALL=C"), QStringLiteral("sort"), QStringLiteral("-f"),
                                    CategoryFolder(space.data()).filePath(QStringLiteral("Big")), QStringLiteral("-o"),
                                    QStringLiteral("/dev/null")});
        bench::printRow(name + QStringLiteral(" (floor: sort -f)"), measured, floor);
        // Both memory and file size are in KiB, so their quotient is bytes of memory per byte of
        // file. The division drops the remainder: a file under 1024 bytes would give 0 here and a
        // useless quotient, so this needs a large category.
        const qint64 fileKiB = QFileInfo(CategoryFolder(space.data()).filePath(QStringLiteral("Big"))).size() / 1024;
        std::printf("%-52s %10.2f\n", "  peak above the empty window, per byte of the file",
                    double(measured.peakKiB - emptyWindowPeakKiB()) / double(fileKiB));
    }

    void startup(int items, int categories) const {
        const QString name = QStringLiteral("start-up with %1 items in %2 categories").arg(items).arg(categories);
        if (!wanted(name))
            return;
        Workspace full, empty;
        // Only the full workspace gets category files; the empty one keeps a bare data folder.
        benchdata::writeStore(full.data(), categories, items, 0);
        // Both sides get the same settings, so that the two start-ups differ in their store alone.
        // The loop goes over pointers because a Workspace holds a QTemporaryDir and cannot be
        // copied.
        for (const Workspace* space : {&full, &empty})
            benchdata::writeSettings(space->config(), 0, space->bookmarks(), space->favorites());
        const bench::Measurement measured = bench::fastest(kRuns, [&] {
            return job({QStringLiteral("startup"), full.data(), full.config()});
        });
        const bench::Measurement floor = bench::fastest(kRuns, [&] {
            return job({QStringLiteral("startup"), empty.data(), empty.config()});
        });
        bench::printRow(name + QStringLiteral(" (floor: empty)"), measured, floor);
        // The ratio depends on how long an empty start takes, while the difference shows what the
        // items themselves cost: 0.9 s against 0.6 s is a ratio of 1.5, but 0.3 s spent on the
        // store.
        std::printf("%-52s %10.3f\n", "  seconds above the empty start", measured.seconds - floor.seconds);
    }

    // Each keystroke of a text typed into the find window, up to the list repainted; the floor scans the bytes of
    // every category file for the text typed so far.
    void find(int items, int categories, const QString& text) const {
        const QString name = QStringLiteral("find \"%1\" in %2 items").arg(text).arg(items);
        if (!wanted(name))
            return;
        Workspace space;
        benchdata::writeStore(space.data(), categories, items, 0);
        benchdata::writeSettings(space.config(), 0, space.bookmarks(), space.favorites());
        // The rows below are indented and name only the keystroke, so the text and the item count
        // are printed once as their heading.
        std::printf("%s\n", qPrintable(name));
        // A find job types the whole text but reports one statistic, so each statistic has its own
        // runs: three statistics, each with three runs of the job and three of the floor, make 18
        // processes on the same store. The fastest is then picked among values of the same kind.
        for (const QString statistic : {QStringLiteral("first"), QStringLiteral("median"), QStringLiteral("worst")}) {
            const bench::Measurement measured = bench::fastest(kRuns, [&] {
                return job({QStringLiteral("find"), space.data(), space.config(), text, statistic});
            });
            const bench::Measurement floor = bench::fastest(kRuns, [&] {
                return job({QStringLiteral("findfloor"), space.data(), text, statistic});
            });
            bench::printRow(QStringLiteral("  %1 keystroke (floor: substring scan)").arg(statistic), measured, floor);
            // The peak belongs to the whole process, which types the full text whichever statistic
            // it reports, so one memory row is enough.
            if (statistic == QLatin1String("median"))
                std::printf("%-52s %10.2f\n", "  KiB per item above the empty window",
                            double(measured.peakKiB - emptyWindowPeakKiB()) / items);
        }
    }

    // The browser popup's first requests with the program closed: its category list and a search.
    void popupRequests(int items, int categories, const QString& text) const {
        const QString name =
            QStringLiteral("the popup's categories and \"%1\" in %2 items (floor: list and scan)").arg(text).arg(items);
        if (!wanted(name))
            return;
        Workspace space;
        benchdata::writeStore(space.data(), categories, items, 0);
        // No settings are written and no configuration folder is passed, because this job answers
        // the requests from the store without building a window.
        const bench::Measurement measured = bench::fastest(kRuns, [&] {
            return job({QStringLiteral("requests"), space.data(), text});
        });
        const bench::Measurement floor = bench::fastest(kRuns, [&] {
            return job({QStringLiteral("requestsfloor"), space.data(), text});
        });
        bench::printRow(name, measured, floor);
    }

    // Policy 0 refuses duplicates; the other value main() passes, 2, is labelled "allow", as any
    // value but 0 would be. The name includes the policy and the store size, so the filter can
    // select a single combination.
    void import(const QString& kind, int links, int storeItems, int policy) const {
        const QString name = QStringLiteral("import %1 %2 into %3, policy %4")
                                 .arg(links)
                                 .arg(kSourceNames.value(kind))
                                 .arg(storeItems == 0 ? QStringLiteral("empty") : QString::number(storeItems))
                                 .arg(policy == 0 ? "don't allow" : "allow");
        if (!wanted(name))
            return;
        // Index 0 is the program, index 1 the floor. An import adds to its store, so each gets a
        // new workspace; the generated data depends on the bookmark numbers alone, so both start
        // from equal content.
        bench::Measurement results[2];
        for (int run = 0; run < 2; ++run) {
            Workspace space;
            // An empty store needs 0 categories, which leaves just "~default"; passing 50 would
            // write 50 empty files. The reverse is not allowed: items are dealt out by their
            // number modulo the categories, so items without categories would divide by zero.
            benchdata::writeStore(space.data(), storeItems == 0 ? 0 : kStoreCategories, storeItems, 0);
            // The floor reads the same store as the program: a bookmark file, a database, a JSON file, a folder.
            const QString& sourceKind = kind;
            // Favorites are a folder, which the workspace has already made. The other kinds are
            // one file in the root, such as "places.store", created by the writer below.
            const QString source = sourceKind == QLatin1String("ms")
                                       ? space.favorites()
                                       : space.root.filePath(kind + QStringLiteral(".store"));
            if (sourceKind == QLatin1String("nn"))
                benchdata::writeBookmarkFile(source, links, kFirstLink);
            else if (sourceKind == QLatin1String("places"))
                benchdata::writePlacesDatabase(source, links, kFirstLink);
            else if (sourceKind == QLatin1String("chromium"))
                benchdata::writeChromiumBookmarks(source, links, kFirstLink);
            else
                benchdata::writeFavorites(source, links, kFirstLink);
            // The bookmark path saved here is not the source written above; the import job saves
            // the source's path over it once the window has loaded. The policy does take effect
            // from here.
            benchdata::writeSettings(space.config(), policy, space.bookmarks(), space.favorites());
            // The program imports into the category it opens first: the first one listed.
            const QString target = CategoryFolder(space.data()).names().value(0);
            // The program takes the policy from its settings and chooses the category itself,
            // while the floor reads no settings and has to be told both. The target must be looked
            // up before either job runs, and from this run's own workspace.
            results[run] =
                run == 0
                    ? job({QStringLiteral("import"), kind, source, space.data(), space.config()})
                    : job({QStringLiteral("floor"), sourceKind, source, space.data(), target, QString::number(policy)});
        }
        bench::printRow(name, results[0], results[1]);
    }

    void exportAll(int items) const {
        const QString name = QStringLiteral("export %1 items (floor: the same bytes, one write)").arg(items);
        if (!wanted(name))
            return;
        Workspace space;
        benchdata::writeStore(space.data(), kStoreCategories, items, 0);
        const QString file = space.root.filePath(QStringLiteral("export.html"));
        // The export has to run first, since the floor then reads the file it wrote and writes
        // those bytes to a second file. This way both sides write the same amount, whatever the
        // export format adds to the items.
        const bench::Measurement measured = job({QStringLiteral("export"), space.data(), file});
        const bench::Measurement floor = bench::fastest(kRuns, [&] {
            return job({QStringLiteral("floor-export"), file, space.root.filePath(QStringLiteral("copy.html"))});
        });
        bench::printRow(name, measured, floor);
    }

    // One line of hugeBytes, imported and opened: each within a few times of reading the same bytes.
    void hugeLine(qsizetype hugeBytes) const {
        // Megabytes are decimal and cut to a whole number: 10000000 bytes give "10 MB", and
        // 1500000 would give "1 MB". The import and the opening below are filtered apart, so
        // either can run alone.
        const QString size = QStringLiteral("%1 MB").arg(hugeBytes / 1000000);
        const QString importName = QStringLiteral("import a bookmark file whose one link is %1").arg(size);
        if (wanted(importName)) {
            Workspace space;
            benchdata::writeStore(space.data(), 0, 0, 0);
            benchdata::writeBookmarkFileWithOneHugeLink(space.bookmarks(), hugeBytes);
            benchdata::writeSettings(space.config(), 0, space.bookmarks(), space.favorites());
            // The import runs once because it changes the store; its floor only reads the file and
            // can be repeated.
            const bench::Measurement measured =
                job({QStringLiteral("import"), QStringLiteral("nn"), space.bookmarks(), space.data(), space.config()});
            const bench::Measurement floor = bench::fastest(kRuns, [&] {
                return job({QStringLiteral("read"), space.bookmarks()});
            });
            bench::printRow(importName + QStringLiteral(" (floor: reading it)"), measured, floor);
        }
        const QString openName = QStringLiteral("open a category holding one %1 item").arg(size);
        if (wanted(openName)) {
            Workspace space;
            benchdata::writeStore(space.data(), 0, 0, 0);
            benchdata::writeCategoryWithOneHugeItem(space.data(), QStringLiteral("Big"), hugeBytes);
            benchdata::writeSettings(space.config(), 0, space.bookmarks(), space.favorites());
            // Opening is repeated on the same workspace and the fastest run counts, unlike the
            // import above.
            const bench::Measurement measured = bench::fastest(kRuns, [&] {
                return job({QStringLiteral("open"), space.data(), space.config(), QStringLiteral("Big")});
            });
            const QString file = CategoryFolder(space.data()).filePath(QStringLiteral("Big"));
            // The floor reads the category file whole and decodes it from UTF-8, without splitting
            // it into fields or showing it.
            const bench::Measurement floor = bench::fastest(kRuns, [&] { return job({QStringLiteral("read"), file}); });
            bench::printRow(openName + QStringLiteral(" (floor: reading it)"), measured, floor);
        }
    }

private:
    QString m_self;
    QStringList m_filter;
};
} // namespace

int main(int argc, char* argv[]) {
    // This must come before the QCoreApplication below: jobs that show the window create a
    // QApplication of their own, and a process may have only one application object.
    if (argc > 1 && QByteArray(argv[1]) == "--job") {
        QStringList arguments;
        // Starting at 2 skips the program's name and --job, so the first argument handed on is the
        // job's name.
        for (int i = 2; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        return benchjobs::run(argc, argv, arguments);
    }
    QCoreApplication app(argc, argv);
    // applicationFilePath() needs the application object made above. mid(1) drops the program's
    // name and leaves the filter words.
    const Bench bench(QCoreApplication::applicationFilePath(), app.arguments().mid(1));
    bench::printHeader();
    bench.open(30000);
    bench.open(100000);
    bench.hugeLine(10000000);
    bench.startup(50000, 50);
    bench.find(200000, 50, QStringLiteral("linux kernel"));
    bench.popupRequests(50000, 50, QStringLiteral("linux kernel"));
    // Three link counts, two stores and two policies make 12 imports, each followed by its floor.
    // With the full store, 500 of the links are duplicates at each count.
    for (int links : {1000, 20000, 50000})
        for (int store : {0, kStoreItems})
            for (int policy : {0, 2})
                bench.import(QStringLiteral("nn"), links, store, policy);
    for (int store : {0, kStoreItems})
        for (int policy : {0, 2})
            bench.import(QStringLiteral("ms"), 5000, store, policy);
    // Under policy 0, the 20000 links from 19500 on contain 500 that the store already holds,
    // which leaves 19500 to be added.
    for (const char* store : {"places", "chromium"})
        bench.import(QString::fromLatin1(store), 20000, kStoreItems, 0);
    bench.exportAll(50000);
    return 0;
}
