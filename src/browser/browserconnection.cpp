#include "browserconnection.h"

#include "browserfinder.h"

#include "support/product.h"
#include "support/runtimeerror.h"
#include "support/safefile.h"
#include "support/ui.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {
// The native-messaging name the extension asks for, and the manifest file that carries it.
const QString kHostName = QStringLiteral("com.example.tarnwick.vantorel");
const QString kManifestFile = kHostName + QStringLiteral(".json");
const QString kCrxFile = QStringLiteral("vantorel.crx");

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// Writes the file unless it already holds these bytes; one line for the output either way.
void put(const QString& path, const QByteArray& bytes, QStringList& lines) {
    if (QFileInfo(path).isFile() && readAll(path) == bytes) {
        lines << QStringLiteral("Unchanged %1").arg(path);
        return;
    }
    QDir().mkpath(QFileInfo(path).path());
    safefile::replace(path, bytes);
    lines << QStringLiteral("Wrote %1").arg(path);
}

void remove(const QString& path, QStringList& lines) {
    if (QFileInfo(path).isFile() && QFile::remove(path))
        lines << QStringLiteral("Removed %1").arg(path);
    // The folder was made for this file; one that holds other files stays.
    QDir().rmdir(QFileInfo(path).path());
}

} // namespace

BrowserConnection::Install BrowserConnection::locate(const QString& programDirectory) {
    const QDir program(programDirectory);
    const QString installedHost = program.filePath(QStringLiteral("../libexec/vantorel/vantorel-browser-host"));
    if (QFileInfo(installedHost).isExecutable())
        return {QDir::cleanPath(installedHost),
                QDir::cleanPath(program.filePath(QStringLiteral("../share/vantorel/browser")))};
    return {program.filePath(QStringLiteral("vantorel-browser-host")), program.filePath(QStringLiteral("browser"))};
}

BrowserConnection::BrowserConnection(const QString& home, const QString& configHome, Install install)
    : m_home(home), m_configHome(configHome), m_install(std::move(install)) {
}

BrowserConnection BrowserConnection::forThisUser() {
    return BrowserConnection(QDir::homePath(), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                             locate(QCoreApplication::applicationDirPath()));
}

void BrowserConnection::connectAndShow(Ui& ui) {
    QStringList lines;
    const bool connected = forThisUser().connectBrowsers(lines);
    ui.messageBox(lines.join(u'\n'), Ui::Buttons::Ok, connected ? Ui::Icon::Information : Ui::Icon::Exclamation,
                  product::title);
}

QList<BrowserConnection::Chromium> BrowserConnection::chromiumBrowsers() const {
    QList<Chromium> found;
    for (const auto& [name, folder] : BrowserFinder(m_home, m_configHome, {}).chromiumFolders())
        found.append({name, folder});
    return found;
}

QString BrowserConnection::firefoxManifestPath() const {
    return QDir(m_home).filePath(QStringLiteral(".mozilla/native-messaging-hosts/") + kManifestFile);
}

QStringList BrowserConnection::firefoxProfileFolders(bool defaultOnly) const {
    QStringList profiles;
    for (const QString& profile : BrowserFinder(m_home, m_configHome, {}).firefoxProfiles()) {
        // Nothing outside the home is touched, whatever profiles.ini names.
        const QString folder = QDir::cleanPath(profile);
        if (folder.startsWith(QDir::cleanPath(m_home) + u'/') && !profiles.contains(folder))
            profiles << folder;
    }
    return defaultOnly ? profiles.mid(0, 1) : profiles;
}

bool BrowserConnection::connectBrowsers(QStringList& lines) const {
    const QJsonObject extension =
        QJsonDocument::fromJson(readAll(QDir(m_install.packages).filePath(QStringLiteral("chromium/manifest.json"))))
            .object();
    const QString chromiumId =
        QString::fromUtf8(readAll(QDir(m_install.packages).filePath(QStringLiteral("chromium-extension-id"))))
            .trimmed();
    const QString firefoxId = extension.value(QStringLiteral("browser_specific_settings"))
                                  .toObject()
                                  .value(QStringLiteral("gecko"))
                                  .toObject()
                                  .value(QStringLiteral("id"))
                                  .toString();
    if (!QFileInfo(m_install.host).isExecutable() || chromiumId.isEmpty() || firefoxId.isEmpty()) {
        lines << QStringLiteral("The browser host and extension are not installed with the program (looked for %1 "
                                "and %2).")
                     .arg(m_install.host, m_install.packages);
        return false;
    }
    const QJsonObject manifest{{QStringLiteral("name"), kHostName},
                               {QStringLiteral("description"), product::name + QStringLiteral(" browser host")},
                               {QStringLiteral("path"), m_install.host},
                               {QStringLiteral("type"), QStringLiteral("stdio")}};
    QStringList next;
    try {
        const QStringList profiles = firefoxProfileFolders(true);
        if (!profiles.isEmpty()) {
            QJsonObject firefox = manifest;
            firefox.insert(QStringLiteral("allowed_extensions"), QJsonArray{firefoxId});
            put(firefoxManifestPath(), json(firefox), lines);
            put(QDir(profiles.first()).filePath(QStringLiteral("extensions/") + firefoxId + QStringLiteral(".xpi")),
                readAll(QDir(m_install.packages).filePath(QStringLiteral("vantorel.xpi"))), lines);
            next << QStringLiteral("Firefox: restart it; when it says that the add-on \"%1\" was added, choose Enable "
                                   "(or enable it "
                                   "under Add-ons and themes).")
                        .arg(product::name);
            next << QStringLiteral(
                "Firefox only runs add-ons that Mozilla has signed, and this one is not: Firefox ESR, Developer "
                "Edition and Nightly run it once xpinstall.signatures.required is set to false in about:config; "
                "release Firefox keeps it disabled.");
        }
        const QString crx = QDir(m_install.packages).filePath(kCrxFile);
        for (const Chromium& browser : chromiumBrowsers()) {
            QJsonObject chromium = manifest;
            chromium.insert(QStringLiteral("allowed_origins"),
                            QJsonArray{QStringLiteral("chrome-extension://%1/").arg(chromiumId)});
            put(QDir(browser.folder).filePath(QStringLiteral("NativeMessagingHosts/") + kManifestFile), json(chromium),
                lines);
            const QJsonObject external{
                {QStringLiteral("external_crx"), crx},
                {QStringLiteral("external_version"), extension.value(QStringLiteral("version"))}};
            put(QDir(browser.folder)
                    .filePath(QStringLiteral("External Extensions/") + chromiumId + QStringLiteral(".json")),
                json(external), lines);
            next << QStringLiteral("%1: restart it; it adds the extension \"%2\" as it starts.")
                        .arg(browser.name, product::name);
        }
    } catch (const RuntimeError& error) {
        lines << QStringLiteral("Stopped: %1").arg(error.description());
        return false;
    }
    if (next.isEmpty()) {
        lines << QStringLiteral("No Firefox or Chromium-family browser has a profile in %1 yet: start your "
                                "browser once, close it, then connect again.")
                     .arg(m_home);
        return false;
    }
    lines << next;
    return true;
}

bool BrowserConnection::disconnectBrowsers(QStringList& lines) const {
    remove(firefoxManifestPath(), lines);
    for (const QString& profile : firefoxProfileFolders(false)) {
        const QString folder = QDir(profile).filePath(QStringLiteral("extensions"));
        for (const QString& name : QDir(folder).entryList({QStringLiteral("vantorel@*.xpi")}, QDir::Files))
            remove(QDir(folder).filePath(name), lines);
    }
    for (const Chromium& browser : chromiumBrowsers()) {
        remove(QDir(browser.folder).filePath(QStringLiteral("NativeMessagingHosts/") + kManifestFile), lines);
        // Entries of every build's ID, known by the package they name.
        const QDir external(QDir(browser.folder).filePath(QStringLiteral("External Extensions")));
        for (const QString& name : external.entryList({QStringLiteral("*.json")}, QDir::Files)) {
            const QString named = QJsonDocument::fromJson(readAll(external.filePath(name)))
                                      .object()
                                      .value(QStringLiteral("external_crx"))
                                      .toString();
            if (QFileInfo(named).fileName() == kCrxFile)
                remove(external.filePath(name), lines);
        }
    }
    if (lines.isEmpty())
        lines << QStringLiteral("Nothing to remove: no browser is connected.");
    else
        lines << QStringLiteral("Restart your browsers: they drop the extension as they start.");
    return true;
}
