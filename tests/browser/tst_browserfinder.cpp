// Finding the user's browsers in fake home folders: the default Firefox profile's places.sqlite, the first
// Chromium-family profile's Bookmarks, and the installed programs.

#include "browser/browserfinder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A home folder made of files given as "path=content" (a path ending in "*" is an executable without the star;
// "\n" in the content is a line break, "@HOME@" the home folder).
struct FakeHome {
    explicit FakeHome(const QStringList& files) {
        for (const QString& entry : files) {
            QString path = entry.section(u'=', 0, 0);
            const bool executable = path.endsWith(u'*');
            path.chop(executable ? 1 : 0);
            const QString full = home.filePath(path);
            QDir().mkpath(QFileInfo(full).path());
            QFile file(full);
            if (!file.open(QIODevice::WriteOnly))
                QTest::qFail(qPrintable(QStringLiteral("cannot write ") + full), __FILE__, __LINE__);
            QString content = entry.section(u'=', 1);
            content.replace(QStringLiteral("\\n"), QStringLiteral("\n")).replace(QStringLiteral("@HOME@"), home.path());
            file.write(content.toUtf8());
            file.close();
            if (executable)
                file.setPermissions(file.permissions() | QFile::ExeOwner);
        }
    }
    QString path(const QString& relative) const { return relative.isEmpty() ? QString() : home.filePath(relative); }
    BrowserFinder finder(const QString& configHome = QString()) const {
        return BrowserFinder(home.path(), path(configHome), {home.filePath("bin"), home.filePath("usr/bin")});
    }

    QTemporaryDir home;
};
} // namespace

class tst_BrowserFinder : public QObject {
    Q_OBJECT
private slots:
    void firefoxProfile_data();
    void firefoxProfile();
    void chromiumProfile_data();
    void chromiumProfile();
    void programs_data();
    void programs();
    void runnableProgram_data();
    void runnableProgram();
};

void tst_BrowserFinder::firefoxProfile_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("expected");
    const QString places = QStringLiteral("places.sqlite=db");
    QTest::newRow("none") << QStringList() << ""
                          << "";
    QTest::newRow("profiles.ini without places.sqlite")
        << QStringList{".mozilla/firefox/profiles.ini=[Profile0]\\nPath=a.default\\nDefault=1"} << ""
        << "";
    QTest::newRow("the installation's profile before the marked one")
        << QStringList{".mozilla/firefox/profiles.ini=[Profile1]\\nName=old\\nIsRelative=1\\nPath=old.default\\n"
                       "Default=1\\n\\n[Profile0]\\nName=default-release\\nIsRelative=1\\nPath=x.default-release\\n\\n"
                       "[Install4F96D1932A9F858E]\\nDefault=x.default-release\\nLocked=1\\n\\n[General]\\nVersion=2",
                       ".mozilla/firefox/old.default/" + places, ".mozilla/firefox/x.default-release/" + places}
        << ""
        << ".mozilla/firefox/x.default-release/places.sqlite";
    QTest::newRow("installs.ini names the installation's profile")
        << QStringList{".mozilla/firefox/profiles.ini=[Profile0]\\nPath=a\\n[Profile1]\\nPath=b",
                       ".mozilla/firefox/installs.ini=[4F96D1932A9F858E]\\nDefault=b\\nLocked=1",
                       ".mozilla/firefox/a/" + places, ".mozilla/firefox/b/" + places}
        << ""
        << ".mozilla/firefox/b/places.sqlite";
    QTest::newRow("the profile marked as default")
        << QStringList{".mozilla/firefox/profiles.ini=[Profile0]\\nPath=a\\n[Profile1]\\nPath=b\\nDefault=1",
                       ".mozilla/firefox/a/" + places, ".mozilla/firefox/b/" + places}
        << ""
        << ".mozilla/firefox/b/places.sqlite";
    QTest::newRow("a profile without places.sqlite is passed over")
        << QStringList{".mozilla/firefox/profiles.ini=[Install1]\\nDefault=empty\\n[Profile0]\\nPath=empty\\n"
                       "[Profile1]\\nPath=used",
                       ".mozilla/firefox/used/" + places}
        << ""
        << ".mozilla/firefox/used/places.sqlite";
    QTest::newRow("a profile elsewhere, not relative")
        << QStringList{".mozilla/firefox/profiles.ini=[Profile0]\\nIsRelative=0\\nPath=@HOME@/elsewhere",
                       "elsewhere/" + places}
        << ""
        << "elsewhere/places.sqlite";
    QTest::newRow("the configuration folder, XDG_CONFIG_HOME unset")
        << QStringList{".config/mozilla/firefox/profiles.ini=[Profile0]\\nPath=p",
                       ".config/mozilla/firefox/p/" + places}
        << ""
        << ".config/mozilla/firefox/p/places.sqlite";
    QTest::newRow("the configuration folder of XDG_CONFIG_HOME")
        << QStringList{"cfg/mozilla/firefox/profiles.ini=[Profile0]\\nPath=p", "cfg/mozilla/firefox/p/" + places,
                       ".config/mozilla/firefox/profiles.ini=[Profile0]\\nPath=q",
                       ".config/mozilla/firefox/q/" + places}
        << "cfg"
        << "cfg/mozilla/firefox/p/places.sqlite";
    QTest::newRow("the old folder first")
        << QStringList{".mozilla/firefox/profiles.ini=[Profile0]\\nPath=old", ".mozilla/firefox/old/" + places,
                       ".config/mozilla/firefox/profiles.ini=[Profile0]\\nPath=new",
                       ".config/mozilla/firefox/new/" + places}
        << ""
        << ".mozilla/firefox/old/places.sqlite";
}

void tst_BrowserFinder::firefoxProfile() {
    QFETCH(QStringList, files);
    QFETCH(QString, configHome);
    QFETCH(QString, expected);
    FakeHome home(files);
    QCOMPARE(home.finder(configHome).firefoxBookmarks(), home.path(expected));
}

void tst_BrowserFinder::chromiumProfile_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("expected");
    const QString bookmarks = QStringLiteral("Bookmarks={\"roots\":{}}");
    QTest::newRow("none") << QStringList{".config/chromium/Default/Preferences={}"} << ""
                          << "";
    QTest::newRow("Chromium's default profile")
        << QStringList{".config/chromium/Default/" + bookmarks, ".config/google-chrome/Default/" + bookmarks} << ""
        << ".config/chromium/Default/Bookmarks";
    QTest::newRow("a later profile of Chrome")
        << QStringList{".config/google-chrome/Profile 2/" + bookmarks, ".config/google-chrome/Profile 1/" + bookmarks}
        << ""
        << ".config/google-chrome/Profile 1/Bookmarks";
    QTest::newRow("Brave") << QStringList{".config/BraveSoftware/Brave-Browser/Default/" + bookmarks} << ""
                           << ".config/BraveSoftware/Brave-Browser/Default/Bookmarks";
    QTest::newRow("under XDG_CONFIG_HOME")
        << QStringList{"cfg/chromium/Default/" + bookmarks, ".config/chromium/Default/" + bookmarks} << "cfg"
        << "cfg/chromium/Default/Bookmarks";
}

void tst_BrowserFinder::chromiumProfile() {
    QFETCH(QStringList, files);
    QFETCH(QString, configHome);
    QFETCH(QString, expected);
    FakeHome home(files);
    QCOMPARE(home.finder(configHome).chromiumBookmarks(), home.path(expected));
}

void tst_BrowserFinder::programs_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("firefox");
    QTest::addColumn<QString>("chromium");
    QTest::newRow("none") << QStringList() << ""
                          << "";
    QTest::newRow("the long-term release and Chromium")
        << QStringList{"usr/bin/firefox-esr*=", "usr/bin/chromium*="} << "usr/bin/firefox-esr"
        << "usr/bin/chromium";
    QTest::newRow("the first folder of the path first")
        << QStringList{"usr/bin/firefox*=", "bin/firefox-esr*=", "usr/bin/google-chrome*="} << "usr/bin/firefox"
        << "usr/bin/google-chrome";
    QTest::newRow("a file that cannot be run, or a folder, is no program")
        << QStringList{"bin/firefox=", "usr/bin/firefox-esr*=", "bin/chromium/x=", "bin/brave-browser*="}
        << "usr/bin/firefox-esr"
        << "bin/brave-browser";
}

void tst_BrowserFinder::programs() {
    QFETCH(QStringList, files);
    QFETCH(QString, firefox);
    QFETCH(QString, chromium);
    FakeHome home(files);
    const FoundBrowsers found = home.finder().find();
    QCOMPARE(found.firefoxProgram, home.path(firefox));
    QCOMPARE(found.chromiumProgram, home.path(chromium));
}

void tst_BrowserFinder::runnableProgram_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a name on the path") << "surf"
                                        << "usr/bin/surf";
    QTest::newRow("a full path") << "@HOME@/usr/bin/surf"
                                 << "usr/bin/surf";
    QTest::newRow("a name not on the path") << "netscape.exe"
                                            << "";
    QTest::newRow("a file that cannot be run") << "notes"
                                               << "";
    QTest::newRow("a full path that does not exist") << "@HOME@/usr/bin/gone"
                                                     << "";
    QTest::newRow("a folder") << "@HOME@/usr/bin"
                              << "";
    QTest::newRow("nothing") << ""
                             << "";
}

void tst_BrowserFinder::runnableProgram() {
    QFETCH(QString, program);
    QFETCH(QString, expected);
    FakeHome home({"usr/bin/surf*=", "bin/notes="});
    QCOMPARE(home.finder().runnableProgram(program.replace(QStringLiteral("@HOME@"), home.home.path())),
             home.path(expected));
}

QTEST_MAIN(tst_BrowserFinder)
#include "tst_browserfinder.moc"
