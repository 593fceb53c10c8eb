// Connecting the user's browsers, against a home of the test's own: the exact files written for each browser found,
// connecting twice changes nothing, and disconnecting leaves the home as it was.

#include "namedcontrol.h"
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
const QString kChromiumId = QStringLiteral("abcdefghijklmnopabcdefghijklmnop");
const QString kAddonId = QStringLiteral("vantorel@tarnwick.example.com");
const QString kManifest = QStringLiteral("com.example.tarnwick.vantorel.json");

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject readJson(const QString& path) {
    return QJsonDocument::fromJson(read(path)).object();
}

// Every file and folder under root, with the bytes of each file.
QMap<QString, QByteArray> tree(const QString& root) {
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries.insert(QDir(root).relativeFilePath(path), it.fileInfo().isDir() ? QByteArray("<dir>") : read(path));
    }
    return entries;
}
} // namespace

class tst_BrowserConnection : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writesEachFoundBrowsersFiles();
    void connectingTwiceChangesNothingAndDisconnectingLeavesTheHomeAsItWas();
    void firefoxDefaultProfile_data();
    void firefoxDefaultProfile();
    void noBrowserFoundWritesNothing();
    void findsTheInstalledLayout();
    void setupButtonTellsWhatItDid();

private:
    BrowserConnection connection() const;
    QString home(const QString& relative) const { return m_home->path() + u'/' + relative; }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_install;
    BrowserConnection::Install m_files;
};

void tst_BrowserConnection::init() {
    m_home = std::make_unique<QTemporaryDir>();
    m_install = std::make_unique<QTemporaryDir>();
    m_files = {m_install->path() + QStringLiteral("/vantorel-browser-host"), m_install->path() + "/browser"};
    write(m_files.host, "#!/bin/sh\n");
    QFile::setPermissions(m_files.host, QFile::permissions(m_files.host) | QFile::ExeUser);
    write(m_files.packages + "/vantorel.xpi", "PK xpi bytes");
    write(m_files.packages + "/vantorel.crx", "Cr24 crx bytes");
    write(m_files.packages + "/chromium-extension-id", kChromiumId.toUtf8() + '\n');
    write(m_files.packages + "/chromium/manifest.json",
          R"({"version": "1.0", "browser_specific_settings": {"gecko": {"id": "vantorel@tarnwick.example.com"}}})");
    // A Firefox with its profile, Chromium and Brave have run in this home; Chrome has not.
    write(home(".mozilla/firefox/profiles.ini"),
          "[Profile0]\nName=default\nIsRelative=1\nPath=ab.default\nDefault=1\n");
    QDir().mkpath(home(".mozilla/firefox/ab.default/extensions"));
    write(home(".mozilla/firefox/ab.default/extensions/other@addon.xpi"), "someone else's");
    QDir().mkpath(home(".config/chromium/Default"));
    QDir().mkpath(home(".config/BraveSoftware/Brave-Browser"));
}

BrowserConnection tst_BrowserConnection::connection() const {
    return BrowserConnection(m_home->path(), home(".config"), m_files);
}

void tst_BrowserConnection::writesEachFoundBrowsersFiles() {
    QStringList lines;
    QVERIFY(connection().connectBrowsers(lines));
    const QStringList written = {
        home(".mozilla/native-messaging-hosts/") + kManifest,
        home(".mozilla/firefox/ab.default/extensions/") + kAddonId + ".xpi",
        home(".config/chromium/NativeMessagingHosts/") + kManifest,
        home(".config/chromium/External Extensions/") + kChromiumId + ".json",
        home(".config/BraveSoftware/Brave-Browser/NativeMessagingHosts/") + kManifest,
        home(".config/BraveSoftware/Brave-Browser/External Extensions/") + kChromiumId + ".json",
    };
    for (const QString& path : written)
        QVERIFY2(lines.contains("Wrote " + path), qPrintable(lines.join(u'\n')));
    QCOMPARE(lines.filter(QStringLiteral("Wrote ")).size(), written.size());
    QVERIFY(!QFileInfo::exists(home(".config/google-chrome")));
    QVERIFY(lines.filter("Firefox").join(u' ').contains("xpinstall.signatures.required"));
    QVERIFY(!lines.filter(QRegularExpression("^Chromium: restart")).isEmpty());
    QVERIFY(!lines.filter(QRegularExpression("^Brave: restart")).isEmpty());

    const QJsonObject firefox = readJson(written[0]);
    QCOMPARE(firefox.value("name").toString(), QStringLiteral("com.example.tarnwick.vantorel"));
    QCOMPARE(firefox.value("path").toString(), m_files.host);
    QCOMPARE(firefox.value("type").toString(), QStringLiteral("stdio"));
    QCOMPARE(firefox.value("allowed_extensions").toVariant().toStringList(), QStringList{kAddonId});
    QVERIFY(!firefox.contains("allowed_origins"));
    QCOMPARE(read(written[1]), QByteArray("PK xpi bytes"));
    const QJsonObject chromium = readJson(written[2]);
    QCOMPARE(chromium.value("path").toString(), m_files.host);
    QCOMPARE(chromium.value("allowed_origins").toVariant().toStringList(),
             QStringList{"chrome-extension://" + kChromiumId + "/"});
    QVERIFY(!chromium.contains("allowed_extensions"));
    const QJsonObject external = readJson(written[3]);
    QCOMPARE(external.value("external_crx").toString(), m_files.packages + "/vantorel.crx");
    QCOMPARE(external.value("external_version").toString(), QStringLiteral("1.0"));
}

void tst_BrowserConnection::connectingTwiceChangesNothingAndDisconnectingLeavesTheHomeAsItWas() {
    const auto before = tree(m_home->path());
    QStringList first;
    QVERIFY(connection().connectBrowsers(first));
    const auto connected = tree(m_home->path());
    QStringList second;
    QVERIFY(connection().connectBrowsers(second));
    QCOMPARE(tree(m_home->path()), connected);
    QVERIFY(second.filter(QStringLiteral("Wrote ")).isEmpty());
    QCOMPARE(second.filter(QStringLiteral("Unchanged ")).size(), first.filter(QStringLiteral("Wrote ")).size());

    QStringList removed;
    QVERIFY(connection().disconnectBrowsers(removed));
    QCOMPARE(removed.filter(QStringLiteral("Removed ")).size(), first.filter(QStringLiteral("Wrote ")).size());
    QCOMPARE(tree(m_home->path()), before);
    QStringList again;
    QVERIFY(connection().disconnectBrowsers(again));
    QCOMPARE(again, QStringList{"Nothing to remove: no browser is connected."});
}

void tst_BrowserConnection::firefoxDefaultProfile_data() {
    QTest::addColumn<QByteArray>("profiles");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("the installation's default first")
        << QByteArray("[Profile1]\nPath=old.default\nIsRelative=1\nDefault=1\n\n[Profile0]\nPath=new.esr\n"
                      "IsRelative=1\n\n[Install4F96D1932A9F858E]\nDefault=new.esr\nLocked=1\n")
        << "new.esr";
    QTest::newRow("the only profile") << QByteArray("[Profile0]\nPath=only.default\nIsRelative=1\n") << "only.default";
    QTest::newRow("a profile outside the home is left alone")
        << QByteArray("[Profile0]\nPath=/tmp/elsewhere\nIsRelative=0\nDefault=1\n") << "";
}

void tst_BrowserConnection::firefoxDefaultProfile() {
    QFETCH(QByteArray, profiles);
    QFETCH(QString, chosen);
    write(home(".mozilla/firefox/profiles.ini"), profiles);
    QStringList lines;
    connection().connectBrowsers(lines);
    const QStringList xpi = lines.filter(QStringLiteral(".xpi"));
    if (chosen.isEmpty()) {
        QVERIFY2(xpi.isEmpty(), qPrintable(xpi.join(u'\n')));
        QVERIFY(!QFileInfo::exists(home(".mozilla/native-messaging-hosts")));
    } else {
        QCOMPARE(xpi, QStringList{"Wrote " + home(".mozilla/firefox/") + chosen + "/extensions/" + kAddonId + ".xpi"});
    }
}

void tst_BrowserConnection::noBrowserFoundWritesNothing() {
    QDir(home(".mozilla")).removeRecursively();
    QDir(home(".config")).removeRecursively();
    const auto before = tree(m_home->path());
    QStringList lines;
    QVERIFY(!connection().connectBrowsers(lines));
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].startsWith(QStringLiteral("No Firefox or Chromium-family browser")));
    QCOMPARE(tree(m_home->path()), before);
}

void tst_BrowserConnection::findsTheInstalledLayout() {
    // An installed program (bin/ beside libexec/ and share/) uses the installed host and packages.
    const QString prefix = m_install->path() + QStringLiteral("/usr");
    write(prefix + "/libexec/vantorel/vantorel-browser-host", "#!/bin/sh\n");
    QFile::setPermissions(prefix + "/libexec/vantorel/vantorel-browser-host", QFile::ReadUser | QFile::ExeUser);
    QDir().mkpath(prefix + "/bin");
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
    qputenv("HOME", m_home->path().toUtf8());
    const auto before = tree(m_home->path());
    TestEnvironment env;
    frmSetup dialog(env.context);
    env.ui.answer(Ui::Answer::Ok);
    namedControl<QPushButton>(dialog, QStringLiteral("cmdConnectBrowsers"))->click();
    qputenv("HOME", realHome);
    QCOMPARE(env.ui.events.size(), 1);
    QVERIFY2(env.ui.events[0].startsWith(QStringLiteral("box: The browser host and extension are not installed")),
             qPrintable(env.ui.events[0]));
    QCOMPARE(tree(m_home->path()), before);
}

QTEST_MAIN(tst_BrowserConnection)
#include "tst_browserconnection.moc"
