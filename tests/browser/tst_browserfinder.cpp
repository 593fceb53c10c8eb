// Finding the user's browsers: the default Firefox profile's places.sqlite in each place Firefox keeps its profiles
// (in homes where Firefox ESR was started once), the first Chromium-family profile's Bookmarks, and the installed
// programs (in fake home folders).

#include "realbrowsers.h"

#include "browser/browserfinder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A home folder made of files given as "path=content" (a path ending in "*" is an executable without the star;
// "\n" in the content is a line break, "@HOME@" the home folder).
struct FakeHome {
    // Splits each entry at its first "=", so a path cannot contain one but its content can. For
    // example, "usr/bin/firefox-esr*=" makes an empty file usr/bin/firefox-esr that its owner may
    // run.
    explicit FakeHome(const QStringList& files) {
        for (const QString& entry : files) {
            QString path = entry.section(u'=', 0, 0);
            const bool executable = path.endsWith(u'*');
            // Taking off the star must come before the full path is built, or it would become part
            // of the file's name. Cutting 0 characters leaves an ordinary path as it is.
            path.chop(executable ? 1 : 0);
            const QString full = home.filePath(path);
            QDir().mkpath(QFileInfo(full).path());
            QFile file(full);
            // qFail() records the failure without leaving the constructor, so the remaining
            // entries are still worked through.
            if (!file.open(QIODevice::WriteOnly))
                QTest::qFail(qPrintable(QStringLiteral("cannot write ") + full), __FILE__, __LINE__);
            QString content = entry.section(u'=', 1);
            // The entry holds a backslash followed by "n" as two characters; here they become one
            // real line break.
            content.replace(QStringLiteral("\\n"), QStringLiteral("\n")).replace(QStringLiteral("@HOME@"), home.path());
            file.write(content.toUtf8());
            file.close();
            if (executable)
                file.setPermissions(file.permissions() | QFile::ExeOwner);
        }
    }
    // Empty stays empty, so an expected "" means that nothing was found. Without this case it
    // would turn into the path of the home folder itself.
    QString path(const QString& relative) const { return relative.isEmpty() ? QString() : home.filePath(relative); }
    // An empty configHome is passed on as empty, standing for an unset XDG_CONFIG_HOME. Programs
    // are looked for in bin and then usr/bin of this home, not on the machine's own path.
    BrowserFinder finder(const QString& configHome = QString()) const {
        return BrowserFinder(home.path(), path(configHome), {home.filePath("bin"), home.filePath("usr/bin")});
    }

    // The folder is deleted together with the FakeHome, so the object must stay alive as long as
    // its paths are in use.
    QTemporaryDir home;
};
} // namespace

// firefoxProfile() works on copies of homes that a real Firefox filled, while the other tests
// build a FakeHome from their data rows and need no browser installed.
class tst_BrowserFinder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void firefoxProfile_data();
    void firefoxProfile();
    void chromiumProfile_data();
    void chromiumProfile();
    void programs_data();
    void programs();
    void runnableProgram_data();
    void runnableProgram();

private:
    // Homes where Firefox ESR was started once as a new user: with XDG_CONFIG_HOME unset, and set to home/cfg.
    QTemporaryDir m_firefoxHome;
    QTemporaryDir m_firefoxConfigHome;
};

void tst_BrowserFinder::initTestCase() {
    // Returns instead of skipping, because a QSKIP here would also drop the tests on fake homes.
    // firefoxProfile() does its own skipping.
    if (!realbrowsers::available())
        return;
    QVERIFY(realbrowsers::makeFirefoxProfile(m_firefoxHome.path()));
    // The second argument is the config home, so the profiles are made under cfg/mozilla/firefox
    // instead of .config/mozilla/firefox.
    QVERIFY(realbrowsers::makeFirefoxProfile(m_firefoxConfigHome.path(), m_firefoxConfigHome.filePath("cfg")));
}

// An empty movedTo leaves the folder where Firefox made it, one path moves it there, and a second
// path receives a copy of the moved folder. expected is the Firefox folder that must come first,
// relative to the home.
void tst_BrowserFinder::firefoxProfile_data() {
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QStringList>("movedTo");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("kind");
    const int native = int(FirefoxHome::Kind::Native);
    // The folder Firefox made, left where it made it or moved (copied, for the second) where other Firefoxes keep it.
    QTest::newRow("a new user's: ~/.config/mozilla/firefox, the installation's profile before the marked one")
        << "" << QStringList() << ".config/mozilla/firefox" << native;
    QTest::newRow("XDG_CONFIG_HOME's mozilla/firefox") << "cfg" << QStringList() << "cfg/mozilla/firefox" << native;
    QTest::newRow("an older user's: ~/.mozilla/firefox")
        << "" << QStringList{".mozilla/firefox"} << ".mozilla/firefox" << native;
    // The second path is where the folder was to begin with, so it is moved away and copied back.
    // Both places then hold the same profiles, and only their order decides which one is taken.
    QTest::newRow("both: the old folder first, as Firefox takes it")
        << "" << QStringList{".mozilla/firefox", ".config/mozilla/firefox"} << ".mozilla/firefox" << native;
    QTest::newRow("snap") << "" << QStringList{"snap/firefox/common/.mozilla/firefox"}
                          << "snap/firefox/common/.mozilla/firefox" << int(FirefoxHome::Kind::Snap);
    QTest::newRow("Flatpak") << "" << QStringList{".var/app/org.mozilla.firefox/.mozilla/firefox"}
                             << ".var/app/org.mozilla.firefox/.mozilla/firefox" << int(FirefoxHome::Kind::Flatpak);
}

void tst_BrowserFinder::firefoxProfile() {
    QFETCH(QString, configHome);
    QFETCH(QStringList, movedTo);
    QFETCH(QString, expected);
    QFETCH(int, kind);
    if (!realbrowsers::available())
        QSKIP("needs firefox-esr (bash scripts/install-deps.sh test)");
    // Each row works on its own copy, since moving folders in the shared homes would spoil them
    // for the rows that follow.
    QTemporaryDir home;
    QVERIFY(
        realbrowsers::copyTree(configHome.isEmpty() ? m_firefoxHome.path() : m_firefoxConfigHome.path(), home.path()));
    const QString made = home.filePath(configHome.isEmpty() ? ".config/mozilla/firefox" : "cfg/mozilla/firefox");
    if (!movedTo.isEmpty()) {
        // The rename needs its parent folder to exist, and places such as snap/firefox/common are
        // not there yet.
        QDir().mkpath(QFileInfo(home.filePath(movedTo[0])).path());
        QVERIFY(QDir().rename(made, home.filePath(movedTo[0])));
        if (movedTo.size() > 1)
            QVERIFY(realbrowsers::copyTree(home.filePath(movedTo[0]), home.filePath(movedTo[1])));
    }
    // No program folders are given, so the result rests on the profile folders alone.
    const BrowserFinder finder(home.path(), configHome.isEmpty() ? QString() : home.filePath(configHome), {});
    // The expected profile is worked out by the test helper in the expected folder, because the
    // name Firefox gives a profile is not known beforehand.
    const QString profile = realbrowsers::firefoxDefaultProfile(home.filePath(expected));
    // Without this check a profile that was not found would make the next comparison look for a
    // bare "/places.sqlite".
    QVERIFY(!profile.isEmpty());
    QCOMPARE(finder.firefoxBookmarks(), profile + QStringLiteral("/places.sqlite"));
    const QList<FirefoxHome> homes = finder.firefoxHomes();
    // Two homes are expected just for the row with two paths; a folder that was merely moved must
    // not be reported at its old place as well.
    QCOMPARE(homes.size(), movedTo.size() > 1 ? 2 : 1);
    QCOMPARE(homes[0].folder, home.filePath(expected));
    QCOMPARE(int(homes[0].kind), kind);
    // Firefox ESR's own profile first, then the one profiles.ini marks as default (which it made and never uses).
    QCOMPARE(homes[0].profiles.size(), 2);
    // The order matters, as firefoxBookmarks() above is expected to take its file from this first
    // profile.
    QCOMPARE(homes[0].profiles[0], profile);
    QVERIFY(homes[0].profiles[1].endsWith(QStringLiteral(".default")));
}

void tst_BrowserFinder::chromiumProfile_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("expected");
    // Appended to a profile folder, this gives a whole FakeHome entry such as
    // .config/chromium/Default/Bookmarks with a small JSON text as its content.
    const QString bookmarks = QStringLiteral("Bookmarks={\"roots\":{}}");
    // A profile folder without a Bookmarks file does not count, even though the browser has left
    // other files in it.
    QTest::newRow("none") << QStringList{".config/chromium/Default/Preferences={}"} << ""
                          << "";
    // Both browsers have bookmarks, and Chromium is expected to win over Chrome.
    QTest::newRow("Chromium's default profile")
        << QStringList{".config/chromium/Default/" + bookmarks, ".config/google-chrome/Default/" + bookmarks} << ""
        << ".config/chromium/Default/Bookmarks";
    // Profile 2 is created first, yet Profile 1 is expected, so the order in which the folders
    // were made must not decide.
    QTest::newRow("a later profile of Chrome")
        << QStringList{".config/google-chrome/Profile 2/" + bookmarks, ".config/google-chrome/Profile 1/" + bookmarks}
        << ""
        << ".config/google-chrome/Profile 1/Bookmarks";
    QTest::newRow("Brave") << QStringList{".config/BraveSoftware/Brave-Browser/Default/" + bookmarks} << ""
                           << ".config/BraveSoftware/Brave-Browser/Default/Bookmarks";
    // Bookmarks exist in both places; once a config home is given, the one under .config is passed
    // over.
    QTest::newRow("under XDG_CONFIG_HOME")
        << QStringList{"cfg/chromium/Default/" + bookmarks, ".config/chromium/Default/" + bookmarks} << "cfg"
        << "cfg/chromium/Default/Bookmarks";
}

void tst_BrowserFinder::chromiumProfile() {
    QFETCH(QStringList, files);
    QFETCH(QString, configHome);
    QFETCH(QString, expected);
    FakeHome home(files);
    // path() turns the relative expectation into a full one and keeps "" empty for the row where
    // nothing is found.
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
    // The program's name outweighs its folder here: bin is listed before usr/bin and holds
    // firefox-esr, but firefox in usr/bin is expected.
    QTest::newRow("the first folder of the path first")
        << QStringList{"usr/bin/firefox*=", "bin/firefox-esr*=", "usr/bin/google-chrome*="} << "usr/bin/firefox"
        << "usr/bin/google-chrome";
    // bin/firefox lacks the star and cannot be run, and "bin/chromium/x" makes bin/chromium a
    // folder. The search must go on past both, to firefox-esr and brave-browser.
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

// "@HOME@" stands for the temporary home, whose path is not known until runnableProgram() has made
// it.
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
    // Folders usually carry the execute permission as well, so testing that permission alone would
    // let this one through.
    QTest::newRow("a folder") << "@HOME@/usr/bin"
                              << "";
    QTest::newRow("nothing") << ""
                             << "";
}

void tst_BrowserFinder::runnableProgram() {
    QFETCH(QString, program);
    QFETCH(QString, expected);
    // surf can be run and notes cannot, which gives the rows both a usable name and an unusable
    // one on the path.
    FakeHome home({"usr/bin/surf*=", "bin/notes="});
    QCOMPARE(home.finder().runnableProgram(program.replace(QStringLiteral("@HOME@"), home.home.path())),
             home.path(expected));
}

QTEST_MAIN(tst_BrowserFinder)
#include "tst_browserfinder.moc"
