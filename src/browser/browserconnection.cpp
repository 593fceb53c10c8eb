/*
 * Connects browsers by writing files that they read, and disconnects them by deleting those files.
 * connectBrowsers first checks that the host and the extension IDs are there, then walks the
 * Firefox homes as judged by firefoxes and after them the Chromium folders, writing through put
 * and gathering the report in lists that are joined at the end. disconnectBrowsers works from what
 * lies on disk and deletes through remove. Both take their folders from the BrowserFinder and must
 * agree on the file names, since no record is kept of what was written.
 */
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

namespace {
// The native-messaging name the extension asks for, and the manifest file that carries it.
const QString kHostName = QStringLiteral("com.example.tarnwick.vantorel");
// Built from kHostName, so it must stay below it: constants of one source file are initialized
// from top to bottom.
const QString kManifestFile = kHostName + QStringLiteral(".json");
// Also the mark by which disconnectBrowsers knows its own "External Extensions" entries; under a
// new name, entries written earlier would no longer be recognized.
const QString kCrxFile = QStringLiteral("vantorel.crx");

// A file that cannot be opened gives the same empty bytes as an empty one. Callers rely on that:
// an empty manifest or ID file ends in the "not installed" report of connectBrowsers.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QJsonObject keeps its keys sorted, so equal content gives equal bytes, which put needs to
// recognize an unchanged file.
QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// Writes the file unless it already holds these bytes; one line for the output either way.
void put(const QString& path, const QByteArray& bytes, QStringList& lines) {
    // The isFile test is needed because readAll gives empty bytes for a missing file, which would
    // equal an empty content and leave the file unwritten.
    if (QFileInfo(path).isFile() && readAll(path) == bytes) {
        lines << QStringLiteral("Unchanged %1").arg(path);
        return;
    }
    QDir().mkpath(QFileInfo(path).path());
    safefile::replace(path, bytes);
    lines << QStringLiteral("Wrote %1").arg(path);
}

// folderMadeHere: the folder was made for this file and goes once empty; a folder the browser makes itself (Chromium's
// NativeMessagingHosts) stays.
void remove(const QString& path, QStringList& lines, bool folderMadeHere = true) {
    // A line is added only when a file has gone; disconnectBrowsers reads an empty list as nothing
    // removed.
    if (QFileInfo(path).isFile() && QFile::remove(path))
        lines << QStringLiteral("Removed %1").arg(path);
    // rmdir takes only an empty folder, so one that holds other add-ons or manifests stays. It is
    // tried even when the file was not there, which clears an empty folder left behind.
    if (folderMadeHere)
        QDir().rmdir(QFileInfo(path).path());
}

// What a Firefox's user sees and does once its add-on is in place, and what is left without it.
QString firefoxNextSteps() {
    return QStringLiteral(
               "Firefox, next: (1) open about:config, accept the warning, find xpinstall.signatures.required and "
               "set it to false: Firefox ESR (Debian's firefox-esr), Developer Edition and Nightly run an add-on "
               "that Mozilla has not signed only then; (2) restart Firefox; (3) the add-on arrives switched off, "
               "and Firefox shows only a badge on its menu button (the three lines at the top right): open that "
               "menu, choose \"%1 added to Firefox\", then Enable. Release Firefox runs no add-on that Mozilla has "
               "not signed: there, \"Import current item from\" Navigator works without the add-on and takes the "
               "page as Firefox last saved it (it saves its open pages every 15 seconds).")
        .arg(product::name);
}

// Why a Firefox of a sandbox is left alone, said plainly.
QString sandboxed(const FirefoxHome& home) {
    // The two-argument arg fills both places in one pass, so a folder whose name contains "%1" or
    // "%2" is not filled in again.
    return QStringLiteral(
               "Not connected: %1 in %2: it runs in a sandbox that starts no program of your home, Vantorel's "
               "browser host included (only the desktop's WebExtensions portal could, and Vantorel does not use it). "
               "\"Import current item from\" Navigator still takes the page it shows, as Firefox last saved it, and "
               "loading an item starts Firefox with its address.")
        .arg(home.name(), home.folder);
}

} // namespace

// The installed layout is tried first. With the program in /usr/bin the host is
// /usr/libexec/vantorel/vantorel-browser-host and the packages are in /usr/share/vantorel/browser.
// Without an executable there, the paths beside the program are returned untested; connectBrowsers
// checks the host before it writes.
BrowserConnection::Install BrowserConnection::locate(const QString& programDirectory) {
    const QDir program(programDirectory);
    const QString installedHost = program.filePath(QStringLiteral("../libexec/vantorel/vantorel-browser-host"));
    if (QFileInfo(installedHost).isExecutable())
        return {QDir::cleanPath(installedHost),
                QDir::cleanPath(program.filePath(QStringLiteral("../share/vantorel/browser")))};
    return {program.filePath(QStringLiteral("vantorel-browser-host")), program.filePath(QStringLiteral("browser"))};
}

BrowserConnection::BrowserConnection(BrowserFinder browsers, Install install)
    : m_browsers(std::move(browsers)), m_install(std::move(install)) {
}

BrowserConnection BrowserConnection::forThisUser() {
    return BrowserConnection(BrowserFinder::forThisUser(), locate(QCoreApplication::applicationDirPath()));
}

void BrowserConnection::connectAndShow(Ui& ui, const BrowserFinder& browsers) {
    QStringList lines;
    // The result only picks the icon; the box shows the collected lines in either case.
    const bool connected =
        BrowserConnection(browsers, locate(QCoreApplication::applicationDirPath())).connectBrowsers(lines);
    ui.messageBox(lines.join(u'\n'), Ui::Buttons::Ok, connected ? Ui::Icon::Information : Ui::Icon::Exclamation,
                  product::title);
}

QList<BrowserConnection::Firefox> BrowserConnection::firefoxes() const {
    QList<Firefox> found;
    // The closing slash makes the prefix test end at a whole path element: for the home /home/u,
    // the profile /home/u2/p does not start with "/home/u/", though it does start with "/home/u".
    const QString home = QDir::cleanPath(m_browsers.home()) + u'/';
    for (const FirefoxHome& firefox : m_browsers.firefoxHomes()) {
        // The finder lists the likeliest profile first; value(0) gives an empty string when the
        // list is empty, which the chain below tests for.
        const QString profile = firefox.profiles.value(0);
        QString whyNot;
        // The first reason that applies wins. The sandbox comes first, so a snap or Flatpak
        // Firefox gets that explanation even when it has no profile, and is not told to start once
        // and try again.
        if (firefox.kind != FirefoxHome::Kind::Native)
            whyNot = sandboxed(firefox);
        else if (profile.isEmpty())
            whyNot = QStringLiteral("Not connected: Firefox in %1: it names no profile folder that exists. Start "
                                    "Firefox once, close it, then connect again.")
                         .arg(firefox.folder);
        else if (!profile.startsWith(home))
            // Nothing outside the home is touched, whatever profiles.ini names.
            whyNot = QStringLiteral("Not connected: Firefox in %1: its default profile %2 lies outside your home, "
                                    "where Vantorel writes nothing.")
                         .arg(firefox.folder, profile);
        else if (profile.endsWith(QStringLiteral(".default-release")))
            // Firefox names the profile it makes for itself after its release channel.
            whyNot = QStringLiteral("Not connected: Firefox in %1: its default profile %2 is release (or beta) "
                                    "Firefox's, which runs only add-ons that Mozilla has signed, and Vantorel's is "
                                    "not. \"Import current item from\" Navigator works without the add-on and takes "
                                    "the page as Firefox last saved it (every 15 seconds); loading an item starts "
                                    "Firefox with its address.")
                         .arg(firefox.folder, profile);
        // A profile is passed on only without a reason against it, so connectBrowsers needs to
        // test just the profile.
        found.append({firefox, whyNot.isEmpty() ? profile : QString(), whyNot});
    }
    return found;
}

// The Firefox ID and the version both come from the Chromium package's manifest.json; the Chromium
// ID has a file of its own. A missing or unreadable manifest gives an empty object, hence an empty
// firefoxId, and the method stops before it touches a browser.
bool BrowserConnection::connectBrowsers(QStringList& lines) const {
    const QJsonObject extension =
        QJsonDocument::fromJson(readAll(QDir(m_install.packages).filePath(QStringLiteral("chromium/manifest.json"))))
            .object();
    // Trimmed because a line end would otherwise get into the allowed origin and into a file name.
    const QString chromiumId =
        QString::fromUtf8(readAll(QDir(m_install.packages).filePath(QStringLiteral("chromium-extension-id"))))
            .trimmed();
    const QString firefoxId = extension.value(QStringLiteral("browser_specific_settings"))
                                  .toObject()
                                  .value(QStringLiteral("gecko"))
                                  .toObject()
                                  .value(QStringLiteral("id"))
                                  .toString();
    // Tested before the first write, so an incomplete installation leaves no manifest that points
    // to a missing host.
    if (!QFileInfo(m_install.host).isExecutable() || chromiumId.isEmpty() || firefoxId.isEmpty()) {
        lines << QStringLiteral("The browser host and extension are not installed with the program (looked for %1 "
                                "and %2).")
                     .arg(m_install.host, m_install.packages);
        return false;
    }
    // The part both browser families share. Each copies it and adds its own list of who may start
    // the host: allowed_extensions for Firefox, allowed_origins for Chromium.
    const QJsonObject manifest{{QStringLiteral("name"), kHostName},
                               {QStringLiteral("description"), product::name + QStringLiteral(" browser host")},
                               {QStringLiteral("path"), m_install.host},
                               {QStringLiteral("type"), QStringLiteral("stdio")}};
    // Kept apart from lines so that the report reads in order: files written, browsers connected,
    // browsers not connected, next steps.
    QStringList connected;
    QStringList notConnected;
    QStringList next;
    try {
        const QList<Firefox> firefoxes = this->firefoxes();
        for (const Firefox& firefox : firefoxes) {
            if (firefox.profile.isEmpty()) {
                notConnected << firefox.whyNot;
                continue;
            }
            // The manifest serves all the user's Firefox profiles, so it is written once, with the
            // first that can be connected. The test works only while the Firefox loop runs before
            // the Chromium one: a browser already in connected would make it skip the manifest.
            if (connected.isEmpty()) {
                QJsonObject firefoxManifest = manifest;
                firefoxManifest.insert(QStringLiteral("allowed_extensions"), QJsonArray{firefoxId});
                put(QDir(m_browsers.firefoxManifestFolder()).filePath(kManifestFile), json(firefoxManifest), lines);
            }
            // Firefox expects an add-on in this folder to be named after its ID.
            // disconnectBrowsers looks for "vantorel@*.xpi", so the ID must keep that beginning
            // for the file to be found again.
            put(QDir(firefox.profile).filePath(QStringLiteral("extensions/") + firefoxId + QStringLiteral(".xpi")),
                readAll(QDir(m_install.packages).filePath(QStringLiteral("vantorel.xpi"))), lines);
            connected << QStringLiteral("Connected: Firefox, profile %1.").arg(firefox.profile);
        }
        // At this point connected holds Firefox entries only, and the steps are added once however
        // many profiles were connected.
        if (!connected.isEmpty())
            next << firefoxNextSteps();
        // Covers a Firefox that is installed but was never started: a program is found, but no
        // home with a profiles.ini. Homes that were found and refused have given their reason in
        // the loop.
        if (firefoxes.isEmpty() && !m_browsers.firefoxProgram().isEmpty())
            notConnected << QStringLiteral("Not connected: Firefox (%1): it has no profile in %2 yet. Start it once, "
                                           "close it, then connect again.")
                                .arg(m_browsers.firefoxProgram(), m_browsers.home());
        const QString crx = QDir(m_install.packages).filePath(kCrxFile);
        const auto chromiumBrowsers = m_browsers.chromiumFolders();
        for (const auto& [name, folder] : chromiumBrowsers) {
            QJsonObject chromium = manifest;
            // Chromium compares the whole origin, its closing slash included.
            chromium.insert(QStringLiteral("allowed_origins"),
                            QJsonArray{QStringLiteral("chrome-extension://%1/").arg(chromiumId)});
            put(QDir(folder).filePath(QStringLiteral("NativeMessagingHosts/") + kManifestFile), json(chromium), lines);
            // Chromium expects external_version to match the version in the package, so it is read
            // from the extension's manifest and not repeated here.
            const QJsonObject external{
                {QStringLiteral("external_crx"), crx},
                {QStringLiteral("external_version"), extension.value(QStringLiteral("version"))}};
            // Chromium takes the extension's ID from the name of this file, so the name must be
            // the ID alone.
            put(QDir(folder).filePath(QStringLiteral("External Extensions/") + chromiumId + QStringLiteral(".json")),
                json(external), lines);
            connected << QStringLiteral("Connected: %1, profiles in %2.").arg(name, folder);
            next << QStringLiteral("%1: restart it; it adds the extension \"%2\" as it starts.")
                        .arg(name, product::name);
        }
        // As for Firefox: a program without a profile folder is reported, not connected.
        if (chromiumBrowsers.isEmpty() && !m_browsers.chromiumProgram().isEmpty())
            notConnected << QStringLiteral("Not connected: the Chromium-family browser %1: it has no profile in %2 "
                                           "yet. Start it once, close it, then connect again.")
                                .arg(m_browsers.chromiumProgram(), m_browsers.home());
    } catch (const RuntimeError& error) {
        // Files written before the error stay and are already named in lines; the lists of
        // browsers are dropped. Connecting again passes over the finished files as unchanged.
        lines << QStringLiteral("Stopped: %1").arg(error.description());
        return false;
    }
    // Nothing was found, neither profile nor program. With only refused browsers the method goes
    // on, lists the reasons and returns false at the end.
    if (connected.isEmpty() && notConnected.isEmpty()) {
        lines << QStringLiteral("No Firefox or Chromium-family browser has a profile in %1 yet: start your "
                                "browser once, close it, then connect again.")
                     .arg(m_browsers.home());
        return false;
    }
    lines << connected << notConnected << next;
    // One connected browser is enough for true, even when others are listed as not connected.
    return !connected.isEmpty();
}

// Does not use m_install, so it works when the host or packages are gone. The result is true in
// every case; what happened is told in lines, which should come in empty because the closing
// message depends on it.
bool BrowserConnection::disconnectBrowsers(QStringList& lines) const {
    remove(QDir(m_browsers.firefoxManifestFolder()).filePath(kManifestFile), lines);
    // ~/.mozilla made for the manifest alone goes with it; one that holds anything else stays.
    QDir().rmdir(QFileInfo(m_browsers.firefoxManifestFolder()).path());
    // Goes through the profiles of every home, sandboxed ones and those firefoxes would refuse
    // included, since a profile's standing may have changed after it was connected.
    for (const QString& profile : m_browsers.firefoxProfiles()) {
        const QString folder = QDir(profile).filePath(QStringLiteral("extensions"));
        for (const QString& name : QDir(folder).entryList({QStringLiteral("vantorel@*.xpi")}, QDir::Files))
            remove(QDir(folder).filePath(name), lines);
    }
    for (const auto& [name, browser] : m_browsers.chromiumFolders()) {
        remove(QDir(browser).filePath(QStringLiteral("NativeMessagingHosts/") + kManifestFile), lines, false);
        // Entries of every build's ID, known by the package they name.
        const QDir external(QDir(browser).filePath(QStringLiteral("External Extensions")));
        for (const QString& entry : external.entryList({QStringLiteral("*.json")}, QDir::Files)) {
            // An entry that cannot be read or names no package gives an empty string, which does
            // not match, so other programs' entries stay.
            const QString named = QJsonDocument::fromJson(readAll(external.filePath(entry)))
                                      .object()
                                      .value(QStringLiteral("external_crx"))
                                      .toString();
            // Only the file name counts: an entry naming vantorel.crx in /usr/share or in a build
            // folder is recognized alike.
            if (QFileInfo(named).fileName() == kCrxFile)
                remove(external.filePath(entry), lines);
        }
    }
    if (lines.isEmpty())
        lines << QStringLiteral("Nothing to remove: no browser is connected.");
    else
        lines << QStringLiteral("Restart your browsers: they drop the extension as they start.");
    return true;
}
