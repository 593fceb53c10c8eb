// One machine's side of the sync test: runs a command of the program's store on its data folder, as the window
// would, and prints what the window would show.
//
//     storedriver add <folder> <category> <title> <url>       a new item, through the duplicate index
//     storedriver edit <folder> <category> <title> <new title> an edit, as the window makes it
//     storedriver delete <folder> <category> <title>           a deletion, as the window makes it
//     storedriver paste <folder> <category> <title> <url>      the item "add" makes put back from the clipboard
//     storedriver move <folder> <category> <target>            every item moved to another category
//     storedriver titles <folder> <category>                   the titles of the category, sorted
//     storedriver names <folder>                               the categories the pane lists, sorted
//     storedriver conflicts <folder> <category>                the conflict copies of the category
//     storedriver merge <folder> <category>                    prints the question, then merges them all, as
//                                                               the user's Yes does

#include "store/categorystore.h"
#include "store/conflictmerge.h"
#include "store/itemline.h"
#include "support/runtimeerror.h"

#include "windowchanges.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {
// Every item the driver makes carries the same dates, so that an item put back is the line that went out.
QString driverLine(const QString& title, const QString& url) {
    return itemline::newLine(title, url, "2026-12-14 03:35:11", "2026-12-14 03:35:11");
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: storedriver <command> <folder> [arguments]\n";
        return 2;
    }
    const QString command = args.at(0);
    CategoryStore store(args.at(1));
    const QString category = args.value(2);
    try {
        if (command == QStringLiteral("add") && args.size() == 5) {
            store.index().append(category, driverLine(args.at(3), args.at(4)));
        } else if (command == QStringLiteral("paste") && args.size() == 5) {
            const auto outcome = windowchanges::paste(store, category, driverLine(args.at(3), args.at(4)));
            return outcome == CategoryStore::Outcome::Written ? 0 : 1;
        } else if (command == QStringLiteral("move") && args.size() == 4) {
            store.moveLines(category, args.at(3));
        } else if ((command == QStringLiteral("edit") && args.size() == 5) ||
                   (command == QStringLiteral("delete") && args.size() == 4)) {
            const QString newTitle = command == QStringLiteral("edit") ? args.at(4) : QString();
            const auto outcome = windowchanges::change(store, category, args.at(3), newTitle);
            return !outcome || *outcome == CategoryStore::Outcome::ItemGone ? 1 : 0;
        } else if (command == QStringLiteral("titles")) {
            QStringList titles;
            for (const QString& line : store.readLines(category))
                titles.append(itemline::parse(line)[ColTitle]);
            titles.sort();
            out << titles.join(u'\n') << '\n';
        } else if (command == QStringLiteral("names")) {
            QStringList names = store.names();
            names.sort();
            out << names.join(u'\n') << '\n';
        } else if (command == QStringLiteral("conflicts")) {
            for (const QString& copy : store.conflictCopiesOf(category))
                out << copy << '\n';
        } else if (command == QStringLiteral("merge")) {
            ConflictMerge merge(store, category);
            out << merge.question() << '\n';
            out.flush();
            merge.apply();
        } else {
            QTextStream(stderr) << "unknown command or arguments\n";
            return 2;
        }
    } catch (const RuntimeError& error) {
        QTextStream(stderr) << error.what() << '\n';
        return 1;
    }
    return 0;
}
