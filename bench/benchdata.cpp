#include "benchdata.h"

#include "store/categoryfolder.h"
#include "store/itemline.h"
#include "store/settingsstore.h"
#include "support/textfile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace benchdata {
namespace {
const char* const kTopics[] = {"gardening", "C++ templates", "Qt widgets",          "sourdough",    "Kafka",
                               "bicycles",  "tax forms",     "Éclairs à la maison", "linux kernel", "typography"};

QString stamp(int bookmark) {
    return QStringLiteral("20%1-%2-%3 %4:%5:%6")
        .arg(10 + bookmark % 16)
        .arg(1 + bookmark % 12, 2, 10, QChar(u'0'))
        .arg(1 + bookmark % 28, 2, 10, QChar(u'0'))
        .arg(bookmark % 24, 2, 10, QChar(u'0'))
        .arg(bookmark % 60, 2, 10, QChar(u'0'))
        .arg((bookmark * 7) % 60, 2, 10, QChar(u'0'));
}

QString itemLine(int bookmark) {
    return itemline::format({title(bookmark), url(bookmark), stamp(bookmark), stamp(bookmark + 1),
                             QStringLiteral("Notes on %1, with a comma").arg(kTopics[bookmark % 10])});
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}
} // namespace

QString title(int bookmark) {
    // Scrambled, so that the file order is not the sorted order.
    return QStringLiteral("%1 %2 number %3")
        .arg(kTopics[(bookmark * 7) % 10])
        .arg((bookmark * 7919) % 100003)
        .arg(bookmark);
}

QString url(int bookmark) {
    return QStringLiteral("https://www.site%1.example/articles/%2/page.html?id=%3")
        .arg(bookmark % 997)
        .arg(kTopics[bookmark % 10])
        .arg(bookmark)
        .replace(u' ', u'-');
}

void writeStore(const QString& directory, int categories, int count, int first) {
    writeBytes(QDir(directory).filePath(QStringLiteral("~default.vtl")), {});
    QList<QByteArray> files(categories);
    for (int i = 0; i < count; ++i)
        files[i % categories] += textfile::encodeLine(itemLine(first + i));
    for (int c = 0; c < categories; ++c)
        writeBytes(QDir(directory).filePath(QStringLiteral("Category %1.vtl").arg(c, 2, 10, QChar(u'0'))), files[c]);
}

void writeCategory(const QString& directory, const QString& name, int count, int first) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += textfile::encodeLine(itemLine(first + i));
    writeBytes(CategoryFolder(directory).filePath(name), bytes);
}

void writeBookmarkFile(const QString& path, int count, int first) {
    QByteArray bytes = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                       "<!-- This is an automatically generated file.\n"
                       "     It will be read and overwritten.\n"
                       "     DO NOT EDIT! -->\n"
                       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                       "<meta http-equiv=\"Content-Security-Policy\"\n"
                       "      content=\"default-src 'self'; script-src 'none'; img-src data: *; object-src 'none'\">"
                       "</meta>\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks Menu</H1>\n\n<DL><p>\n";
    for (int i = 0; i < count; ++i) {
        if (i % 500 == 0)
            bytes += (i > 0 ? "    </DL><p>\n" : "") +
                     QStringLiteral("    <DT><H3 ADD_DATE=\"1700000000\" LAST_MODIFIED=\"1700000000\">Folder %1</H3>\n"
                                    "    <DL><p>\n")
                         .arg(i / 500)
                         .toUtf8();
        const int bookmark = first + i;
        bytes += QStringLiteral("        <DT><A HREF=\"%1\" ADD_DATE=\"1700000000\" LAST_MODIFIED=\"1700000001\" "
                                "ICON_URI=\"https://www.site%2.example/favicon.ico\">%3</A>\n")
                     .arg(url(bookmark))
                     .arg(bookmark % 997)
                     .arg(title(bookmark))
                     .toUtf8();
    }
    bytes += (count > 0 ? "    </DL><p>\n" : "");
    bytes += "</DL>\n";
    writeBytes(path, bytes);
}

void writePlacesDatabase(const QString& path, int count, int first) {
    const QString connection = QStringLiteral("bench places");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot write %s", qPrintable(path));
        QSqlQuery query(db);
        const auto run = [&](const QString& statement) {
            if (!query.exec(statement))
                qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
        };
        run(QStringLiteral("PRAGMA journal_mode=WAL"));
        run(QStringLiteral("CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, "
                           "rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, guid TEXT)"));
        run(QStringLiteral("CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, "
                           "parent INTEGER, position INTEGER, title LONGVARCHAR, keyword_id INTEGER, "
                           "folder_type TEXT, dateAdded INTEGER, lastModified INTEGER, guid TEXT)"));
        db.transaction();
        const QStringList roots = {QStringLiteral("root________"), QStringLiteral("menu________"),
                                   QStringLiteral("toolbar_____"), QStringLiteral("tags________"),
                                   QStringLiteral("unfiled_____"), QStringLiteral("mobile______")};
        int nextId = 1;
        const auto addEntry = [&](int type, const QVariant& fk, int parent, int position, const QString& title) {
            query.prepare(QStringLiteral("INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, "
                                         "dateAdded, lastModified, guid) VALUES (?, ?, ?, ?, ?, ?, "
                                         "1700000000000000, 1700000001000000, ?)"));
            const int id = nextId++;
            for (const QVariant& value :
                 {QVariant(id), QVariant(type), fk, QVariant(parent), QVariant(position), QVariant(title),
                  QVariant(id <= roots.size() ? roots[id - 1] : QString::number(id))})
                query.addBindValue(value);
            if (!query.exec())
                qFatal("%s", qPrintable(query.lastError().text()));
            return id;
        };
        for (int r = 0; r < roots.size(); ++r)
            addEntry(2, {}, r == 0 ? 0 : 1, r == 0 ? 0 : r - 1, QString());
        int folder = 0;
        for (int i = 0; i < count; ++i) {
            if (i % 500 == 0)
                folder = addEntry(2, {}, 2, i / 500, QStringLiteral("Folder %1").arg(i / 500));
            query.prepare(QStringLiteral("INSERT INTO moz_places (id, url, title) VALUES (?, ?, ?)"));
            query.addBindValue(i + 1);
            query.addBindValue(url(first + i));
            query.addBindValue(title(first + i));
            if (!query.exec())
                qFatal("%s", qPrintable(query.lastError().text()));
            addEntry(1, i + 1, folder, i % 500, title(first + i));
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

void writeChromiumBookmarks(const QString& path, int count, int first) {
    QJsonArray folders;
    QJsonArray links;
    for (int i = 0; i <= count; ++i) {
        if ((i % 500 == 0 && i > 0) || i == count) {
            folders.append(QJsonObject{{"type", "folder"},
                                       {"name", QStringLiteral("Folder %1").arg(folders.size())},
                                       {"id", QString::number(count + folders.size() + 10)},
                                       {"date_added", "13340000000000000"},
                                       {"children", links}});
            links = QJsonArray();
        }
        if (i == count)
            break;
        links.append(QJsonObject{{"type", "url"},
                                 {"name", title(first + i)},
                                 {"url", url(first + i)},
                                 {"id", QString::number(i + 10)},
                                 {"guid", QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QChar(u'0'))},
                                 {"date_added", "13340000000000000"},
                                 {"date_last_used", "0"}});
    }
    const auto root = [](const char* name, const QJsonArray& children) {
        return QJsonObject{{"type", "folder"}, {"name", name}, {"children", children}};
    };
    const QJsonObject document{{"checksum", "00000000000000000000000000000000"},
                               {"roots", QJsonObject{{"bookmark_bar", root("Bookmarks bar", folders)},
                                                     {"other", root("Other bookmarks", {})},
                                                     {"synced", root("Mobile bookmarks", {})}}},
                               {"version", 1}};
    writeBytes(path, QJsonDocument(document).toJson());
}

void writeFavorites(const QString& directory, int count, int first) {
    QDir root(directory);
    for (int s = 0; s < 10; ++s)
        root.mkpath(QStringLiteral("Folder %1").arg(s));
    for (int i = 0; i < count; ++i) {
        const int bookmark = first + i;
        const QString folder = i % 5 == 4 ? QStringLiteral("Folder %1/").arg(i % 10) : QString();
        writeBytes(root.filePath(folder + title(bookmark) + QStringLiteral(".url")),
                   "[DEFAULT]\r\nBASEURL=" + url(bookmark).toUtf8() +
                       "\r\n[InternetShortcut]\r\nURL=" + url(bookmark).toUtf8() + "\r\nIDList=\r\n");
    }
}

void writeSettings(const QString& configDirectory, int policy, const QString& bookmarkFile, const QString& favorites) {
    SettingsStore settings(QDir(configDirectory).filePath(QStringLiteral("Vantorel.ini")));
    const QString system = QStringLiteral("System");
    settings.save(system, QStringLiteral("sys_NN_bkmrk"), bookmarkFile);
    settings.save(system, QStringLiteral("sys_MS_bkmrk"), favorites);
    settings.save(system, QStringLiteral("sys_tray"), QStringLiteral("False"));
    settings.save(system, QStringLiteral("sys_Import_Load"), QStringLiteral("False"));
    settings.save(system, QStringLiteral("sys_Duplicates"), QString::number(policy));
    settings.save(system, QStringLiteral("sys_Sort"), QStringLiteral("0"));
}

} // namespace benchdata
