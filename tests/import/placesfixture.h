#pragma once
// A small database in the shape of Firefox's places.sqlite (its roots, folders, separators, tags and queries), made
// in a test through Qt's SQLite driver. It stays open, as Firefox holds it, until the fixture goes.

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTest>
#include <QUuid>

class PlacesFixture {
public:
    // Type of an entry: a bookmark, a folder or a separator.
    enum Type { Bookmark = 1, Folder = 2, Separator = 3 };

    explicit PlacesFixture(const QString& path) : m_name(QUuid::createUuid().toString()) {
        QFile::remove(path);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        // Firefox keeps its database in WAL mode and locked for itself while it runs.
        run("PRAGMA journal_mode=WAL");
        run("PRAGMA locking_mode=EXCLUSIVE");
        // A test's database need not outlive a power cut.
        run("PRAGMA synchronous=OFF");
        run("CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR)");
        run("CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, "
            "parent INTEGER, position INTEGER, title LONGVARCHAR, dateAdded INTEGER, guid TEXT)");
        add(1, Folder, 0, 0, QString(), {}, "root________");
        const char* roots[] = {"menu________", "toolbar_____", "tags________", "unfiled_____", "mobile______"};
        for (int i = 0; i < 5; ++i)
            add(2 + i, Folder, 1, i, QString::fromLatin1(roots[i]).remove(u'_'), {}, roots[i]);
    }
    ~PlacesFixture() {
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    PlacesFixture(const PlacesFixture&) = delete;
    PlacesFixture& operator=(const PlacesFixture&) = delete;

    static constexpr int menu = 2, toolbar = 3, tags = 4, unfiled = 5, mobile = 6;

    void add(int id, Type type, int parent, int position, const QString& title, const QString& url = {},
             const char* guid = nullptr) {
        QSqlQuery query(QSqlDatabase::database(m_name));
        QVariant fk;
        if (!url.isEmpty()) {
            query.prepare(QStringLiteral("INSERT INTO moz_places (url) VALUES (?)"));
            query.addBindValue(url);
            QVERIFY(query.exec());
            fk = query.lastInsertId();
        }
        query.prepare(QStringLiteral("INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, dateAdded, "
                                     "guid) VALUES (?, ?, ?, ?, ?, ?, 1600000000000000, ?)"));
        for (const QVariant& value : {QVariant(id), QVariant(int(type)), fk, QVariant(parent), QVariant(position),
                                      title.isNull() ? QVariant() : QVariant(title),
                                      QVariant(guid ? QString::fromLatin1(guid) : QUuid::createUuid().toString())})
            query.addBindValue(value);
        QVERIFY(query.exec());
    }

private:
    void run(const char* statement) {
        QSqlQuery query(QSqlDatabase::database(m_name));
        QVERIFY2(query.exec(QString::fromLatin1(statement)), statement);
    }

    QString m_name;
};
