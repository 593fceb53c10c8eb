// Connecting the user's browsers, against a home of the test's own made by starting Firefox ESR and Chromium once
// in it: the exact files written for each browser found, what is said about each Firefox layout, connecting twice
// changes nothing, and disconnecting leaves the home as it was.

#include "namedcontrol.h"
#include "realbrowsers.h"
#include "testenvironment.h"

#include "browser/browserconnection.h"
#include "setup/frmsetup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Checks BrowserConnection by running it over a throwaway home and comparing the lines it reports,
// the files it writes and snapshots of the whole tree before and after. initTestCase() fills one
// home with profiles made by the real browsers; init() then gives the coming test a fresh copy in
// m_home and a made-up installation in m_install. connection() builds a new object over those two
// at each call, so what one connect or disconnect passes on to the next is the files on disk
// alone. tree() provides the snapshots, and home() and firefoxProfile() the expected paths.
const QString kChromiumId = QStringLiteral("abcdefghijklmnopabcdefghijklmnop");
// The same id stands in the manifest.json that init() writes. The tests expect it as the name of
// the installed .xpi and as the one entry of allowed_extensions, so both places must change
// together.
const QString kAddonId = QStringLiteral("vantorel@tarnwick.example.com");
// The file name without ".json" is the host's name, which writesEachFoundBrowsersFiles() also
// expects as "name" inside the file.
const QString kManifest = QStringLiteral("com.example.tarnwick.vantorel.json");

// Makes missing parent folders first, then replaces whatever the file held. A failing QVERIFY
// marks the test as failed but returns from this helper alone, so the caller carries on.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so a check for expected bytes fails plainly when
// the file is missing.
QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A missing file or broken JSON gives an empty object, whose values are undefined; the comparisons
// then fail instead of crashing.
QJsonObject readJson(const QString& path) {
    return QJsonDocument::fromJson(read(path)).object();
}

// Every file and folder under root, with the bytes of each file.
QMap<QString, QByteArray> tree(const QString& root) {
    // The map is sorted by path, so two snapshots compare equal whatever order the folders were
    // read in.
    QMap<QString, QByteArray> entries;
    // Hidden entries must be included, because the folders of interest (.config, .mozilla, .var)
    // begin with a dot.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Folders get the marker "<dir>" so that an empty folder left behind also counts as a
        // difference: a leftover .mozilla would show up as ".mozilla" with the value "<dir>".
        entries.insert(QDir(root).relativeFilePath(path), it.fileInfo().isDir() ? QByteArray("<dir>") : read(path));
    }
    return entries;
}
} // namespace

// One object serves the whole run. m_browserHome stays as initTestCase() filled it, while the
// members set by init() are replaced before each test function and each data row, so a test may
// move or delete anything in its home.
class tst_BrowserConnection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void writesEachFoundBrowsersFiles();
    void connectingTwiceChangesNothingAndDisconnectingLeavesTheHomeAsItWas();
    void firefoxDefaultProfile_data();
    void firefoxDefaultProfile();
    void noBrowserFoundWritesNothing();
    void installedBrowserWithoutProfileIsNamed();
    void findsTheInstalledLayout();
    void setupButtonTellsWhatItDid();

private:
    BrowserConnection connection() const;
    // Joins the text as it is, so relative must not begin with a slash. It needs m_home, and so
    // works from init() onwards.
    QString home(const QString& relative) const { return m_home->path() + u'/' + relative; }
    // Looks the profile up anew at each call, in the place where a new user's Firefox makes it.
    // Once a test has moved that folder, this can no longer find it.
    QString firefoxProfile() const {
        return realbrowsers::firefoxDefaultProfile(home(QStringLiteral(".config/mozilla/firefox")));
    }

    // A home where Firefox ESR and Chromium have each been started once, copied for each test.
    QTemporaryDir m_browserHome;
    // Held by pointer so that init() can replace it; letting go of the old QTemporaryDir deletes
    // its folder.
    std::unique_ptr<QTemporaryDir> m_home;
    // Kept apart from the home, so that the installation's own files do not appear in the
    // snapshots of the home.
    std::unique_ptr<QTemporaryDir> m_install;
    // Holds paths into m_install, so it must be set again whenever m_install is replaced.
    BrowserConnection::Install m_files;
};

void tst_BrowserConnection::init() {
    m_home = std::make_unique<QTemporaryDir>();
    m_install = std::make_unique<QTemporaryDir>();
    // The host comes first and the packages folder second, in the order of the fields of Install.
    m_files = {m_install->path() + QStringLiteral("/vantorel-browser-host"), m_install->path() + "/browser"};
    write(m_files.host, "#!/bin/sh\n");
    // write() makes an ordinary file, so the owner's right to run it is added afterwards to the
    // permissions it already has.
    QFile::setPermissions(m_files.host, QFile::permissions(m_files.host) | QFile::ExeUser);
    // The packages are short texts and not real archives. What matters is that the .xpi arrives in
    // the profile with exactly these bytes.
    write(m_files.packages + "/vantorel.xpi", "PK xpi bytes");
    write(m_files.packages + "/vantorel.crx", "Cr24 crx bytes");
    // The file ends in a line break, yet the tests expect paths and origins with the bare id, so
    // the break has to be dropped when the id is read.
    write(m_files.packages + "/chromium-extension-id", kChromiumId.toUtf8() + '\n');
    // The version here is the "1.0" expected later as external_version, and the gecko id is the
    // one in kAddonId.
    write(m_files.packages + "/chromium/manifest.json",
          R"({"version": "1.0", "browser_specific_settings": {"gecko": {"id": "vantorel@tarnwick.example.com"}}})");
    // A Firefox with its profile, Chromium and Brave have run in this home; Chrome has not. Brave keeps a
    // Chromium profile of its own folder's name.
    QVERIFY(realbrowsers::copyTree(m_browserHome.path(), m_home->path()));
    QVERIFY(realbrowsers::copyTree(home(".config/chromium"), home(".config/BraveSoftware/Brave-Browser")));
    // Another add-on's file already lies in the folder the .xpi goes to. The snapshots then show
    // that disconnecting removes neither this file nor the folder.
    write(firefoxProfile() + "/extensions/other@addon.xpi", "someone else's");
}

// The browsers are started here once and their home is copied afterwards. A QSKIP in
// initTestCase() skips the tests of the whole class.
void tst_BrowserConnection::initTestCase() {
    if (!realbrowsers::available())
        QSKIP("needs firefox-esr and chromium (bash scripts/install-deps.sh test)");
    QVERIFY(realbrowsers::makeFirefoxProfile(m_browserHome.path()));
    QVERIFY(realbrowsers::makeChromiumProfile(m_browserHome.path()));
}

// The single program folder is the home's own bin, which the copied home is not given by init().
// Browsers installed on the machine therefore do not count, and the browsers are found by their
// profiles.
BrowserConnection tst_BrowserConnection::connection() const {
    return BrowserConnection(BrowserFinder(m_home->path(), home(".config"), {home("bin")}), m_files);
}

void tst_BrowserConnection::writesEachFoundBrowsersFiles() {
    QStringList lines;
    QVERIFY(connection().connectBrowsers(lines));
    // A new user's Firefox keeps its profiles under ~/.config, and reads the manifest from ~/.mozilla all the same.
    const QStringList written = {
        home(".mozilla/native-messaging-hosts/") + kManifest,
        firefoxProfile() + "/extensions/" + kAddonId + ".xpi",
        home(".config/chromium/NativeMessagingHosts/") + kManifest,
        home(".config/chromium/External Extensions/") + kChromiumId + ".json",
        home(".config/BraveSoftware/Brave-Browser/NativeMessagingHosts/") + kManifest,
        home(".config/BraveSoftware/Brave-Browser/External Extensions/") + kChromiumId + ".json",
    };
    // Together with the count below this makes the list exact: all six paths must be reported, and
    // a seventh "Wrote" line would fail the test.
    for (const QString& path : written)
        QVERIFY2(lines.contains("Wrote " + path), qPrintable(lines.join(u'\n')));
    QCOMPARE(lines.filter(QStringLiteral("Wrote ")).size(), written.size());
    // Chrome has no profile in this home, so connecting must not create a folder for it.
    QVERIFY(!QFileInfo::exists(home(".config/google-chrome")));
    for (const QString& connected :
         {"Connected: Firefox, profile " + firefoxProfile() + ".",
          "Connected: Chromium, profiles in " + home(".config/chromium") + ".",
          "Connected: Brave, profiles in " + home(".config/BraveSoftware/Brave-Browser") + "."})
        QVERIFY2(lines.contains(connected), qPrintable(lines.join(u'\n')));
    QVERIFY(lines.filter("Not connected").isEmpty());
    // Joins all matching lines, so the check depends on the wording and not on how the steps are
    // split into lines.
    const QString firefoxSteps = lines.filter("Firefox, next").join(u' ');
    for (const char* step :
         {"about:config", "xpinstall.signatures.required", "false", "restart Firefox", "badge on its menu button",
          "\"Vantorel added to Firefox\", then Enable", "Release Firefox runs no add-on", "as Firefox last saved it"})
        QVERIFY2(firefoxSteps.contains(QLatin1String(step)), step);
    QVERIFY(!lines.filter(QRegularExpression("^Chromium: restart")).isEmpty());
    QVERIFY(!lines.filter(QRegularExpression("^Brave: restart")).isEmpty());

    // written is read by position from here on: 0 is Firefox's manifest, 1 the .xpi, 2 Chromium's
    // manifest and 3 its external extension file. New paths belong at the end of the list.
    const QJsonObject firefox = readJson(written[0]);
    QCOMPARE(firefox.value("name").toString(), QStringLiteral("com.example.tarnwick.vantorel"));
    QCOMPARE(firefox.value("path").toString(), m_files.host);
    QCOMPARE(firefox.value("type").toString(), QStringLiteral("stdio"));
    QCOMPARE(firefox.value("allowed_extensions").toVariant().toStringList(), QStringList{kAddonId});
    // The two families name the permitted extension differently: Firefox by add-on id in
    // allowed_extensions, Chromium by origin in allowed_origins. Neither manifest may carry the
    // other's key.
    QVERIFY(!firefox.contains("allowed_origins"));
    QCOMPARE(read(written[1]), QByteArray("PK xpi bytes"));
    const QJsonObject chromium = readJson(written[2]);
    QCOMPARE(chromium.value("path").toString(), m_files.host);
    // The origin is compared whole, with its closing slash, as Chromium's manifest format
    // requires.
    QCOMPARE(chromium.value("allowed_origins").toVariant().toStringList(),
             QStringList{"chrome-extension://" + kChromiumId + "/"});
    QVERIFY(!chromium.contains("allowed_extensions"));
    const QJsonObject external = readJson(written[3]);
    // The .crx is not copied into the home; the JSON file points to it in the packages folder. The
    // version beside it has to agree with the manifest.json written by init().
    QCOMPARE(external.value("external_crx").toString(), m_files.packages + "/vantorel.crx");
    QCOMPARE(external.value("external_version").toString(), QStringLiteral("1.0"));
}

// Takes one snapshot before connecting and one after. The second connect must match the later one,
// and disconnecting must lead back to the earlier one.
void tst_BrowserConnection::connectingTwiceChangesNothingAndDisconnectingLeavesTheHomeAsItWas() {
    const auto before = tree(m_home->path());
    QStringList first;
    QVERIFY(connection().connectBrowsers(first));
    const auto connected = tree(m_home->path());
    QStringList second;
    QVERIFY(connection().connectBrowsers(second));
    QCOMPARE(tree(m_home->path()), connected);
    QVERIFY(second.filter(QStringLiteral("Wrote ")).isEmpty());
    // Each file written the first time must be reported as unchanged the second time, so the two
    // counts agree.
    QCOMPARE(second.filter(QStringLiteral("Unchanged ")).size(), first.filter(QStringLiteral("Wrote ")).size());

    QStringList removed;
    QVERIFY(connection().disconnectBrowsers(removed));
    QCOMPARE(removed.filter(QStringLiteral("Removed ")).size(), first.filter(QStringLiteral("Wrote ")).size());
    // Names are compared before contents, so a leftover or missing entry is told apart from a file
    // whose bytes changed. Folders made while connecting must be gone too.
    QCOMPARE(tree(m_home->path()).keys(), before.keys());
    QCOMPARE(tree(m_home->path()), before);
    QStringList again;
    // Having nothing to remove still counts as success, and is said in a single line.
    QVERIFY(connection().disconnectBrowsers(again));
    QCOMPARE(again, QStringList{"Nothing to remove: no browser is connected."});
}

// In said, "@/.." stands for the folder the profiles were moved to and "@" for the profile itself;
// firefoxDefaultProfile() fills them in, since both depend on the temporary home. The text need
// only be part of a reported line.
void tst_BrowserConnection::firefoxDefaultProfile_data() {
    QTest::addColumn<QString>("movedTo");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("connected");
    // Where the folder Firefox made lies: as a new user's Firefox makes it, where an older Firefox kept it (a user
    // whose Firefox predates the new place), and inside a snap's or a Flatpak's sandbox.
    QTest::newRow("a new user's: ~/.config/mozilla/firefox") << ".config/mozilla/firefox"
                                                             << "Connected: Firefox, profile @." << true;
    QTest::newRow("an older user's: ~/.mozilla/firefox") << ".mozilla/firefox"
                                                         << "Connected: Firefox, profile @." << true;
    QTest::newRow("snap") << "snap/firefox/common/.mozilla/firefox"
                          << "Not connected: Firefox (snap) in @/..: it runs in a sandbox" << false;
    QTest::newRow("Flatpak") << ".var/app/org.mozilla.firefox/.mozilla/firefox"
                             << "Not connected: Firefox (Flatpak) in @/..: it runs in a sandbox" << false;
}

void tst_BrowserConnection::firefoxDefaultProfile() {
    QFETCH(QString, movedTo);
    QFETCH(QString, said);
    QFETCH(bool, connected);
    // The profile's name must be taken before the move, because firefoxProfile() looks in the
    // original folder.
    const QString profileName = QFileInfo(firefoxProfile()).fileName();
    if (movedTo != QStringLiteral(".config/mozilla/firefox")) {
        // Renaming does not create the parent folders, so they are made first. The last folder
        // itself comes with the rename.
        QDir().mkpath(QFileInfo(home(movedTo)).path());
        QVERIFY(QDir().rename(home(".config/mozilla/firefox"), home(movedTo)));
    }
    const QString profile = home(movedTo) + u'/' + profileName;
    QStringList lines;
    QCOMPARE(connection().connectBrowsers(lines), true); // Chromium is connected in every case
    // The longer mark is replaced first; otherwise its "@" would become the profile path and leave
    // "/.." behind. In the snap row "in @/..: it runs" becomes "in", the home's
    // snap/firefox/common/.mozilla/firefox, then ": it runs".
    said.replace(QStringLiteral("@/.."), home(movedTo)).replace(u'@', profile);
    QVERIFY2(!lines.filter(said).isEmpty(), qPrintable(lines.join(u'\n')));
    // The filter takes ".xpi" literally, dot included, so the "xpinstall" setting named in
    // Firefox's next steps does not match.
    const QStringList xpi = lines.filter(QStringLiteral(".xpi"));
    if (connected) {
        QCOMPARE(xpi, QStringList{"Wrote " + profile + "/extensions/" + kAddonId + ".xpi"});
        QVERIFY(QFileInfo::exists(home(".mozilla/native-messaging-hosts/") + kManifest));
    } else {
        QVERIFY2(xpi.isEmpty(), qPrintable(xpi.join(u'\n')));
        // For a sandboxed Firefox not even the empty manifest folder may be created.
        QVERIFY(!QFileInfo::exists(home(".mozilla/native-messaging-hosts")));
        QVERIFY(lines.filter("Firefox, next").isEmpty());
        // With no "next" lines for this Firefox, the remark about its last saved state must be in
        // the refusal itself.
        QVERIFY(lines.filter(said).join(u' ').contains("as Firefox last saved it"));
    }
}

void tst_BrowserConnection::noBrowserFoundWritesNothing() {
    // Removes the profiles of Firefox, Chromium and Brave in one go, as all three lie under
    // .config here. The snapshot is taken afterwards, so this removal does not count as a change.
    QDir(home(".config")).removeRecursively();
    const auto before = tree(m_home->path());
    QStringList lines;
    QVERIFY(!connection().connectBrowsers(lines));
    // Must come before the line is read: a failed comparison ends the test, so lines[0] is known
    // to exist.
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].startsWith(QStringLiteral("No Firefox or Chromium-family browser")));
    QCOMPARE(tree(m_home->path()), before);
}

void tst_BrowserConnection::installedBrowserWithoutProfileIsNamed() {
    // Both browsers are installed (stand-ins on the path) but were never started in this home.
    QDir(home(".mozilla")).removeRecursively();
    QDir(home(".config")).removeRecursively();
    for (const char* program : {"bin/firefox-esr", "bin/chromium"}) {
        write(home(QLatin1String(program)), "#!/bin/sh\n");
        // Sets the permissions outright instead of adding to them: the owner may read and run the
        // program.
        QFile::setPermissions(home(QLatin1String(program)), QFile::ReadUser | QFile::ExeUser);
    }
    QStringList lines;
    // Finding programs alone is no success; the result is false because no profile was connected.
    QVERIFY(!connection().connectBrowsers(lines));
    // The whole list is compared, so Firefox must be named before the Chromium-family browser,
    // each with the full path of its program.
    QCOMPARE(lines, QStringList({"Not connected: Firefox (" + home("bin/firefox-esr") + "): it has no profile in " +
                                     m_home->path() + " yet. Start it once, close it, then connect again.",
                                 "Not connected: the Chromium-family browser " + home("bin/chromium") +
                                     ": it has no profile in " + m_home->path() +
                                     " yet. Start it once, close it, then connect again."}));
}

void tst_BrowserConnection::findsTheInstalledLayout() {
    // An installed program (bin/ beside libexec/ and share/) uses the installed host and packages.
    const QString prefix = m_install->path() + QStringLiteral("/usr");
    write(prefix + "/libexec/vantorel/vantorel-browser-host", "#!/bin/sh\n");
    QFile::setPermissions(prefix + "/libexec/vantorel/vantorel-browser-host", QFile::ReadUser | QFile::ExeUser);
    QDir().mkpath(prefix + "/bin");
    // locate() is given the program's own folder and must step up from bin to its neighbours.
    // share/ is not created here, so the packages path has to follow from the layout without the
    // folder being there.
    const BrowserConnection::Install installed = BrowserConnection::locate(prefix + "/bin");
    QCOMPARE(installed.host, prefix + "/libexec/vantorel/vantorel-browser-host");
    QCOMPARE(installed.packages, prefix + "/share/vantorel/browser");
    // A build folder holds the host beside the program and the packages in browser/.
    const BrowserConnection::Install built = BrowserConnection::locate(m_install->path());
    QCOMPARE(built.host, m_files.host);
    QCOMPARE(built.packages, m_files.packages);
}

void tst_BrowserConnection::setupButtonTellsWhatItDid() {
    // The test program has no host beside it: the button says so, and writes nothing into the home.
    const QByteArray realHome = qgetenv("HOME");
    // HOME is switched before the environment and the dialog are made, so both start out with the
    // temporary home.
    qputenv("HOME", m_home->path().toUtf8());
    const auto before = tree(m_home->path());
    TestEnvironment env;
    frmSetup dialog(env.context);
    // The answer is queued before the click, because the box is shown while click() is still
    // running.
    env.ui.answer(Ui::Answer::Ok);
    namedControl<QPushButton>(dialog, QStringLiteral("cmdConnectBrowsers"))->click();
    // HOME is put back before the first check, as a failing check returns at once and would leave
    // the changed value to the rest of the run.
    qputenv("HOME", realHome);
    QCOMPARE(env.ui.events.size(), 1);
    QVERIFY2(env.ui.events[0].startsWith(QStringLiteral("box: The browser host and extension are not installed")),
             qPrintable(env.ui.events[0]));
    QCOMPARE(tree(m_home->path()), before);
}

QTEST_MAIN(tst_BrowserConnection)
#include "tst_browserconnection.moc"
