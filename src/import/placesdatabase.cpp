#include "placesdatabase.h"

#include "support/runtimeerror.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cerrno>

namespace {
// The files of one database: itself, its write-ahead log and a rollback journal (either may be missing).
const QStringList kSuffixes = {QStringLiteral("-wal"), QString(), QStringLiteral("-journal")};
// The roots whose bookmarks the browser shows, in its order; the tags root is left out: its entries are tags.
const QStringList kRoots = {QStringLiteral("menu________"), QStringLiteral("toolbar_____"),
                            QStringLiteral("unfiled_____"), QStringLiteral("mobile______")};
constexpr int kBookmark = 1;

RuntimeError damaged(const QString& path, const QString& why) {
    return RuntimeError(rterr::InvalidFileFormat, QStringLiteral("The Firefox bookmark database ") + path +
                                                      QStringLiteral(" is damaged or is no bookmark database (") + why +
                                                      QStringLiteral(").  Nothing was imported."));
}

// Size and modification time of each file, to tell whether the browser wrote while they were copied.
QList<QPair<qint64, QDateTime>> stamps(const QString& path) {
    QList<QPair<qint64, QDateTime>> found;
    for (const QString& suffix : kSuffixes) {
        const QFileInfo info(path + suffix);
        found.append({info.exists() ? info.size() : -1, info.lastModified()});
    }
    return found;
}

// Copies the database and its log into the folder; the log first, so that a checkpoint between the two copies
// leaves pages in the database copy that the log copy holds anyway.
QString copyInto(const QString& path, const QString& folder) {
    const QString copy = folder + QStringLiteral("/places.sqlite");
    // A browser that writes without pause is copied a few times at most; the last copy is read then.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const auto before = stamps(path);
        for (const QString& suffix : kSuffixes) {
            const QString source = path + suffix;
            QFile::remove(copy + suffix);
            errno = 0;
            if (QFile::copy(source, copy + suffix))
                continue;
            // A log or journal may be missing, or gone with a checkpoint meanwhile.
            if (!QFileInfo::exists(source)) {
                if (suffix.isEmpty())
                    throw RuntimeError(rterr::FileNotFound);
                continue;
            }
            throw RuntimeError::fromFailedFileOperation();
        }
        if (stamps(path) == before)
            break;
    }
    return copy;
}

// A connection's name, removed from Qt's list of connections when the last handle of it has gone.
struct ConnectionName {
    const QString name = QUuid::createUuid().toString();
    ~ConnectionName() { QSqlDatabase::removeDatabase(name); }
};

// A folder's entry: a bookmark, or a folder of its own (known by its id). Separators and other kinds are read as
// folders that hold nothing.
struct Entry {
    qint64 parent;
    int position;
    bool folder;
    qint64 id;
    QString title;
    QString url;
};

QList<bookmarkline::Link> readLinks(QSqlDatabase& db, const QString& path) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // The bookmark tree is checked whole; the rest of the database (the history, most of a used profile's size) is
    // read only where a bookmark's address lies, and a damaged page there fails the query.
    if (!query.exec(QStringLiteral("PRAGMA quick_check(moz_bookmarks)")) || !query.next())
        throw damaged(path, query.lastError().text());
    if (query.value(0).toString() != QLatin1String("ok"))
        throw damaged(path, query.value(0).toString());
    // The folders, then the bookmarks: each asked only for what it needs, as every column of a row costs its
    // fetch. The roots are among the folders, known by their fixed names. Title and address come as their UTF-8
    // bytes, decoded once here rather than by SQLite into a copy.
    QList<Entry> entries;
    QHash<QString, qint64> roots;
    const auto fetch = [&](const QString& sql, const auto& entryOf) {
        if (!query.exec(sql))
            throw damaged(path, query.lastError().text());
        while (query.next())
            entries.append(entryOf());
        if (query.lastError().isValid())
            throw damaged(path, query.lastError().text());
    };
    fetch(QStringLiteral("SELECT id, parent, position, guid FROM moz_bookmarks WHERE type <> %1").arg(kBookmark), [&] {
        const qint64 id = query.value(0).toLongLong();
        const QString guid = query.value(3).toString();
        if (kRoots.contains(guid))
            roots.insert(guid, id);
        return Entry{query.value(1).toLongLong(), query.value(2).toInt(), true, id, {}, {}};
    });
    fetch(QStringLiteral("SELECT b.parent, b.position, CAST(b.title AS BLOB), CAST(p.url AS BLOB) "
                         "FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk WHERE b.type = %1")
              .arg(kBookmark),
          [&] {
              return Entry{query.value(0).toLongLong(),
                           query.value(1).toInt(),
                           false,
                           0,
                           QString::fromUtf8(query.value(2).toByteArray()),
                           QString::fromUtf8(query.value(3).toByteArray())};
          });

    // Each folder's entries by position; a tie a damaged store might hold keeps the order they were read in.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.parent, a.position) < std::tie(b.parent, b.position);
    });
    QHash<qint64, QPair<qsizetype, qsizetype>> children;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        auto& range = children[entries[i].parent];
        if (range.second == 0)
            range.first = i;
        ++range.second;
    }
    QList<bookmarkline::Link> links;
    // Depth first: a stack of the folders under way, each with its next entry. A folder is entered once even where
    // a damaged store made it its own ancestor.
    QSet<qint64> entered;
    struct Cursor {
        qsizetype next;
        qsizetype end;
    };
    QList<Cursor> stack;
    const auto enter = [&](qint64 folder) {
        if (entered.contains(folder))
            return;
        entered.insert(folder);
        const auto range = children.value(folder);
        stack.append({range.first, range.first + range.second});
    };
    for (const QString& root : kRoots) {
        if (!roots.contains(root))
            continue;
        enter(roots.value(root));
        while (!stack.isEmpty()) {
            Cursor& top = stack.last();
            if (top.next == top.end) {
                stack.removeLast();
                continue;
            }
            const Entry& entry = entries[top.next++];
            if (entry.folder)
                enter(entry.id);
            else if (!entry.url.startsWith(QLatin1String("place:")))
                links.append({entry.title, entry.url});
        }
    }
    return links;
}
} // namespace

namespace placesdatabase {

QList<bookmarkline::Link> links(const QString& path) {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        throw RuntimeError(
            rterr::InvalidFileFormat,
            QStringLiteral("Firefox's bookmark database cannot be read: Qt's SQLite driver is missing."));
    // Declared in this order, the connection is closed before its name goes and the copy last.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw RuntimeError(rterr::PathFileAccessError);
    const QString copy = copyInto(path, folder.path());
    const ConnectionName connection;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection.name);
    db.setDatabaseName(copy);
    if (!db.open())
        throw damaged(path, db.lastError().text());
    return readLinks(db, path);
}

} // namespace placesdatabase
